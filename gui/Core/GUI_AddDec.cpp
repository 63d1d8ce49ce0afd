// Decimal field into a caller's buffer, for texts that are put together before drawing.

#include "GUI_Private.h"

/*********************************************************************
 *       Public functions
 */
void GUI_AddDec(long v, U8 Len, char** ps) {
  GUI_AddDecShift(v, Len, 0, ps);
}
