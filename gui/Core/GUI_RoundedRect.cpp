/*
 * GUI_RoundedRect: rectangles with rounded corners, outlined and filled, in window
 * coordinates, in the visible parts of the active window. The rows come from
 * GL_RoundedShape; a radius larger than half the shorter side is cut to it.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Static prototypes
 */
static void _Draw(int x0, int y0, int x1, int y1, int r, int Fill);

/*********************************************************************
 *
 *       Public functions
 */
void GUI_DrawRoundedRect(int x0, int y0, int x1, int y1, int r) {
  _Draw(x0, y0, x1, y1, r, 0);
}

void GUI_FillRoundedRect(int x0, int y0, int x1, int y1, int r) {
  _Draw(x0, y0, x1, y1, r, 1);
}

/*********************************************************************
 *
 *       Static functions
 */
static void _Draw(int x0, int y0, int x1, int y1, int r, int Fill) {
  if (r < 0 || x1 < x0 || y1 < y0) {
    return;
  }
  r = r > (x1 - x0) / 2 ? (x1 - x0) / 2 : r;
  r = r > (y1 - y0) / 2 ? (y1 - y0) / 2 : r;
  GL_ROUNDED_SHAPE Shape = {x0 + r, y0 + r, x1 - r, y1 - r, r, r};
  GUI__DrawRoundedShape(&Shape, Fill);
}
