/*
 * LCD_FrameBufferRow: a row of the display read and written in one call each.
 *
 * Antialiased output mixes every partly covered pixel with what the display shows; going
 * through the per-pixel device functions would cost two calls, a range check and a count of
 * the change per pixel. A row read into the caller's buffer, mixed there and written back
 * costs two calls a row and counts as one change. The rows are short (the ends of a
 * shape's span), so a plain loop beats a call of the block copy.
 */

#include "GUI_Private.h"
#include "LCD_FrameBuffer.h"

/*********************************************************************
 *
 *       Public functions
 */
/* The pixels must lie inside the picture: the display layer clips before it gets here. */
void LCD_L0_ReadRow(int x0, int y, int NumPixels, LCD_PIXELINDEX* pDest) {
  const LCD_PIXELINDEX* pSrc = &LCD_FrameBuffer.aPixel[y][x0];
  for (int i = 0; i < NumPixels; i++) {
    pDest[i] = pSrc[i];
  }
}

void LCD_L0_WriteRow(int x0, int y, int NumPixels, const LCD_PIXELINDEX* pSrc) {
  LCD_PIXELINDEX* pDest = &LCD_FrameBuffer.aPixel[y][x0];
  for (int i = 0; i < NumPixels; i++) {
    pDest[i] = pSrc[i];
  }
  LCD_FB_ChangeCount = LCD_FB_ChangeCount + 1;
}
