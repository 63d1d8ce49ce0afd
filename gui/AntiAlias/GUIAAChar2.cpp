/*
 * GUIAAChar2: renderer of antialiased fonts of 2 bits per pixel, four levels.
 *
 * Opaque text is drawn as one 2-bit bitmap per glyph through a four-colour palette of the
 * current colour pair; the palette and its device indices are made again only when the
 * colour pair has changed since the last glyph. Transparent text mixes pixel by pixel
 * with what the display shows.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define AA2_BITS_PER_PIXEL 2
#define AA2_PIXELS_PER_BYTE 4
#define AA2_NUM_LEVELS 4

/*********************************************************************
 *
 *       Static prototypes
 */
static void _DrawTrans(const GUI_CHARINFO* pCharInfo, int x0, int y0, int YSize);
static void _DrawOpaque(const GUI_CHARINFO* pCharInfo, int x0, int y0, int YSize);
static void _UpdatePalette(void);

/*********************************************************************
 *
 *       Static data
 */
static const U8 _aConvTable[AA2_NUM_LEVELS] = {0, 5, 10, 15};
static LCD_COLOR _aColor[AA2_NUM_LEVELS];
static const GUI_LOGPALETTE _Palette = {AA2_NUM_LEVELS, 0, _aColor};
static GUI_BITMAP _Bitmap = {0, 0, 0, AA2_BITS_PER_PIXEL, 0, &_Palette, 0};
static U16 _OldColorIndex;
static U16 _OldBkColorIndex;

/*********************************************************************
 *
 *       Public functions
 */
void GUIPROP_AA2_DispChar(U16 c) {
  const GUI_FONT* pFont = GUI_Context.pAFont;
  const GUI_CHARINFO* pCharInfo = GUIPROP_GetCharInfo(pFont->p.pProp, c);
  if (!pCharInfo) {
    return;
  }
  int DrawMode = GUI_Context.TextMode;
  LCD_DRAWMODE OldDrawMode = LCD_SetDrawMode(DrawMode);
  if (DrawMode & GUI_TM_TRANS) {
    _DrawTrans(pCharInfo, GUI_Context.DispPosX, GUI_Context.DispPosY, pFont->YSize);
  } else {
    _DrawOpaque(pCharInfo, GUI_Context.DispPosX, GUI_Context.DispPosY, pFont->YSize);
  }
  LCD_SetDrawMode(OldDrawMode);
  GUI_Context.DispPosX = (I16)(GUI_Context.DispPosX + pCharInfo->XDist);
}

int GUIPROP_AA2_GetCharDistX(U16 c) {
  const GUI_CHARINFO* pCharInfo = GUIPROP_GetCharInfo(GUI_Context.pAFont->p.pProp, c);
  return pCharInfo ? pCharInfo->XDist : 0;
}

void GUIPROP_AA2_GetFontInfo(const GUI_FONT* pFont, GUI_FONTINFO* pfi) {
  (void)pFont;
  pfi->Flags = GUI_FONTINFO_FLAG_PROP | GUI_FONTINFO_FLAG_AA2;
}

char GUIPROP_AA2_IsInFont(const GUI_FONT* pFont, U16 c) {
  return GUIPROP_IsInFont(pFont, c);
}

/*********************************************************************
 *
 *       Static functions
 */
/* Intensity 0 goes to the mixer too, which leaves the pixel alone. */
static void _DrawTrans(const GUI_CHARINFO* pCharInfo, int x0, int y0, int YSize) {
  int XSize = pCharInfo->XSize;
  const U8* pRow = pCharInfo->pData;
  for (int y = 0; y < YSize; y++, pRow += pCharInfo->BytesPerLine) {
    for (int x = 0; x < XSize; x++) {
      int Shift = 6 - AA2_BITS_PER_PIXEL * (x % AA2_PIXELS_PER_BYTE);
      U8 v = (U8)((pRow[x / AA2_PIXELS_PER_BYTE] >> Shift) & 3);
      LCD_SetPixelAA(x0 + x, y0 + y, _aConvTable[v]);
    }
  }
}

/* The palette has no transparent entry: pixel value 0 paints the background. */
static void _DrawOpaque(const GUI_CHARINFO* pCharInfo, int x0, int y0, int YSize) {
  if (GUI_Context.LCD.aColorIndex16[1] != _OldColorIndex ||
      GUI_Context.LCD.aColorIndex16[0] != _OldBkColorIndex) {
    _UpdatePalette();
  }
  _Bitmap.XSize = pCharInfo->XSize;
  _Bitmap.YSize = (U16)YSize;
  _Bitmap.BytesPerLine = pCharInfo->BytesPerLine;
  _Bitmap.pData = pCharInfo->pData;
  GL_DrawBitmap(&_Bitmap, x0, y0);
}

static void _UpdatePalette(void) {
  U16 FgIndex = GUI_Context.LCD.aColorIndex16[1];
  U16 BkIndex = GUI_Context.LCD.aColorIndex16[0];
  LCD_COLOR Bk = LCD_Index2Color(BkIndex);
  LCD_COLOR Fg = LCD_Index2Color(FgIndex);
  _aColor[0] = Bk;
  _aColor[1] = LCD_AA_MixColors(Fg, Bk, _aConvTable[1]);
  _aColor[2] = LCD_AA_MixColors(Fg, Bk, _aConvTable[2]);
  _aColor[3] = Fg;
  LCD_GetpPalConvTableUncached(&_Palette);
  _OldColorIndex = FgIndex;
  _OldBkColorIndex = BkIndex;
}
