// A text that replaces what stood on its line before, however long that was.

#include "GUI_Private.h"

/*********************************************************************
 *       Public functions
 */
void GUI_DispStringAtCEOL(const char* s, int x, int y) {
  GUI_DispStringAt(s, x, y);
  GUI_DispCEOL();
}
