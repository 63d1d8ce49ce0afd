/*
 * GUI_FillRect: a filled rectangle in window coordinates, in the visible parts of the
 * active window.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
void GUI_FillRect(int x0, int y0, int x1, int y1) {
  GUI_LOCK();
  GUI__WindowToScreen(&x0, &y0, &x1, &y1);
  GUI_RECT Rect = {(I16)x0, (I16)y0, (I16)x1, (I16)y1};
  GUI__ForEachVisible(&Rect, [&] { LCD_FillRect(x0, y0, x1, y1); });
  GUI_UNLOCK();
}
