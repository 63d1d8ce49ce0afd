/*
 * LCD_FrameBufferRow: a row of the display mixed where it lies.
 *
 * Antialiased output mixes every partly covered pixel with what the display shows; going
 * through the per-pixel device functions would cost two calls, a range check and a count of
 * the change per pixel, and copying the row out and back in costs as much again as the
 * mixing of the two or three pixels a line's row has. The frame buffer is plain memory, so
 * the mixer gets the row's address, changes the pixels in place and reports the change once.
 */

#include "GUI_Private.h"
#include "LCD_FrameBuffer.h"

/*********************************************************************
 *
 *       Public functions
 */
/* (x, y) must lie inside the picture: the display layer clips before it gets here. */
LCD_PIXELINDEX* LCD_L0_GetpRow(int x, int y) {
  return &LCD_FrameBuffer.aPixel[y][x];
}

void LCD_L0_RowChanged(void) {
  LCD_FB_ChangeCount = LCD_FB_ChangeCount + 1;
}
