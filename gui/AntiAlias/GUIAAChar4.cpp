/*
 * GUIAAChar4: renderer of antialiased fonts of 4 bits per pixel, sixteen levels: each
 * nibble is the pixel's intensity.
 *
 * Opaque text gives every pixel the mix of foreground over background at its intensity,
 * which is one of sixteen device indices per colour pair; they are made when the pair
 * changes. The glyph is turned into those indices band by band and each band goes to the
 * device as one bitmap of device indices, copied row by row. Any other text mode mixes
 * with what the display shows, through the mixes that the display's backgrounds keep.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define AA4_BITS_PER_PIXEL 4
#define AA4_NUM_LEVELS 16
#define AA4_BAND_PIXELS 512 /* device indices of one band of a glyph */
#define AA4_INDEX_BPP 16

/* The bands are bitmaps of device indices, which the display layer takes at 16 bpp. */
GUI__STATIC_ASSERT(sizeof(LCD_PIXELINDEX) * 8 == AA4_INDEX_BPP, "device indices of 16 bits");

/*********************************************************************
 *
 *       Types
 */
/* The indices of one colour pair on one colour format. */
typedef struct {
  tLCDDEV_Color2Index* pfColor2Index;
  unsigned FgIndex;
  unsigned BkIndex;
  LCD_PIXELINDEX aIndex[AA4_NUM_LEVELS];
} AA4_INDEX_TABLE;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _DrawTrans(const GUI_CHARINFO* pCharInfo, int x0, int y0, int YSize);
static void _DrawOpaque(const GUI_CHARINFO* pCharInfo, int x0, int y0, int YSize);
static const LCD_PIXELINDEX* _GetIndexTable(void);

/*********************************************************************
 *
 *       Static data
 */
static AA4_INDEX_TABLE _Table;
static LCD_PIXELINDEX _aBand[AA4_BAND_PIXELS];

/*********************************************************************
 *
 *       Public functions
 */
void GUIPROP_AA4_DispChar(U16 c) {
  const GUI_FONT* pFont = GUI_Context.pAFont;
  const GUI_CHARINFO* pCharInfo = GUIPROP_GetCharInfo(pFont->p.pProp, c);
  if (!pCharInfo) {
    return;
  }
  int DrawMode = GUI_Context.TextMode;
  int x0 = GUI_Context.DispPosX, y0 = GUI_Context.DispPosY;
  LCD_DRAWMODE OldDrawMode = LCD_SetDrawMode(DrawMode);
  if (DrawMode) {
    _DrawTrans(pCharInfo, x0, y0, pFont->YSize);
  } else {
    _DrawOpaque(pCharInfo, x0, y0, pFont->YSize);
  }
  LCD_SetDrawMode(OldDrawMode);
  GUI_Context.DispPosX = (I16)(GUI_Context.DispPosX + pCharInfo->XDist);
}

int GUIPROP_AA4_GetCharDistX(U16 c) {
  const GUI_CHARINFO* pCharInfo = GUIPROP_GetCharInfo(GUI_Context.pAFont->p.pProp, c);
  return pCharInfo ? pCharInfo->XDist : 0;
}

void GUIPROP_AA4_GetFontInfo(const GUI_FONT* pFont, GUI_FONTINFO* pfi) {
  (void)pFont;
  pfi->Flags = GUI_FONTINFO_FLAG_PROP | GUI_FONTINFO_FLAG_AA4;
}

char GUIPROP_AA4_IsInFont(const GUI_FONT* pFont, U16 c) {
  return GUIPROP_IsInFont(pFont, c);
}

/*********************************************************************
 *
 *       Static functions
 */
/* Each pixel as LCD_SetPixelAA mixes it, the glyph clipped and mixed as a whole. An odd
 * width takes its last pixel from the high nibble of the row's last byte. */
static void _DrawTrans(const GUI_CHARINFO* pCharInfo, int x0, int y0, int YSize) {
  LCD_SetGlyphAA4(x0, y0, pCharInfo->XSize, YSize, pCharInfo->BytesPerLine, pCharInfo->pData);
}

static void _DrawOpaque(const GUI_CHARINFO* pCharInfo, int x0, int y0, int YSize) {
  int XSize = pCharInfo->XSize;
  if (XSize == 0) {
    return;
  }
  const LCD_PIXELINDEX* pIndex = _GetIndexTable();
  const U8* pRow = pCharInfo->pData;
  int RowsPerBand = AA4_BAND_PIXELS / XSize;
  for (int y = 0; y < YSize; y += RowsPerBand) {
    int NumRows = YSize - y < RowsPerBand ? YSize - y : RowsPerBand;
    LCD_PIXELINDEX* pDest = _aBand;
    for (int r = 0; r < NumRows; r++, pRow += pCharInfo->BytesPerLine) {
      int x = 0;
      for (; x + 1 < XSize; x += 2) {
        U8 Byte = pRow[x / 2];
        *pDest++ = pIndex[Byte >> 4];
        *pDest++ = pIndex[Byte & 0x0F];
      }
      if (x < XSize) {
        *pDest++ = pIndex[pRow[x / 2] >> 4];
      }
    }
    LCD_DrawBitmap(x0, y0 + y, XSize, NumRows, 1, 1, AA4_INDEX_BPP,
                   XSize * (int)sizeof(LCD_PIXELINDEX), (const U8*)_aBand, 0);
  }
}

/* Intensity 0 and 15 are the pair's own indices, as the opaque pixel mixer writes them. */
static const LCD_PIXELINDEX* _GetIndexTable(void) {
  AA4_INDEX_TABLE* p = &_Table;
  unsigned FgIndex = GUI_Context.LCD.aColorIndex16[1];
  unsigned BkIndex = GUI_Context.LCD.aColorIndex16[0];
  tLCDDEV_Color2Index* pfColor2Index = GUI__pDeviceAPI->pfColor2Index;
  if (p->pfColor2Index == pfColor2Index && p->FgIndex == FgIndex && p->BkIndex == BkIndex) {
    return p->aIndex;
  }
  LCD_COLOR Fg = LCD_Index2Color((int)FgIndex);
  LCD_COLOR Bk = LCD_Index2Color((int)BkIndex);
  p->aIndex[0] = (LCD_PIXELINDEX)BkIndex;
  p->aIndex[AA4_NUM_LEVELS - 1] = (LCD_PIXELINDEX)FgIndex;
  for (int i = 1; i < AA4_NUM_LEVELS - 1; i++) {
    p->aIndex[i] = (LCD_PIXELINDEX)LCD_Color2Index(LCD_AA_MixColors(Fg, Bk, (U8)i));
  }
  p->pfColor2Index = pfColor2Index;
  p->FgIndex = FgIndex;
  p->BkIndex = BkIndex;
  return p->aIndex;
}
