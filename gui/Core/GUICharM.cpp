// Renderer of monospaced 1-bit fonts. Codes outside the font's own range may come from a
// second glyph table through a translation list, where a glyph can carry a second one
// drawn over it (an accent on a letter, say).

#include "GUI_Private.h"

/*********************************************************************
 *       Defines
 */
#define GLYPH_NONE (-1)

/*********************************************************************
 *       Static prototypes
 */
static void _DrawGlyph(const GUI_FONT* pFont, int x, int y, const U8* pGlyph);

/*********************************************************************
 *       Public functions
 */
void GUIMONO_DispChar(U16 c) {
  const GUI_FONT* pFont = GUI_Context.pAFont;
  const GUI_FONT_MONO* pMono = pFont->p.pMono;
  int x = GUI_Context.DispPosX;
  int y = GUI_Context.DispPosY;
  const U8* pTable;
  int c0, c1;
  if (c >= pMono->FirstChar && c <= pMono->LastChar) {
    pTable = pMono->pData;
    c0 = c - pMono->FirstChar;
    c1 = GLYPH_NONE;
  } else {
    const GUI_FONT_TRANSINFO* pTrans = pMono->pTrans;
    pTable = pMono->pTransData;
    if (pTrans && c >= pTrans->FirstChar && c <= pTrans->LastChar) {
      const GUI_FONT_TRANSLIST* pEntry = &pTrans->pList[c - pTrans->FirstChar];
      c0 = pEntry->c0;
      c1 = pEntry->c1;
    } else {
      c0 = c1 = GLYPH_NONE;
    }
  }
  if (c0 != GLYPH_NONE) {
    int BytesPerChar = pFont->YSize * pMono->BytesPerLine;
    int DrawMode = GUI_Context.TextMode;
    LCD_DRAWMODE OldMode = LCD_SetDrawMode(DrawMode);
    _DrawGlyph(pFont, x, y, pTable + c0 * BytesPerChar);
    if (c1 != GLYPH_NONE) {
      LCD_SetDrawMode(DrawMode | LCD_DRAWMODE_TRANS);
      _DrawGlyph(pFont, x, y, pTable + c1 * BytesPerChar);
    }
    // Reverse mode swaps the colours, so the gap gets the background of the text mode.
    if (pFont->YDist > pFont->YSize && DrawMode != LCD_DRAWMODE_TRANS) {
      LCD_SetDrawMode(DrawMode ^ LCD_DRAWMODE_REV);
      LCD_FillRect(x, y + pFont->YSize * pFont->YMag, x + pMono->XSize * pFont->XMag,
                   y + pFont->YDist);
    }
    LCD_SetDrawMode(OldMode);
  }
  GUI_Context.DispPosX = (I16)(GUI_Context.DispPosX + pMono->XDist);
}

int GUIMONO_GetCharDistX(U16 c) {
  (void)c;
  return GUI_Context.pAFont->p.pMono->XDist;
}

void GUIMONO_GetFontInfo(const GUI_FONT* pFont, GUI_FONTINFO* pfi) {
  (void)pFont;
  pfi->Flags = GUI_FONTINFO_FLAG_MONO;
}

char GUIMONO_IsInFont(const GUI_FONT* pFont, U16 c) {
  const GUI_FONT_MONO* pMono = pFont->p.pMono;
  if (c >= pMono->FirstChar && c <= pMono->LastChar) {
    return 1;
  }
  const GUI_FONT_TRANSINFO* pTrans = pMono->pTrans;
  return (char)(pTrans && c >= pTrans->FirstChar && c <= pTrans->LastChar);
}

/*********************************************************************
 *       Static functions
 */
static void _DrawGlyph(const GUI_FONT* pFont, int x, int y, const U8* pGlyph) {
  const GUI_FONT_MONO* pMono = pFont->p.pMono;
  LCD_DrawBitmap(x, y, pMono->XSize, pFont->YSize, pFont->XMag, pFont->YMag, 1, pMono->BytesPerLine,
                 pGlyph, &GUI_Context.LCD);
}
