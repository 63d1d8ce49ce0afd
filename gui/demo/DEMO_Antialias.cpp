/*
 * DEMO_Antialias: antialiased shapes and fonts. Lines of growing pen size with round and
 * flat ends, a filled star, a polygon outline, a filled circle and arcs, then the same
 * words in a 1-bit font and in the three antialiased font types, and double-byte text in
 * the 4-bit type, over a gradient so that the mixed edge pixels show.
 */

#include "DEMO_Private.h"

#include "DEMO_FontDejaVu16_HiRes.h"
#include "Fonts/GUI_FontDejaVuSans16.h"
#include "Fonts/GUI_FontDejaVuSans16_AA2.h"
#include "Fonts/GUI_FontDejaVuSans16_AA4.h"

/*********************************************************************
 *
 *       Defines
 */
#define AA_SHAPES_Y0 (DEMO_CONTENT_Y0 + 4)
#define AA_FONTS_Y0 (DEMO_CONTENT_Y0 + 117)
#define AA_FONT_ROW_YSIZE 20
#define AA_NUM_STAR_POINTS 10
#define AA_COLOR_GROUND0 0x301808u

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  const char* pLabel;
  const GUI_FONT* pFont;
  const char* pText;
} AA_FONT_ROW;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _Show(int Mode);
static void _DrawLines(int x0, int y0);
static void _DrawPolygons(int x0, int y0);
static void _DrawRound(int x0, int y0);
static void _DrawFonts(int y0);

/*********************************************************************
 *
 *       Static data
 */
static const GUI_POINT _aStar[AA_NUM_STAR_POINTS] = {
    {0, -28}, {7, -9},   {27, -9}, {11, 3},   {17, 23},
    {0, 11},  {-17, 23}, {-11, 3}, {-27, -9}, {-7, -9},
};

/* Clockwise on the screen, so that the outline grows outwards. */
static const GUI_POINT _aHexagon[] = {{-9, -17}, {9, -17}, {19, 0}, {9, 17}, {-9, 17}, {-19, 0}};

static const AA_FONT_ROW _aFontRow[] = {
    {"1 bpp", &GUI_FontDejaVuSans16, "Smooth edges"},
    {"2 bpp", &GUI_FontDejaVuSans16_AA2, "Smooth edges"},
    {"4 bpp", &GUI_FontDejaVuSans16_AA4, "Smooth edges"},
    {"2x2 hi-res", &DEMO_FontDejaVu16_HiRes, "Smooth edges"},
    /* "hiragana" in Shift-JIS */
    {"4 bpp SJIS", &DEMO_FontSJIS16_AA4, "\x82\xD0\x82\xE7\x82\xAA\x82\xC8 AA"},
};

/*********************************************************************
 *
 *       Public data
 */
extern const DEMO_SCREEN DEMO_ScreenAntialias = {"antialias", "Antialiased shapes and fonts", _Show,
                                                 0, 0};

/*********************************************************************
 *
 *       Static functions
 */
static void _Show(int Mode) {
  (void)Mode;
  _DrawLines(8, AA_SHAPES_Y0);
  _DrawPolygons(150, AA_SHAPES_Y0 + 40);
  _DrawRound(270, AA_SHAPES_Y0 + 40);
  _DrawFonts(AA_FONTS_Y0);
  GUI_SetPenSize(1);
  GUI_SetPenShape(GUI_PS_ROUND);
  GUI_SetColor(DEMO_COLOR_LABEL);
}

static void _DrawLines(int x0, int y0) {
  GUI_SetColor(GUI_WHITE);
  for (int i = 0; i < 5; i++) {
    GUI_SetPenSize((U8)(1 + i));
    GUI_SetPenShape(i % 2 ? GUI_PS_FLAT : GUI_PS_ROUND);
    GUI_AA_DrawLine(x0 + 4, y0 + 8 + i * 20, x0 + 96, y0 + 2 + i * 24);
  }
  GUI_SetPenSize(1);
  GUI_SetColor(GUI_LIGHTGREEN);
  for (int i = 0; i <= 8; i++) {
    GUI_AA_DrawLine(x0 + 110, y0 + 100, x0 + 110 - i * 12, y0 + 4 + i * 3);
  }
}

static void _DrawPolygons(int x0, int y0) {
  GUI_POINT aStar[AA_NUM_STAR_POINTS];
  for (int i = 0; i < AA_NUM_STAR_POINTS; i++) {
    aStar[i] = _aStar[i];
  }
  GUI_SetColor(GUI_YELLOW);
  GUI_AA_FillPolygon(aStar, AA_NUM_STAR_POINTS, x0, y0);
  GUI_SetColor(GUI_LIGHTCYAN);
  GUI_AA_DrawPolyOutline(_aHexagon, (int)(sizeof(_aHexagon) / sizeof(_aHexagon[0])), 3, x0 + 10,
                         y0 + 44);
}

static void _DrawRound(int x0, int y0) {
  GUI_SetColor(GUI_RED);
  GUI_AA_FillCircle(x0, y0, 22);
  GUI_SetColor(GUI_WHITE);
  GUI_SetPenSize(3);
  GUI_AA_DrawArc(x0, y0 + 44, 26, 18, 0, 270);
  GUI_SetPenSize(2);
  GUI_SetColor(GUI_LIGHTMAGENTA);
  GUI_AA_DrawArc(x0, y0 + 44, 14, 14, 90, 360);
}

/* Each font over a ground that darkens from left to right; opaque text paints its own
 * background box, transparent text mixes into the ground. */
static void _DrawFonts(int y0) {
  for (int x = 0; x < DEMO_XSIZE; x += 4) {
    U32 v = (U32)(0x60 - x * 0x60 / DEMO_XSIZE);
    GUI_SetColor(v << 16 | (v / 2) << 8 | (v / 4));
    GUI_FillRect(x, y0 - 2, x + 3, DEMO_YSIZE - 1);
  }
  for (unsigned i = 0; i < sizeof(_aFontRow) / sizeof(_aFontRow[0]); i++) {
    int y = y0 + (int)i * AA_FONT_ROW_YSIZE;
    GUI_SetFont(&GUI_Font6x8);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_SetColor(DEMO_COLOR_LABEL);
    GUI_DispStringAt(_aFontRow[i].pLabel, 6, y + 6);
    GUI_SetFont(_aFontRow[i].pFont);
    GUI_SetColor(GUI_WHITE);
    GUI_DispStringAt(_aFontRow[i].pText, 74, y);
    GUI_SetTextMode(GUI_TM_NORMAL);
    GUI_SetBkColor(AA_COLOR_GROUND0);
    GUI_SetColor(GUI_YELLOW);
    GUI_DispStringAt("opaque", 196, y);
  }
  GUI_SetBkColor(DEMO_COLOR_BK);
}
