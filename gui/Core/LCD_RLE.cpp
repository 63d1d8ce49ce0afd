/*
 * LCD_RLE: what the 4-bit and the 8-bit run-length decoders share: preparing a call and
 * restoring the context. Drawing a run is inline in GUI_Private.h: runs are short and many.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Static data
 */
/* The method table's draw function has no length argument, so the checked drawing hands
 * the end of its stream over here. Written and read under the lock only; null outside a
 * checked drawing, so compiled-in bitmaps decode as they always have. */
static const U8* _pStreamEnd;

/*********************************************************************
 *
 *       Public functions
 */
int LCD__RLE_Begin(LCD_RLE_DRAW* pDraw, int x0, int y0, int xsize, int ysize,
                   const LCD_LOGPALETTE* pLogPal, int xMag, int yMag) {
  if (xsize <= 0 || ysize <= 0) {
    return 0; /* no pixels, and no row end a command could reach */
  }
  pDraw->x0 = x0;
  pDraw->y0 = y0;
  pDraw->xsize = xsize;
  pDraw->ysize = ysize;
  pDraw->xMag = xMag;
  pDraw->yMag = yMag;
  pDraw->IsMagnified = (xMag | yMag) != 1;
  pDraw->NoTrans = !(GUI_Context.DrawMode & LCD_DRAWMODE_TRANS);
  pDraw->pTrans = 0;
  pDraw->pEnd = _pStreamEnd;
  if (pLogPal && pLogPal->pPalEntries) {
    pDraw->pTrans = LCD_GetpPalConvTable(pLogPal);
    if (pDraw->pTrans == 0) {
      return 0;
    }
  }
  if (yMag == 1 && GUI_Context.ClipRect.y1 - y0 + 1 < ysize) {
    pDraw->ysize = GUI_Context.ClipRect.y1 - y0 + 1;
  }
  pDraw->OldIndices = GUI_Context.LCD;
  pDraw->OldColor = GUI_Context.Color;
  pDraw->OldBkColor = GUI_Context.BkColor;
  return 1;
}

void LCD__RLE_End(const LCD_RLE_DRAW* pDraw) {
  GUI_Context.LCD = pDraw->OldIndices;
  GUI_Context.Color = pDraw->OldColor;
  GUI_Context.BkColor = pDraw->OldBkColor;
}

void LCD__RLE_SetStreamEnd(const U8* pEnd) {
  _pStreamEnd = pEnd;
}
