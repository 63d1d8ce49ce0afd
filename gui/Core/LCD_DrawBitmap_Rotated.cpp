/*
 * LCD_DrawBitmap_Rotated: the display rotations that GUI_ROTATE_CW, GUI_ROTATE_CCW and
 * GUI_ROTATE_180 name, for text and bitmaps drawn turned: a bitmap is drawn turned a quarter
 * clockwise, a quarter counter-clockwise or half round, with (x0, y0) the top-left corner of
 * the turned picture; each pixel a block of xMul x yMul display pixels before turning.
 *
 * A turned row is a column of the display, so the pixels go one block at a time; rotated
 * text is short, and the unrotated bitmaps keep their own row-wise path.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Types
 */
/* Where pixel (i, j) of an xsize x ysize bitmap lands, in blocks of the turned picture. */
typedef void tROTATE_Place(int i, int j, int xsize, int ysize, int* pBlockX, int* pBlockY);

/*********************************************************************
 *
 *       Static prototypes
 */
static void _Draw(tROTATE_Place* pfPlace, int Turned, int x0, int y0, int xsize, int ysize,
                  int xMul, int yMul, int BitsPerPixel, int BytesPerLine, const U8* pPixel,
                  const void* pTrans);
static void _PlaceCW(int i, int j, int xsize, int ysize, int* pBlockX, int* pBlockY);
static void _PlaceCCW(int i, int j, int xsize, int ysize, int* pBlockX, int* pBlockY);
static void _Place180(int i, int j, int xsize, int ysize, int* pBlockX, int* pBlockY);
static void _DrawCW(int x0, int y0, int xsize, int ysize, int xMul, int yMul, int BitsPerPixel,
                    int BytesPerLine, const U8* pPixel, const void* pTrans);
static void _DrawCCW(int x0, int y0, int xsize, int ysize, int xMul, int yMul, int BitsPerPixel,
                     int BytesPerLine, const U8* pPixel, const void* pTrans);
static void _Draw180(int x0, int y0, int xsize, int ysize, int xMul, int yMul, int BitsPerPixel,
                     int BytesPerLine, const U8* pPixel, const void* pTrans);
static void _Rect2TextRectTurned(LCD_RECT* pRect);
static void _Rect2TextRect180(LCD_RECT* pRect);

/*********************************************************************
 *
 *       Public data
 */
const tLCD_APIList LCD_APIListCW = {_DrawCW, _Rect2TextRectTurned};
const tLCD_APIList LCD_APIListCCW = {_DrawCCW, _Rect2TextRectTurned};
const tLCD_APIList LCD_APIList180 = {_Draw180, _Rect2TextRect180};

/*********************************************************************
 *
 *       Static functions
 */
static void _DrawCW(int x0, int y0, int xsize, int ysize, int xMul, int yMul, int BitsPerPixel,
                    int BytesPerLine, const U8* pPixel, const void* pTrans) {
  _Draw(_PlaceCW, 1, x0, y0, xsize, ysize, xMul, yMul, BitsPerPixel, BytesPerLine, pPixel, pTrans);
}

static void _DrawCCW(int x0, int y0, int xsize, int ysize, int xMul, int yMul, int BitsPerPixel,
                     int BytesPerLine, const U8* pPixel, const void* pTrans) {
  _Draw(_PlaceCCW, 1, x0, y0, xsize, ysize, xMul, yMul, BitsPerPixel, BytesPerLine, pPixel, pTrans);
}

static void _Draw180(int x0, int y0, int xsize, int ysize, int xMul, int yMul, int BitsPerPixel,
                     int BytesPerLine, const U8* pPixel, const void* pTrans) {
  _Draw(_Place180, 0, x0, y0, xsize, ysize, xMul, yMul, BitsPerPixel, BytesPerLine, pPixel, pTrans);
}

/* As LCD_DrawBitmap: pixel values through the index table, 16-bit ones as they are, value 0
 * left alone where the draw mode says so, and reverse mode for the font's colour pair. */
static void _Draw(tROTATE_Place* pfPlace, int Turned, int x0, int y0, int xsize, int ysize,
                  int xMul, int yMul, int BitsPerPixel, int BytesPerLine, const U8* pPixel,
                  const void* pTrans) {
  if (xsize <= 0 || ysize <= 0 || xMul <= 0 || yMul <= 0) {
    return;
  }
  const LCD_PIXELINDEX* paTrans = BitsPerPixel < 16 ? (const LCD_PIXELINDEX*)pTrans : NULL;
  int SkipZero = LCD__SkipsZero(BitsPerPixel);
  int xBlock = Turned ? yMul : xMul, yBlock = Turned ? xMul : yMul;
  int Rev = LCD__BeginRev();
  for (int j = 0; j < ysize; j++, pPixel += BytesPerLine) {
    for (int i = 0; i < xsize; i++) {
      unsigned Value = LCD_L0_GetBitmapValue(pPixel, i, BitsPerPixel);
      if (SkipZero && Value == 0) {
        continue;
      }
      int bx, by;
      pfPlace(i, j, xsize, ysize, &bx, &by);
      int x = x0 + bx * xBlock, y = y0 + by * yBlock;
      LCD__FillIndex(x, y, x + xBlock - 1, y + yBlock - 1, paTrans ? paTrans[Value] : Value);
    }
  }
  LCD__EndRev(Rev);
}

/* The first row becomes the rightmost column, read downwards. */
static void _PlaceCW(int i, int j, int xsize, int ysize, int* pBlockX, int* pBlockY) {
  (void)xsize;
  *pBlockX = ysize - 1 - j;
  *pBlockY = i;
}

/* The first row becomes the leftmost column, read upwards. */
static void _PlaceCCW(int i, int j, int xsize, int ysize, int* pBlockX, int* pBlockY) {
  (void)ysize;
  *pBlockX = j;
  *pBlockY = xsize - 1 - i;
}

static void _Place180(int i, int j, int xsize, int ysize, int* pBlockX, int* pBlockY) {
  *pBlockX = xsize - 1 - i;
  *pBlockY = ysize - 1 - j;
}

/* A text rectangle turned a quarter: its width is the display rectangle's height. */
static void _Rect2TextRectTurned(LCD_RECT* pRect) {
  int Width = pRect->x1 - pRect->x0, Height = pRect->y1 - pRect->y0;
  pRect->x1 = (I16)(pRect->x0 + Height);
  pRect->y1 = (I16)(pRect->y0 + Width);
}

static void _Rect2TextRect180(LCD_RECT* pRect) {
  (void)pRect;
}
