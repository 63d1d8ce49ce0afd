/*
 * GUI_DrawLine: a line in the context's pen, in window coordinates, in the visible parts
 * of the active window.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
void GUI_DrawLine(int x0, int y0, int x1, int y1) {
  GUI_LOCK();
  GUI__WindowToScreen(&x0, &y0, &x1, &y1);
  int Pen = GUI_Context.PenSize; /* the pen reaches less than its size past the ends */
  GUI_RECT Rect = {(I16)((x0 < x1 ? x0 : x1) - Pen), (I16)((y0 < y1 ? y0 : y1) - Pen),
                   (I16)((x0 > x1 ? x0 : x1) + Pen), (I16)((y0 > y1 ? y0 : y1) + Pen)};
  GUI__ForEachVisible(&Rect, [&] { GL_DrawLine(x0, y0, x1, y1); });
  GUI_UNLOCK();
}
