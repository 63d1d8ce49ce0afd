/*
 * DEMO_Text: the font types and encodings. A monospaced font plain and magnified,
 * proportional fonts with Latin-1 text, the four text modes, line feeds with a left
 * border, double-byte (Shift-JIS) text, and the zero-free two-byte form of 16-bit codes.
 */

#include "DEMO_Private.h"

#include "Fonts/GUI_FontDejaVuSans13.h"
#include "Fonts/GUI_FontDejaVuSans16.h"

/*********************************************************************
 *
 *       Defines
 */
#define TEXT_X0 6
#define TEXT_SJIS_X 80
#define TEXT_CODES_X 110
#define TEXT_CODE_XSIZE 66
#define TEXT_NUM_CODES 3

/*********************************************************************
 *
 *       Static prototypes
 */
static void _Show(int Mode);
static void _ShowFonts(int y);
static void _ShowModes(int y);
static void _ShowEncodings(int y);

/*********************************************************************
 *
 *       Static data
 */
/* Codes whose two-byte forms show each rule: a byte code, a code with a zero low byte,
 * an ordinary one. */
static const U16 _aCode[TEXT_NUM_CODES] = {0x0041, 0x3000, 0x3042};

static GUI_FONT _Font6x8Tall;

/*********************************************************************
 *
 *       Public data
 */
extern const DEMO_SCREEN DEMO_ScreenText = {"text", "Text: fonts and encodings", _Show, 0, 0};

/*********************************************************************
 *
 *       Static functions
 */
static void _Show(int Mode) {
  (void)Mode;
  _ShowFonts(DEMO_CONTENT_Y0 + 2);
  _ShowModes(DEMO_CONTENT_Y0 + 108);
  _ShowEncodings(DEMO_CONTENT_Y0 + 146);
}

static void _ShowFonts(int y) {
  GUI_SetFont(&GUI_Font6x8);
  GUI_DispStringAt("GUI_Font6x8, monospaced: ABC abc 0123 {}", TEXT_X0, y);
  /* Magnified in height only: a monospaced font advances by its unmagnified distance. */
  _Font6x8Tall = GUI_Font6x8;
  _Font6x8Tall.YMag = 2;
  GUI_SetFont(&_Font6x8Tall);
  GUI_SetColor(GUI_LIGHTCYAN);
  GUI_DispStringAt("The same font, YMag 2", TEXT_X0, y + 12);
  GUI_SetColor(GUI_WHITE);
  GUI_SetFont(&GUI_FontDejaVuSans13);
  GUI_DispStringAt("DejaVu Sans 13, proportional: Gr\xFC\xDF"
                   "e, caf\xE9, na\xEFve",
                   TEXT_X0, y + 30);
  GUI_SetFont(&GUI_FontDejaVuSans16);
  GUI_SetColor(GUI_LIGHTGREEN);
  GUI_DispStringAt("DejaVu Sans 16: \xC5ngstr\xF6m \xB1 5 \xB0"
                   "C",
                   TEXT_X0, y + 48);
  GUI_SetColor(DEMO_COLOR_LABEL);
  GUI_SetFont(&GUI_FontDejaVuSans13);
  GUI_SetLBorder(TEXT_X0);
  GUI_DispStringAt("A line feed returns to the left border,\nhere x = 6, on the next line.",
                   TEXT_X0, y + 68);
  GUI_SetLBorder(0);
}

/* The same word in each text mode over a striped background, so the modes tell apart. */
static void _ShowModes(int y) {
  static const struct {
    const char* pName;
    int Mode;
  } aMode[] = {
      {"normal", GUI_TM_NORMAL},
      {"reverse", GUI_TM_REV},
      {"transparent", GUI_TM_TRANS},
      {"xor", GUI_TM_XOR},
  };
  for (int x = 0; x < DEMO_XSIZE; x += 8) {
    GUI_SetColor((x / 8) % 2 ? GUI_DARKGREEN : GUI_DARKRED);
    GUI_FillRect(x, y, x + 7, y + 18);
  }
  GUI_SetFont(&GUI_FontDejaVuSans13);
  GUI_SetColor(GUI_YELLOW);
  GUI_SetBkColor(GUI_DARKBLUE);
  int x = TEXT_X0;
  for (unsigned i = 0; i < sizeof(aMode) / sizeof(aMode[0]); i++) {
    GUI_SetTextMode(aMode[i].Mode);
    GUI_DispStringAt(aMode[i].pName, x, y + 1);
    x += GUI_GetStringDistX(aMode[i].pName) + 14;
  }
  GUI_SetTextMode(GUI_TM_NORMAL);
  GUI_SetBkColor(DEMO_COLOR_BK);
  GUI_SetColor(DEMO_COLOR_LABEL);
  GUI_SetFont(&GUI_Font6x8);
  GUI_SetBkColor(GUI_DARKBLUE);
  GUI_DispStringAtCEOL("Cleared to the end of the line ->", TEXT_X0, y + 22);
  GUI_SetBkColor(DEMO_COLOR_BK);
}

static void _ShowEncodings(int y) {
  GUI_SetFont(&GUI_FontDejaVuSans13);
  GUI_DispStringAt("Shift-JIS:", TEXT_X0, y + 1);
  GUI_SetFont(&DEMO_FontSJIS16);
  GUI_SetColor(GUI_WHITE);
  /* "konnichiwa" and "hiragana", two bytes a character. */
  GUI_DispStringAt(
      "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD, \x82\xD0\x82\xE7\x82\xAA\x82\xC8 (SJIS)",
      TEXT_SJIS_X, y);
  GUI_SetColor(DEMO_COLOR_LABEL);
  GUI_SetFont(&GUI_FontDejaVuSans13);
  GUI_DispStringAt("Zero-free form:", TEXT_X0, y + 24);
  GUI_SetFont(&GUI_Font6x8);
  int x = TEXT_CODES_X;
  for (int i = 0; i < TEXT_NUM_CODES; i++) {
    U8 ab[2];
    char ac[5];
    GUI_UC2DB(_aCode[i], ab);
    GUI_SetColor(DEMO_COLOR_LABEL);
    DEMO__Hex(ac, _aCode[i], 4);
    GUI_DispStringAt(ac, x, y + 24);
    GUI_DispString(" ->");
    GUI_SetColor(DEMO_COLOR_VALUE);
    DEMO__Hex(ac, ab[0], 2);
    GUI_DispStringAt(ac, x, y + 34);
    DEMO__Hex(ac, ab[1], 2);
    GUI_DispString(" ");
    GUI_DispString(ac);
    GUI_DispString(GUI_DB2UC(ab[0], ab[1]) == _aCode[i] ? " ok" : " ??");
    x += TEXT_CODE_XSIZE;
  }
  GUI_SetColor(DEMO_COLOR_LABEL);
}
