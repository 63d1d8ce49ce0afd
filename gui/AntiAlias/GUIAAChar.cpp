/*
 * GUIAAChar: renderer of high-resolution antialiased fonts. Glyphs are stored at twice the
 * resolution in both directions, one bit per subpixel; each output pixel counts the four
 * subpixels it covers.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define AA_PIXELS_PER_BYTE 4

/*********************************************************************
 *
 *       Static prototypes
 */
static void _DrawGlyph(const GUI_CHARINFO* pCharInfo, int x0, int y0, int YSize);
static int _CountRow(U8 Byte, int k);

/*********************************************************************
 *
 *       Static data
 */
static const U8 _aBit2Mask0[AA_PIXELS_PER_BYTE] = {0x80, 0x20, 0x08, 0x02};
static const U8 _aBit2Mask1[AA_PIXELS_PER_BYTE] = {0x40, 0x10, 0x04, 0x01};
static const U8 _aCount2Intens[4] = {0, 4, 8, 12}; /* 4 of 4 is drawn in the foreground */

/*********************************************************************
 *
 *       Public functions
 */
void GUIPROPAA_DispChar(U16 c) {
  const GUI_FONT* pFont = GUI_Context.pAFont;
  const GUI_CHARINFO* pCharInfo = GUIPROP_GetCharInfo(pFont->p.pProp, c);
  if (!pCharInfo) {
    return;
  }
  LCD_DRAWMODE OldDrawMode = LCD_SetDrawMode(GUI_Context.TextMode);
  _DrawGlyph(pCharInfo, GUI_Context.DispPosX, GUI_Context.DispPosY, pFont->YSize);
  LCD_SetDrawMode(OldDrawMode);
  GUI_Context.DispPosX = (I16)(GUI_Context.DispPosX + (pCharInfo->XDist + 1) / 2);
}

int GUIPROPAA_GetCharDistX(U16 c) {
  const GUI_CHARINFO* pCharInfo = GUIPROP_GetCharInfo(GUI_Context.pAFont->p.pProp, c);
  return pCharInfo ? (pCharInfo->XDist + 1) / 2 : 0;
}

void GUIPROPAA_GetFontInfo(const GUI_FONT* pFont, GUI_FONTINFO* pfi) {
  (void)pFont;
  pfi->Flags = GUI_FONTINFO_FLAG_PROP | GUI_FONTINFO_FLAG_AA;
}

char GUIPROPAA_IsInFont(const GUI_FONT* pFont, U16 c) {
  return GUIPROP_IsInFont(pFont, c);
}

/*********************************************************************
 *
 *       Static functions
 */
static void _DrawGlyph(const GUI_CHARINFO* pCharInfo, int x0, int y0, int YSize) {
  void (*pfSetPixelAA)(int x, int y, U8 Intens) =
      (GUI_Context.TextMode & GUI_TM_TRANS) ? LCD_SetPixelAA : LCD_SetPixelAA_NoTrans;
  int Width = (pCharInfo->XSize + 1) / 2;
  int BytesPerLine = pCharInfo->BytesPerLine;
  const U8* pRow = pCharInfo->pData;
  for (int y = 0; y < YSize; y++, pRow += 2 * BytesPerLine) {
    for (int x = 0; x < Width; x++) {
      int Byte = x / AA_PIXELS_PER_BYTE, k = x % AA_PIXELS_PER_BYTE;
      int Count = _CountRow(pRow[Byte], k) + _CountRow(pRow[BytesPerLine + Byte], k);
      if (Count == 0) {
        continue;
      }
      if (Count == 4) {
        GUI_Context.pLCD_HL->pfDrawPixel(x0 + x, y0 + y);
      } else {
        pfSetPixelAA(x0 + x, y0 + y, _aCount2Intens[Count]);
      }
    }
  }
}

/* Set subpixels of output pixel k of a byte, 0 to 2. */
static int _CountRow(U8 Byte, int k) {
  return ((Byte & _aBit2Mask0[k]) != 0) + ((Byte & _aBit2Mask1[k]) != 0);
}
