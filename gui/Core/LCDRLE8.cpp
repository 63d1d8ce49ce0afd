/*
 * LCDRLE8: bitmaps stored as a run-length encoded stream of 8-bit palette indices.
 *
 * The stream is a sequence of commands of two bytes: a count of 1 to 255 and the index of a
 * run, or 0 and the number of literal indices that follow, one byte each. Commands do not
 * stop at the end of a row, and nothing marks one, so the only way to find a row is to
 * decode everything above it. A window drawn in bands from top to bottom would do that
 * again for every band; the decoder therefore remembers the last run it decoded and takes
 * up the next band of the same stream there. A stream of known length
 * (GUI_DrawBitmapRLEChecked) is read up to its end and no further.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define RLE8_CMD_BYTES 2
#define RLE8_PIXELS_PER_BYTE 1

GUI__STATIC_ASSERT(LCD_MAX_PALCONV >= 256, "an 8-bit index reads any of 256 table entries");

/*********************************************************************
 *
 *       Types
 */
/* Where the last decoded run began: its command bytes and its position in the bitmap. */
typedef struct {
  int x;
  int y;
  const U8* pPixel;
  const U8* pPixelStart;
} RLE8_RESUME;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _DrawRLE8(int x0, int y0, int xsize, int ysize, const U8* pPixel,
                      const LCD_LOGPALETTE* pLogPal, int xMag, int yMag);
static void _Decode(const LCD_RLE_DRAW* pDraw, const U8* pPixel);
static const U8* _DrawLiteral(const LCD_RLE_DRAW* pDraw, const U8* pPixel, int Count, int* pxi,
                              int* py);

/*********************************************************************
 *
 *       Static data
 */
static RLE8_RESUME Cache;

/*********************************************************************
 *
 *       Public data
 */
const GUI_BITMAP_METHODS GUI_BitmapMethodsRLE8 = {_DrawRLE8, 0};

/*********************************************************************
 *
 *       Static functions
 */
static void _DrawRLE8(int x0, int y0, int xsize, int ysize, const U8* pPixel,
                      const LCD_LOGPALETTE* pLogPal, int xMag, int yMag) {
  LCD_RLE_DRAW Draw;
  if (!LCD__RLE_Begin(&Draw, x0, y0, xsize, ysize, pLogPal, xMag, yMag)) {
    return;
  }
  _Decode(&Draw, pPixel);
  LCD__RLE_End(&Draw);
}

static void _Decode(const LCD_RLE_DRAW* pDraw, const U8* pPixel) {
  const U8* pStart = pPixel;
  int xi = 0;
  int y = 0;
  if (!pDraw->IsMagnified && Cache.pPixelStart == pStart &&
      Cache.y < GUI_Context.ClipRect.y0 - pDraw->y0) {
    xi = Cache.x;
    y = Cache.y;
    pPixel = Cache.pPixel;
  }
  Cache.pPixelStart = pStart;
  Cache.pPixel = pStart;
  Cache.x = 0;
  Cache.y = 0;
  while (y < pDraw->ysize && LCD__RLE_BytesLeft(pDraw, pPixel) >= RLE8_CMD_BYTES) {
    unsigned Cmd = pPixel[0];
    unsigned Data = pPixel[1];
    if (Cmd) {
      Cache.pPixel = pPixel;
      Cache.x = xi;
      Cache.y = y;
      pPixel += RLE8_CMD_BYTES;
      LCD__RLE_DrawRun(pDraw, (int)Cmd, Data, &xi, &y);
    } else {
      pPixel += RLE8_CMD_BYTES;
      int Count = LCD__RLE_LiteralPixels(pDraw, pPixel, (int)Data, RLE8_PIXELS_PER_BYTE);
      pPixel = _DrawLiteral(pDraw, pPixel, Count, &xi, &y);
    }
  }
}

/* Returns where the next command starts; the group stops with the last row to decode. */
static const U8* _DrawLiteral(const LCD_RLE_DRAW* pDraw, const U8* pPixel, int Count, int* pxi,
                              int* py) {
  const LCD_RECT* pClip = &GUI_Context.ClipRect;
  tLCDDEV_SetPixelIndex* pfSetPixelIndex = GUI__pDeviceAPI->pfSetPixelIndex;
  int xi = *pxi;
  int y = *py;
  for (; Count > 0; Count--) {
    unsigned Index = *pPixel++;
    if (pDraw->NoTrans || Index != LCD_RLE_TRANS_INDEX) {
      unsigned DevIndex = LCD__RLE_DEV_INDEX(pDraw, Index);
      int x = pDraw->x0 + xi;
      if (pDraw->IsMagnified) {
        int xt = pDraw->x0 + pDraw->xMag * xi;
        int yt = pDraw->y0 + pDraw->yMag * y;
        LCD_SetColorIndex(DevIndex);
        LCD_FillRect(xt, yt, xt + pDraw->xMag - 1, yt + pDraw->yMag - 1);
      } else if (pDraw->y0 + y >= pClip->y0 && x >= pClip->x0 && x <= pClip->x1) {
        pfSetPixelIndex(x, pDraw->y0 + y, (int)DevIndex);
      }
    }
    if (++xi == pDraw->xsize) {
      xi = 0;
      if (++y >= pDraw->ysize) {
        break;
      }
    }
  }
  *pxi = xi;
  *py = y;
  return pPixel;
}
