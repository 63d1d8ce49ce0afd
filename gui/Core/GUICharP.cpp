// Renderer of proportional 1-bit fonts: glyphs of their own widths in chained code ranges.

#include "GUI_Private.h"

/*********************************************************************
 *       Public functions
 */
const GUI_FONT_PROP* GUIPROP_FindChar(const GUI_FONT_PROP* pProp, U16 c) {
  // Ranges are tried in chain order with both ends inclusive, so where two overlap the earlier one
  // wins; a null chain gives null.
  for (; pProp; pProp = pProp->pNext) {
    if (c >= pProp->First && c <= pProp->Last) {
      return pProp;
    }
  }
  return 0;
}

const GUI_CHARINFO* GUIPROP_GetCharInfo(const GUI_FONT_PROP* pProp, U16 c) {
  const GUI_FONT_PROP* pRange = GUIPROP_FindChar(pProp, c);
  // Entries count from the range's own first code: with First 32, code 65 takes entry 33.
  return pRange ? &pRange->paCharInfo[c - pRange->First] : 0;
}

void GUIPROP_DispChar(U16 c) {
  const GUI_FONT* pFont = GUI_Context.pAFont;
  const GUI_CHARINFO* pCharInfo = GUIPROP_GetCharInfo(pFont->p.pProp, c);
  // A code outside every range draws nothing and leaves DispPosX alone, which agrees with the
  // width 0 that GUIPROP_GetCharDistX gives it.
  if (!pCharInfo) {
    return;
  }
  int DrawMode = GUI_Context.TextMode;
  int x = GUI_Context.DispPosX;
  int y = GUI_Context.DispPosY;
  LCD_DRAWMODE OldDrawMode = LCD_SetDrawMode(DrawMode);
  LCD_DrawBitmap(x, y, pCharInfo->XSize, pFont->YSize, pFont->XMag, pFont->YMag, 1,
                 pCharInfo->BytesPerLine, pCharInfo->pData, &GUI_Context.LCD);
  // The gap ends at the unmagnified glyph width, inclusive: one column past an
  // unmagnified glyph, which existing screens were laid out with.
  if (pFont->YDist > pFont->YSize && DrawMode != LCD_DRAWMODE_TRANS) {
    // In normal mode the fill paints in the current colour, so the background colour takes its
    // place until the gap is done.
    GUI_COLOR OldColor = GUI_GetColor();
    GUI_SetColor(GUI_GetBkColor());
    LCD_FillRect(x, y + pFont->YSize * pFont->YMag, x + pCharInfo->XSize,
                 y + pFont->YDist * pFont->YMag);
    GUI_SetColor(OldColor);
  }
  LCD_SetDrawMode(OldDrawMode);
  // The step is XDist, not the drawn XSize: XDist 6 at XMag 2 moves 12 pixels.
  // GUIPROP_GetCharDistX must use the same product, or measured text would not match drawn text.
  GUI_Context.DispPosX = (I16)(GUI_Context.DispPosX + pCharInfo->XDist * pFont->XMag);
}

int GUIPROP_GetCharDistX(U16 c) {
  const GUI_FONT* pFont = GUI_Context.pAFont;
  const GUI_CHARINFO* pCharInfo = GUIPROP_GetCharInfo(pFont->p.pProp, c);
  return pCharInfo ? pCharInfo->XDist * pFont->XMag : 0;
}

void GUIPROP_GetFontInfo(const GUI_FONT* pFont, GUI_FONTINFO* pfi) {
  (void)pFont;
  pfi->Flags = GUI_FONTINFO_FLAG_PROP;
}

char GUIPROP_IsInFont(const GUI_FONT* pFont, U16 c) {
  return (char)(GUIPROP_FindChar(pFont->p.pProp, c) != 0);
}
