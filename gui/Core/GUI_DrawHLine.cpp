/*
 * GUI_DrawHLine: a horizontal line in window coordinates, in the visible parts of the
 * active window. The row comes first, as callers of the public interface know it.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
void GUI_DrawHLine(int y, int x0, int x1) {
  GUI_LOCK();
  x0 += GUI_Context.xOff;
  x1 += GUI_Context.xOff;
  y += GUI_Context.yOff;
  GUI_RECT Rect = {(I16)x0, (I16)y, (I16)x1, (I16)y};
  GUI__ForEachVisible(&Rect, [&] { LCD_DrawHLine(x0, y, x1); });
  GUI_UNLOCK();
}
