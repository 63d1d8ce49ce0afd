/*
 * GUI_DrawPixel: one pixel in window coordinates, if it is visible in the active window.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
void GUI_DrawPixel(int x, int y) {
  GUI_LOCK();
  x += GUI_Context.xOff;
  y += GUI_Context.yOff;
  GUI_RECT Rect = {(I16)x, (I16)y, (I16)x, (I16)y};
  GUI__ForEachVisible(&Rect, [&] { LCD_DrawPixel(x, y); });
  GUI_UNLOCK();
}
