// A text at a given point of the active window.

#include "GUI_Private.h"

/*********************************************************************
 *       Public functions
 */
void GUI_DispStringAt(const char* s, int x, int y) {
  GUI_LOCK();
  GUI_Context.DispPosX = (I16)x;
  GUI_Context.DispPosY = (I16)y;
  GUI_DispString(s);
  GUI_UNLOCK();
}
