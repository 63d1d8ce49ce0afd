/*
 * GUI_DrawVLine: a vertical line in window coordinates, in the visible parts of the active
 * window.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
void GUI_DrawVLine(int x, int y0, int y1) {
  GUI_LOCK();
  x += GUI_Context.xOff;
  y0 += GUI_Context.yOff;
  y1 += GUI_Context.yOff;
  GUI_RECT Rect = {(I16)x, (I16)y0, (I16)x, (I16)y1};
  GUI__ForEachVisible(&Rect, [&] { LCD_DrawVLine(x, y0, y1); });
  GUI_UNLOCK();
}
