/*
 * GL_DrawBitmap: draws a bitmap descriptor at a screen position, clipped to the clipping
 * rectangle. A format with a drawer of its own (pMethods) draws itself; packed palette
 * bitmaps go to the display layer with the device indices of their palette.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define BMP_DEVICE_INDEX_BPP 16 /* pixels that are device indices already */

/*********************************************************************
 *
 *       Public functions
 */
void GL_DrawBitmap(const GUI_BITMAP* pBM, int x0, int y0) {
  const GUI_BITMAP_METHODS* pMethods = pBM->pMethods;
  if (pMethods) {
    pMethods->pfDraw(x0, y0, pBM->XSize, pBM->YSize, pBM->pData, pBM->pPal, 1, 1);
    return;
  }
  const LCD_PIXELINDEX* pTrans = 0;
  if (pBM->BitsPerPixel != BMP_DEVICE_INDEX_BPP) {
    pTrans = LCD_GetpPalConvTable(pBM->pPal);
    if (pTrans == 0) {
      return; /* no colours to draw the indices with */
    }
  }
  /* The display layer leaves pixel value 0 out in transparent mode. */
  LCD_DRAWMODE PrevMode = GUI_Context.DrawMode;
  if (pBM->pPal && pBM->pPal->HasTrans) {
    LCD_SetDrawMode(PrevMode | LCD_DRAWMODE_TRANS);
  }
  LCD_DrawBitmap(x0, y0, pBM->XSize, pBM->YSize, 1, 1, pBM->BitsPerPixel, pBM->BytesPerLine,
                 pBM->pData, pTrans);
  LCD_SetDrawMode(PrevMode);
}
