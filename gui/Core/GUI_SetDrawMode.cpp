/*
 * GUI_SetDrawMode: the draw mode of graphics and the one of text, under the lock.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
GUI_DRAWMODE GUI_SetDrawMode(GUI_DRAWMODE dm) {
  GUI_LOCK();
  GUI_DRAWMODE Prev = LCD_SetDrawMode(dm);
  GUI_UNLOCK();
  return Prev;
}

int GUI_SetTextMode(int TextMode) {
  GUI_LOCK();
  int Prev = GUI_Context.TextMode;
  GUI_Context.TextMode = (I16)TextMode;
  GUI_UNLOCK();
  return Prev;
}
