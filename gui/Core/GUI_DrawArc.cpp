/*
 * GUI_DrawArc: an arc of an ellipse in the context's pen, in window coordinates, in the
 * visible parts of the active window.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
void GUI_DrawArc(int x0, int y0, int rx, int ry, int a0, int a1) {
  if (rx < 0 || ry < 0) {
    return;
  }
  GUI_LOCK();
  x0 += GUI_Context.xOff;
  y0 += GUI_Context.yOff;
  int Pen = GUI_Context.PenSize;
  GUI_RECT Rect = {(I16)(x0 - rx - Pen), (I16)(y0 - ry - Pen), (I16)(x0 + rx + Pen),
                   (I16)(y0 + ry + Pen)};
  GUI__ForEachVisible(&Rect, [&] { GL_DrawArc(x0, y0, rx, ry, a0, a1); });
  GUI_UNLOCK();
}
