/*
 * GUI_DrawRect: the one-pixel border of a rectangle in window coordinates, in the visible
 * parts of the active window.
 *
 * The two rows and the two columns between them meet without overlapping, so XOR inverts
 * every pixel of the border once.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Static prototypes
 */
static void _DrawBorder(int x0, int y0, int x1, int y1);

/*********************************************************************
 *
 *       Public functions
 */
void GUI_DrawRect(int x0, int y0, int x1, int y1) {
  if (x1 < x0 || y1 < y0) {
    return;
  }
  GUI_LOCK();
  GUI__WindowToScreen(&x0, &y0, &x1, &y1);
  GUI_RECT Rect = {(I16)x0, (I16)y0, (I16)x1, (I16)y1};
  GUI__ForEachVisible(&Rect, [&] { _DrawBorder(x0, y0, x1, y1); });
  GUI_UNLOCK();
}

/*********************************************************************
 *
 *       Static functions
 */
static void _DrawBorder(int x0, int y0, int x1, int y1) {
  LCD_DrawHLine(x0, y0, x1);
  if (y1 == y0) {
    return;
  }
  LCD_DrawHLine(x0, y1, x1);
  LCD_DrawVLine(x0, y0 + 1, y1 - 1);
  if (x1 != x0) {
    LCD_DrawVLine(x1, y0 + 1, y1 - 1);
  }
}
