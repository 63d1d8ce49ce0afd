/*
 * GUI_Ellipse: circles and ellipses, outlined and filled, in window coordinates, in the
 * visible parts of the active window. The rows come from GL_RoundedShape: an ellipse is
 * the rounded shape whose rectangle of centres is one point.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
void GUI_DrawCircle(int x0, int y0, int r) {
  GUI_DrawEllipse(x0, y0, r, r);
}

void GUI_FillCircle(int x0, int y0, int r) {
  GUI_FillEllipse(x0, y0, r, r);
}

void GUI_DrawEllipse(int x0, int y0, int rx, int ry) {
  GL_ROUNDED_SHAPE Shape = {x0, y0, x0, y0, rx, ry};
  GUI__DrawRoundedShape(&Shape, 0);
}

void GUI_FillEllipse(int x0, int y0, int rx, int ry) {
  GL_ROUNDED_SHAPE Shape = {x0, y0, x0, y0, rx, ry};
  GUI__DrawRoundedShape(&Shape, 1);
}
