// A value in exactly as many characters as it needs.

#include "GUI_Private.h"

/*********************************************************************
 *       Public functions
 */
void GUI_AddDecMin(long v, char** ps) {
  int Len = GUI_Long2Len(v);
  GUI_AddDecShift(v, (U8)(Len > GUI_DEC_MAXLEN ? GUI_DEC_MAXLEN : Len), 0, ps);
}
