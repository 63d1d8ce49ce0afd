/*
 * GUI_DrawBitmapRLE: a run-length encoded bitmap whose stream came from outside, a file
 * system or a network, and so has a known length but not a trusted content. The decoders
 * stop at the stream's end as well as at the bitmap's last pixel; what the stream does not
 * reach stays as it was.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define RLE_REFUSED 1

/*********************************************************************
 *
 *       Public functions
 */
int GUI_DrawBitmapRLEChecked(const GUI_BITMAP* pBM, U32 NumBytes, int x, int y) {
  if (pBM == 0 || pBM->pData == 0 ||
      (pBM->pMethods != &GUI_BitmapMethodsRLE4 && pBM->pMethods != &GUI_BitmapMethodsRLE8)) {
    return RLE_REFUSED;
  }
  GUI_LOCK();
  LCD__RLE_SetStreamEnd(pBM->pData + NumBytes);
  GUI_DrawBitmap(pBM, x, y);
  LCD__RLE_SetStreamEnd(0);
  GUI_UNLOCK();
  return 0;
}
