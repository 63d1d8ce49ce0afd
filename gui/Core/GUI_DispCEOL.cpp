// Clears the rest of the current text line, right of the text position.

#include "GUI_Private.h"

/*********************************************************************
 *       Public functions
 */
void GUI_DispCEOL(void) {
  GUI_LOCK();
  int y = GUI_Context.DispPosY;
  GUI_ClearRect(GUI_Context.DispPosX, y, GUI_XMAX, y + GUI_GetFontDistY() - 1);
  GUI_UNLOCK();
}
