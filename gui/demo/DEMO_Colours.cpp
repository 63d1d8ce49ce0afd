/*
 * DEMO_Colours: the pixel formats. Each strip is a hue gradient (top) and a grey ramp
 * (bottom) sent through one format's colour-to-index and index-to-colour conversion, so
 * it shows what a display of that format would show: the steps of a few bits a channel,
 * the grey levels, the colour cube of the 8666 formats.
 */

#include "DEMO_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define COL_NUM_ROWS 15
#define COL_ROW_YSIZE 14
#define COL_STRIP_YSIZE 11
#define COL_COLUMN_XSIZE 160
#define COL_LABEL_XSIZE 54
#define COL_STRIP_XSIZE (COL_COLUMN_XSIZE - COL_LABEL_XSIZE - 4)

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  const char* pName;
  tLCDDEV_Color2Index* pfColor2Index;
  tLCDDEV_Index2Color* pfIndex2Color;
} COL_FORMAT;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _Show(int Mode);
static void _DrawStrip(const COL_FORMAT* pFormat, int x0, int y0);
static LCD_COLOR _Hue(int i, int n);
static unsigned _Color2Index_Pal(LCD_COLOR Color);
static LCD_COLOR _Index2Color_Pal(int Index);

/*********************************************************************
 *
 *       Static data
 */
/* Format 0 looks colours up in a physical palette: here the sixteen named colours. */
static const LCD_COLOR _aPhysColor[] = {
    GUI_BLACK,       GUI_WHITE,      GUI_RED,     GUI_GREEN,     GUI_BLUE,     GUI_CYAN,
    GUI_MAGENTA,     GUI_YELLOW,     GUI_DARKRED, GUI_DARKGREEN, GUI_DARKBLUE, GUI_DARKCYAN,
    GUI_DARKMAGENTA, GUI_DARKYELLOW, GUI_GRAY,    GUI_LIGHTGRAY,
};
static const LCD_PHYSPALETTE _PhysPal = {(int)(sizeof(_aPhysColor) / sizeof(_aPhysColor[0])),
                                         _aPhysColor};

#define COL_FORMAT_ENTRY(name)                                                                     \
  { #name, LCD_Color2Index_##name, LCD_Index2Color_##name }

static const COL_FORMAT _aFormat[] = {
    {"0 pal16", _Color2Index_Pal, _Index2Color_Pal},
    COL_FORMAT_ENTRY(1),
    COL_FORMAT_ENTRY(2),
    COL_FORMAT_ENTRY(4),
    COL_FORMAT_ENTRY(111),
    COL_FORMAT_ENTRY(222),
    COL_FORMAT_ENTRY(233),
    COL_FORMAT_ENTRY(323),
    COL_FORMAT_ENTRY(332),
    COL_FORMAT_ENTRY(444_12),
    COL_FORMAT_ENTRY(444_12_1),
    COL_FORMAT_ENTRY(444_16),
    COL_FORMAT_ENTRY(555),
    COL_FORMAT_ENTRY(556),
    COL_FORMAT_ENTRY(565),
    COL_FORMAT_ENTRY(655),
    COL_FORMAT_ENTRY(8666),
    COL_FORMAT_ENTRY(8666_1),
    COL_FORMAT_ENTRY(M111),
    COL_FORMAT_ENTRY(M222),
    COL_FORMAT_ENTRY(M233),
    COL_FORMAT_ENTRY(M323),
    COL_FORMAT_ENTRY(M332),
    COL_FORMAT_ENTRY(M444_12),
    COL_FORMAT_ENTRY(M444_16),
    COL_FORMAT_ENTRY(M555),
    COL_FORMAT_ENTRY(M556),
    COL_FORMAT_ENTRY(M565),
    COL_FORMAT_ENTRY(M655),
};

/*********************************************************************
 *
 *       Public data
 */
extern const DEMO_SCREEN DEMO_ScreenColours = {"colours", "Colour formats (29)", _Show, 0, 0};

/*********************************************************************
 *
 *       Static functions
 */
static void _Show(int Mode) {
  (void)Mode;
  GUI_SetFont(&GUI_Font6x8);
  GUI_SetColor(DEMO_COLOR_LABEL);
  for (unsigned i = 0; i < sizeof(_aFormat) / sizeof(_aFormat[0]); i++) {
    int x = (int)(i / COL_NUM_ROWS) * COL_COLUMN_XSIZE + 4;
    int y = DEMO_CONTENT_Y0 + (int)(i % COL_NUM_ROWS) * COL_ROW_YSIZE + 2;
    GUI_DispStringAt(_aFormat[i].pName, x, y + (COL_STRIP_YSIZE - 8) / 2);
    _DrawStrip(&_aFormat[i], x + COL_LABEL_XSIZE, y);
  }
}

/* One format at a time, pixel column by pixel column: the strip is what that format
 * keeps of each colour, shown on this display. */
static void _DrawStrip(const COL_FORMAT* pFormat, int x0, int y0) {
  const int yGrey = y0 + COL_STRIP_YSIZE / 2 + 1;
  for (int i = 0; i < COL_STRIP_XSIZE; i++) {
    U32 Grey = (U32)(i * 255 / (COL_STRIP_XSIZE - 1));
    LCD_COLOR aIn[2] = {_Hue(i, COL_STRIP_XSIZE), Grey | Grey << 8 | Grey << 16};
    for (int j = 0; j < 2; j++) {
      LCD_COLOR Out = pFormat->pfIndex2Color((int)pFormat->pfColor2Index(aIn[j]));
      GUI_SetColor(Out);
      if (j == 0) {
        GUI_FillRect(x0 + i, y0, x0 + i, yGrey - 1);
      } else {
        GUI_FillRect(x0 + i, yGrey, x0 + i, y0 + COL_STRIP_YSIZE - 1);
      }
    }
  }
  GUI_SetColor(DEMO_COLOR_LABEL);
}

/* Red, yellow, green, cyan, blue, magenta and back to red, in integer steps. */
static LCD_COLOR _Hue(int i, int n) {
  int h = i * 6 * 256 / n; /* 0 .. 6 * 256 */
  int Sector = h / 256;
  U32 f = (U32)(h % 256);
  U32 r = 0, g = 0, b = 0;
  switch (Sector) {
  case 0:
    r = 255, g = f;
    break;
  case 1:
    r = 255 - f, g = 255;
    break;
  case 2:
    g = 255, b = f;
    break;
  case 3:
    g = 255 - f, b = 255;
    break;
  case 4:
    r = f, b = 255;
    break;
  default:
    r = 255, b = 255 - f;
    break;
  }
  return r | g << 8 | b << 16;
}

static unsigned _Color2Index_Pal(LCD_COLOR Color) {
  return LCD_Color2Index_0(Color, &_PhysPal);
}

static LCD_COLOR _Index2Color_Pal(int Index) {
  return LCD_Index2Color_0(Index, &_PhysPal);
}
