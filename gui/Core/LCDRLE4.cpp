/*
 * LCDRLE4: bitmaps stored as a run-length encoded stream of 4-bit palette indices.
 *
 * The commands are those of the 8-bit stream: a count of 1 to 255 and the index of a run,
 * or 0 and the number of literal indices that follow, two to a byte, the high nibble
 * first. Commands do not stop at the end of a row. Small bitmaps of few colours are what
 * this format is for, so it decodes from the start every time and keeps no state.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define RLE_TRANS_INDEX 0 /* left out in transparent draw mode */
#define RLE4_NIBBLE_MASK 0xFu
#define RLE4_NIBBLE_BITS 4

/*********************************************************************
 *
 *       Types
 */
/* The part of a call that every command needs. */
typedef struct {
  int x0, y0, xsize, ysize, xMag, yMag;
  int IsMagnified;
  int NoTrans;
  const LCD_PIXELINDEX* pTrans;
} RLE4_DRAW;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _DrawRLE4(int x0, int y0, int xsize, int ysize, const U8* pPixel,
                      const LCD_LOGPALETTE* pLogPal, int xMag, int yMag);
static void _DrawRun(const RLE4_DRAW* pDraw, int Count, unsigned Index, int* pxi, int* py);
static const U8* _DrawLiteral(const RLE4_DRAW* pDraw, const U8* pPixel, int Count, int* pxi,
                              int* py);
static unsigned _GetDevIndex(const RLE4_DRAW* pDraw, unsigned Index);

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
  RLE4_DRAW Draw = {x0,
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
  int xi = 0;
  int y = 0;
  while (y < Draw.ysize) {
    unsigned Cmd = pPixel[0];
    unsigned Data = pPixel[1];
    pPixel += 2;
    if (Cmd) {
      _DrawRun(&Draw, (int)Cmd, Data, &xi, &y);
    } else {
      pPixel = _DrawLiteral(&Draw, pPixel, (int)Data, &xi, &y);
    }
  }
  GUI_Context.LCD = OldIndices;
  GUI_Context.Color = OldColor;
  GUI_Context.BkColor = OldBkColor;
}

/* A run longer than what is left of the bitmap ends with its last row. */
static void _DrawRun(const RLE4_DRAW* pDraw, int Count, unsigned Index, int* pxi, int* py) {
  int xi = *pxi;
  int y = *py;
  /* Written straight into the context, as the 8-bit decoder does: LCD_SetColorIndex would
   * also turn the index back into a colour for every run, and the context's colours are
   * restored at the end anyway. */
  GUI_Context.LCD.aColorIndex16[1] = (U16)_GetDevIndex(pDraw, Index);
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

/* The whole group is drawn, also past the last row to decode: the display layer clips
 * what lies below the clipping rectangle. Returns where the next command starts. */
static const U8* _DrawLiteral(const RLE4_DRAW* pDraw, const U8* pPixel, int Count, int* pxi,
                              int* py) {
  int xi = *pxi;
  int y = *py;
  for (int i = 0; i < Count; i++) {
    unsigned Shift = (i & 1) ? 0 : RLE4_NIBBLE_BITS;
    unsigned Index = (pPixel[i >> 1] >> Shift) & RLE4_NIBBLE_MASK;
    if (pDraw->NoTrans || Index != RLE_TRANS_INDEX) {
      unsigned DevIndex = _GetDevIndex(pDraw, Index);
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

static unsigned _GetDevIndex(const RLE4_DRAW* pDraw, unsigned Index) {
  return pDraw->pTrans ? pDraw->pTrans[Index] : Index;
}
