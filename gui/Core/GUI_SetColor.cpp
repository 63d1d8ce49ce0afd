/*
 * GUI_SetColor: the current colours and colour indices of the context, under the lock.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
GUI_COLOR GUI_GetColor(void) {
  GUI_LOCK();
  // Copied while locked, so the return after the unlock reads nothing shared.
  GUI_COLOR Color = GUI_Context.Color;
  GUI_UNLOCK();
  return Color;
}

GUI_COLOR GUI_GetBkColor(void) {
  GUI_LOCK();
  GUI_COLOR Color = GUI_Context.BkColor;
  GUI_UNLOCK();
  return Color;
}

void GUI_SetColor(GUI_COLOR Color) {
  GUI_LOCK();
  // Also converts the colour to the current device's index, entry 1 of aColorIndex16, which
  // drawing uses.
  LCD_SetColor(Color);
  GUI_UNLOCK();
}

void GUI_SetBkColor(GUI_COLOR Color) {
  GUI_LOCK();
  LCD_SetBkColor(Color);
  GUI_UNLOCK();
}

void GUI_SetColorIndex(unsigned Index) {
  GUI_LOCK();
  LCD_SetColorIndex(Index);
  GUI_UNLOCK();
}

void GUI_SetBkColorIndex(unsigned Index) {
  GUI_LOCK();
  // Sets entry 0; GUI_GetBkColor then returns the colour converted back from Index.
  LCD_SetBkColorIndex(Index);
  GUI_UNLOCK();
}
