/*
 * LCDRLE4: bitmaps stored as a run-length encoded stream of 4-bit palette indices.
 *
 * The commands are those of the 8-bit stream: a count of 1 to 255 and the index of a run,
 * or 0 and the number of literal indices that follow, two to a byte, the high nibble
 * first. Commands do not stop at the end of a row. Small bitmaps of few colours are what
 * this format is for, so it decodes from the start every time and keeps no state. A stream
 * of known length (GUI_DrawBitmapRLEChecked) is read up to its end and no further.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define RLE4_NIBBLE_MASK 0xFu
#define RLE4_NIBBLE_BITS 4
#define RLE4_CMD_BYTES 2
#define RLE4_PIXELS_PER_BYTE 2

GUI__STATIC_ASSERT(LCD_MAX_PALCONV >= 16, "a 4-bit index reads any of 16 table entries");

/*********************************************************************
 *
 *       Static prototypes
 */
static void _DrawRLE4(int x0, int y0, int xsize, int ysize, const U8* pPixel,
                      const LCD_LOGPALETTE* pLogPal, int xMag, int yMag);
static const U8* _DrawLiteral(const LCD_RLE_DRAW* pDraw, const U8* pPixel, int Count, int* pxi,
                              int* py);

/*********************************************************************
 *
 *       Public data
 */
const GUI_BITMAP_METHODS GUI_BitmapMethodsRLE4 = {_DrawRLE4, 0};

/*********************************************************************
 *
 *       Static functions
 */
static void _DrawRLE4(int x0, int y0, int xsize, int ysize, const U8* pPixel,
                      const LCD_LOGPALETTE* pLogPal, int xMag, int yMag) {
  LCD_RLE_DRAW Draw;
  if (!LCD__RLE_Begin(&Draw, x0, y0, xsize, ysize, pLogPal, xMag, yMag)) {
    return;
  }
  int xi = 0;
  int y = 0;
  while (y < Draw.ysize && LCD__RLE_BytesLeft(&Draw, pPixel) >= RLE4_CMD_BYTES) {
    unsigned Cmd = pPixel[0];
    unsigned Data = pPixel[1];
    pPixel += RLE4_CMD_BYTES;
    if (Cmd) {
      LCD__RLE_DrawRun(&Draw, (int)Cmd, Data, &xi, &y);
    } else {
      int Count = LCD__RLE_LiteralPixels(&Draw, pPixel, (int)Data, RLE4_PIXELS_PER_BYTE);
      pPixel = _DrawLiteral(&Draw, pPixel, Count, &xi, &y);
    }
  }
  LCD__RLE_End(&Draw);
}

/* The whole group is drawn, also past the last row to decode: the display layer clips
 * what lies below the clipping rectangle. Returns where the next command starts. */
static const U8* _DrawLiteral(const LCD_RLE_DRAW* pDraw, const U8* pPixel, int Count, int* pxi,
                              int* py) {
  int xi = *pxi;
  int y = *py;
  for (int i = 0; i < Count; i++) {
    unsigned Shift = (i & 1) ? 0 : RLE4_NIBBLE_BITS;
    unsigned Index = (pPixel[i >> 1] >> Shift) & RLE4_NIBBLE_MASK;
    if (pDraw->NoTrans || Index != LCD_RLE_TRANS_INDEX) {
      unsigned DevIndex = LCD__RLE_DEV_INDEX(pDraw, Index);
      if (pDraw->IsMagnified) {
        int xt = pDraw->x0 + pDraw->xMag * xi;
        int yt = pDraw->y0 + pDraw->yMag * y;
        LCD_SetColorIndex(DevIndex);
        LCD_FillRect(xt, yt, xt + pDraw->xMag - 1, yt + pDraw->yMag - 1);
      } else {
        LCD_SetPixelIndex(pDraw->x0 + xi, pDraw->y0 + y, (int)DevIndex);
      }
    }
    if (++xi == pDraw->xsize) {
      xi = 0;
      y++;
    }
  }
  *pxi = xi;
  *py = y;
  return pPixel + (Count + 1) / 2;
}
