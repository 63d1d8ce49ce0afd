/*
 * LCD_DrawBitmap: packed bitmaps of 1, 2, 4, 8 and 16 bits per pixel, clipped and, when
 * magnified, drawn as one filled rectangle per run of equal pixels.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Static prototypes
 */
static void _DrawUnmagnified(int x0, int y0, int xsize, int ysize, int BitsPerPixel,
                             int BytesPerLine, const U8* pPixel, const void* pTrans);
static void _DrawMagnified(int x0, int y0, int xsize, int ysize, int xMul, int yMul,
                           int BitsPerPixel, int BytesPerLine, const U8* pPixel,
                           const LCD_PIXELINDEX* pTrans);

/*********************************************************************
 *
 *       Public functions
 */
void LCD_DrawBitmap(int x0, int y0, int xsize, int ysize, int xMul, int yMul, int BitsPerPixel,
                    int BytesPerLine, const U8* pPixel, const void* pTrans) {
  if (xsize <= 0 || ysize <= 0 || xMul <= 0 || yMul <= 0) {
    return;
  }
  if (BitsPerPixel != 1 && BitsPerPixel != 2 && BitsPerPixel != 4 && BitsPerPixel != 8 &&
      BitsPerPixel != 16) {
    return;
  }
  if (BitsPerPixel == 16) {
    pTrans = 0; /* 16-bit pixels are device indices already */
  }
  /* A font passes the colour pair as its index table, so its glyphs are reversed too. */
  int Rev = LCD__BeginRev();
  if (xMul == 1 && yMul == 1) {
    _DrawUnmagnified(x0, y0, xsize, ysize, BitsPerPixel, BytesPerLine, pPixel, pTrans);
  } else {
    _DrawMagnified(x0, y0, xsize, ysize, xMul, yMul, BitsPerPixel, BytesPerLine, pPixel,
                   (const LCD_PIXELINDEX*)pTrans);
  }
  LCD__EndRev(Rev);
}

/* Pixel value 0 is skipped as the device skips it unmagnified: in XOR mode, and in
 * transparent mode below 16 bits per pixel, where 0 is a palette entry, not a colour. */
int LCD__SkipsZero(int BitsPerPixel) {
  U8 DrawMode = GUI_Context.DrawMode;
  return (DrawMode & LCD_DRAWMODE_XOR) || ((DrawMode & LCD_DRAWMODE_TRANS) && BitsPerPixel < 16);
}

/* The device fills with the foreground index, so the index is lent to it for one call. */
void LCD__FillIndex(int x0, int y0, int x1, int y1, unsigned Index) {
  if (!LCD__ClipRect(&x0, &y0, &x1, &y1)) {
    return;
  }
  U16 Prev = GUI_Context.LCD.aColorIndex16[1];
  GUI_Context.LCD.aColorIndex16[1] = (U16)Index;
  GUI__pDeviceAPI->pfFillRect(x0, y0, x1, y1);
  GUI_Context.LCD.aColorIndex16[1] = Prev;
}

/*********************************************************************
 *
 *       Static functions
 */
static void _DrawUnmagnified(int x0, int y0, int xsize, int ysize, int BitsPerPixel,
                             int BytesPerLine, const U8* pPixel, const void* pTrans) {
  const LCD_RECT* pClip = &GUI_Context.ClipRect;
  int x1 = x0 + xsize - 1;
  int y1 = y0 + ysize - 1;
  int Skip = 0; /* pixels cut off on the left */
  if (y0 < pClip->y0) {
    pPixel += (pClip->y0 - y0) * BytesPerLine;
    y0 = pClip->y0;
  }
  if (y1 > pClip->y1) {
    y1 = pClip->y1;
  }
  if (x1 > pClip->x1) {
    x1 = pClip->x1;
  }
  if (x0 < pClip->x0) {
    Skip = pClip->x0 - x0;
    x0 = pClip->x0;
  }
  if (x1 < x0 || y1 < y0) {
    return;
  }
  int SkipBits = Skip * BitsPerPixel;
  pPixel += SkipBits >> 3;
  int Diff = (SkipBits & 7) / BitsPerPixel;
  GUI__pDeviceAPI->pfDrawBitmap(x0, y0, x1 - x0 + 1, y1 - y0 + 1, BitsPerPixel, BytesPerLine,
                                pPixel, Diff, pTrans);
}

static void _DrawMagnified(int x0, int y0, int xsize, int ysize, int xMul, int yMul,
                           int BitsPerPixel, int BytesPerLine, const U8* pPixel,
                           const LCD_PIXELINDEX* pTrans) {
  const LCD_RECT* pClip = &GUI_Context.ClipRect;
  int SkipZero = LCD__SkipsZero(BitsPerPixel);
  for (int yi = 0; yi < ysize; yi++, pPixel += BytesPerLine) {
    int y = y0 + yi * yMul;
    int yMax = y + yMul - 1;
    if (yMax < pClip->y0 || y > pClip->y1) {
      continue;
    }
    for (int xi = 0; xi < xsize;) {
      unsigned Value = LCD_L0_GetBitmapValue(pPixel, xi, BitsPerPixel);
      int xEnd = xi + 1;
      while (xEnd < xsize && LCD_L0_GetBitmapValue(pPixel, xEnd, BitsPerPixel) == Value) {
        xEnd++;
      }
      if (!(SkipZero && Value == 0)) {
        LCD__FillIndex(x0 + xi * xMul, y, x0 + xEnd * xMul - 1, yMax,
                       pTrans ? pTrans[Value] : Value);
      }
      xi = xEnd;
    }
  }
}
