/*
 * GUI_GotoXY: the text position, in window coordinates.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
void GUI_GotoXY(int x, int y) {
  GUI_LOCK();
  GUI_Context.DispPosX = (I16)x;
  GUI_Context.DispPosY = (I16)y;
  GUI_UNLOCK();
}
