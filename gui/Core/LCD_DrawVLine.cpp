/*
 * LCD_DrawVLine: a vertical line in device coordinates, cut to the clipping rectangle and
 * handed to the device in use. The ends are taken as given: a line whose top lies below
 * its bottom is empty.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define RETURN_IF_X_OUT()                                                                          \
  if (x < GUI_Context.ClipRect.x0 || x > GUI_Context.ClipRect.x1) {                                \
    return;                                                                                        \
  }

#define CLIP_Y()                                                                                   \
  if (y0 < GUI_Context.ClipRect.y0) {                                                              \
    y0 = GUI_Context.ClipRect.y0;                                                                  \
  }                                                                                                \
  if (y1 > GUI_Context.ClipRect.y1) {                                                              \
    y1 = GUI_Context.ClipRect.y1;                                                                  \
  }

/*********************************************************************
 *
 *       Public functions
 */
/* Reverse mode paints in the background colour, as the other line functions do. */
void LCD_DrawVLine(int x, int y0, int y1) {
  RETURN_IF_X_OUT();
  CLIP_Y();
  if (y1 >= y0) {
    int Rev = LCD__BeginRev();
    GUI__pDeviceAPI->pfDrawVLine(x, y0, y1);
    LCD__EndRev(Rev);
  }
}
