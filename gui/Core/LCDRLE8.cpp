/*
 * LCDRLE8: bitmaps stored as a run-length encoded stream of 8-bit palette indices.
 *
 * The stream is a sequence of commands of two bytes: a count of 1 to 255 and the index of a
 * run, or 0 and the number of literal indices that follow, one byte each. Commands do not
 * stop at the end of a row, and nothing marks one, so the only way to find a row is to
 * decode everything above it. A window drawn in bands from top to bottom would do that
 * again for every band; the decoder therefore remembers the last run it decoded and takes
 * up the next band of the same stream there.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define RLE_TRANS_INDEX 0 /* left out in transparent draw mode */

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

/* The part of a call that every command needs. */
typedef struct {
  int x0, y0, xsize, ysize, xMag, yMag;
  int IsMagnified;
  int NoTrans;
  const LCD_PIXELINDEX* pTrans;
} RLE8_DRAW;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _DrawRLE8(int x0, int y0, int xsize, int ysize, const U8* pPixel,
                      const LCD_LOGPALETTE* pLogPal, int xMag, int yMag);
static void _Decode(const RLE8_DRAW* pDraw, const U8* pPixel);
static void _DrawRun(const RLE8_DRAW* pDraw, int Count, unsigned Index, int* pxi, int* py);
static const U8* _DrawLiteral(const RLE8_DRAW* pDraw, const U8* pPixel, int Count, int* pxi,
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
  RLE8_DRAW Draw = {x0,
                    y0,
                    xsize,
                    ysize,
                    xMag,
                    yMag,
                    (xMag | yMag) != 1,
                    !(GUI_Context.DrawMode & LCD_DRAWMODE_TRANS),
                    0};
  if (xsize <= 0 || ysize <= 0) {
    return; /* no pixels, and no row end a command could reach */
  }
  if (pLogPal && pLogPal->pPalEntries) {
    Draw.pTrans = LCD_GetpPalConvTable(pLogPal);
    if (Draw.pTrans == 0) {
      return;
    }
  }
  /* Rows below the clipping rectangle are not decoded at all. */
  if (yMag == 1 && GUI_Context.ClipRect.y1 - y0 + 1 < ysize) {
    Draw.ysize = GUI_Context.ClipRect.y1 - y0 + 1;
  }
  LCD_COLORINDEX_UNION OldIndices = GUI_Context.LCD;
  GUI_COLOR OldColor = GUI_Context.Color;
  GUI_COLOR OldBkColor = GUI_Context.BkColor;
  _Decode(&Draw, pPixel);
  GUI_Context.LCD = OldIndices;
  GUI_Context.Color = OldColor;
  GUI_Context.BkColor = OldBkColor;
}

static void _Decode(const RLE8_DRAW* pDraw, const U8* pPixel) {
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
  while (y < pDraw->ysize) {
    unsigned Cmd = pPixel[0];
    unsigned Data = pPixel[1];
    if (Cmd) {
      Cache.pPixel = pPixel;
      Cache.x = xi;
      Cache.y = y;
      pPixel += 2;
      _DrawRun(pDraw, (int)Cmd, Data, &xi, &y);
    } else {
      pPixel = _DrawLiteral(pDraw, pPixel + 2, (int)Data, &xi, &y);
    }
  }
}

/* A run longer than what is left of the bitmap ends with its last row. */
static void _DrawRun(const RLE8_DRAW* pDraw, int Count, unsigned Index, int* pxi, int* py) {
  int xi = *pxi;
  int y = *py;
  GUI_Context.LCD.aColorIndex16[1] = (U16)(pDraw->pTrans ? pDraw->pTrans[Index] : Index);
  if (!pDraw->NoTrans && Index == RLE_TRANS_INDEX) {
    /* Nothing to draw: only the position moves on, over whole rows at once. */
    xi += Count;
    *py = y + xi / pDraw->xsize;
    *pxi = xi % pDraw->xsize;
    return;
  }
  while (Count > 0 && y < pDraw->ysize) {
    int xi1 = xi + Count;
    if (xi1 > pDraw->xsize) {
      xi1 = pDraw->xsize;
    }
    if (pDraw->IsMagnified) {
      int yt = pDraw->y0 + pDraw->yMag * y;
      LCD_FillRect(pDraw->x0 + pDraw->xMag * xi, yt, pDraw->x0 + pDraw->xMag * xi1 - 1,
                   yt + pDraw->yMag - 1);
    } else {
      LCD_DrawHLine(pDraw->x0 + xi, pDraw->y0 + y, pDraw->x0 + xi1 - 1);
    }
    Count -= xi1 - xi;
    xi = xi1;
    if (xi == pDraw->xsize) {
      y++;
      xi = 0;
    }
  }
  *pxi = xi;
  *py = y;
}

/* Returns where the next command starts; the group stops with the last row to decode. */
static const U8* _DrawLiteral(const RLE8_DRAW* pDraw, const U8* pPixel, int Count, int* pxi,
                              int* py) {
  const LCD_RECT* pClip = &GUI_Context.ClipRect;
  tLCDDEV_SetPixelIndex* pfSetPixelIndex = GUI__pDeviceAPI->pfSetPixelIndex;
  int xi = *pxi;
  int y = *py;
  for (; Count > 0; Count--) {
    unsigned Index = *pPixel++;
    if (pDraw->NoTrans || Index != RLE_TRANS_INDEX) {
      unsigned DevIndex = pDraw->pTrans ? pDraw->pTrans[Index] : Index;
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
