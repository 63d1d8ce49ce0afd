/*
 * GUI_DrawBitmap: a bitmap at a position of the active window, in its visible parts.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
/* Each visible part is drawn with the whole bitmap: the drawers clip to it, and a decoder
 * that keeps its place (RLE8) takes up the next part below where the last one stopped. */
void GUI_DrawBitmap(const GUI_BITMAP* pBM, int x0, int y0) {
  GUI_LOCK();
  x0 += GUI_Context.xOff;
  y0 += GUI_Context.yOff;
  GUI_RECT Rect = {(I16)x0, (I16)y0, (I16)(x0 + pBM->XSize - 1), (I16)(y0 + pBM->YSize - 1)};
  GUI__ForEachVisible(&Rect, [&] { GL_DrawBitmap(pBM, x0, y0); });
  GUI_UNLOCK();
}
