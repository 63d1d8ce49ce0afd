/*
 * GUI_Private.h: everything a module of the library may use, the level-0 functions of
 * the display and the window manager's internals included. Not for applications.
 */
#ifndef GUI_PRIVATE_H
#define GUI_PRIVATE_H

#include "GUI_Protected.h"
#include "LCD_Private.h"

#include "GUI_X.h"
#if GUI_WINSUPPORT
#include "WM_GUI.h"
#endif

/*********************************************************************
 *
 *       16-bpp bitmaps (LCD_DrawBitmap_565)
 */
#ifdef __cplusplus
extern "C" {
#endif
/* The drawer that the 565 and M565 formats share: pfIndex2Color is the format's converter,
 * SwapRB the red/blue swap a display must have to take the data unchanged. */
void LCD__DrawBitmap16(int x0, int y0, int xsize, int ysize, const U8* pPixel, int xMag, int yMag,
                       tLCDDEV_Index2Color* pfIndex2Color, int SwapRB);

/*********************************************************************
 *
 *       Run-length encoded bitmaps (LCD_RLE, for LCDRLE4 and LCDRLE8)
 */
/* One call of a run-length decoder: where and how its pixels go, and the context's
 * colours, which the runs change and the end restores. */
typedef struct {
  int x0, y0, xsize, ysize, xMag, yMag;
  int IsMagnified;
  int NoTrans; /* index 0 is drawn too: not in transparent draw mode */
  const LCD_PIXELINDEX* pTrans;
  const U8* pEnd; /* the first byte after the stream; null: trusted data, no end */
  LCD_COLORINDEX_UNION OldIndices;
  GUI_COLOR OldColor, OldBkColor;
} LCD_RLE_DRAW;

/* Prepares a call; returns 0 when nothing is to be drawn. Rows below the clipping
 * rectangle are left out of ysize, so they are not decoded at all. */
int LCD__RLE_Begin(LCD_RLE_DRAW* pDraw, int x0, int y0, int xsize, int ysize,
                   const LCD_LOGPALETTE* pLogPal, int xMag, int yMag);
void LCD__RLE_End(const LCD_RLE_DRAW* pDraw);
/* The end of the stream the next decoders' calls read, or null for trusted streams.
 * Set by GUI_DrawBitmapRLEChecked around its drawing, under the lock. */
void LCD__RLE_SetStreamEnd(const U8* pEnd);
#define LCD_RLE_UNBOUNDED 0x7FFFFFFF
/* Bytes of the stream from p on; LCD_RLE_UNBOUNDED for a stream without an end. */
static inline int LCD__RLE_BytesLeft(const LCD_RLE_DRAW* pDraw, const U8* p) {
  return pDraw->pEnd ? (int)(pDraw->pEnd - p) : LCD_RLE_UNBOUNDED;
}
/* How many of the Count pixels of a literal group at p the stream holds, PerByte a byte:
 * a group cut by the end of the stream draws the pixels it has. */
static inline int LCD__RLE_LiteralPixels(const LCD_RLE_DRAW* pDraw, const U8* p, int Count,
                                         int PerByte) {
  int Left = LCD__RLE_BytesLeft(pDraw, p);
  return (Count + PerByte - 1) / PerByte > Left ? PerByte * Left : Count;
}
#define LCD_RLE_TRANS_INDEX 0 /* left out in transparent draw mode */
#define LCD__RLE_DEV_INDEX(pDraw, Index) ((pDraw)->pTrans ? (pDraw)->pTrans[Index] : (Index))
/* Draws Count pixels of Index from (*pxi, *py) on, over row ends; a run longer than what is
 * left of the bitmap ends with its last row. */
static inline void LCD__RLE_DrawRun(const LCD_RLE_DRAW* pDraw, int Count, unsigned Index, int* pxi,
                                    int* py) {
  int xi = *pxi;
  int y = *py;
  /* Written straight into the context: LCD_SetColorIndex would also turn the index back
   * into a colour for every run, and the end restores the context's colours anyway. */
  GUI_Context.LCD.aColorIndex16[1] = (U16)LCD__RLE_DEV_INDEX(pDraw, Index);
  if (!pDraw->NoTrans && Index == LCD_RLE_TRANS_INDEX) {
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
#ifdef __cplusplus
}
#endif

/*********************************************************************
 *
 *       Debug output
 *
 * Configured empty in every build: the library reports nothing.
 */
#define GUI_DEBUG_LOG(s)
#define GUI_DEBUG_WARN(s)
#define GUI_DEBUG_ERROROUT(s)
#define GUI_DEBUG_ASSERT(cond)

#endif /* GUI_PRIVATE_H */
