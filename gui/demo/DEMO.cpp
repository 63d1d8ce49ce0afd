/*
 * DEMO: the screen table, the frame every screen shares, the "Next" button and the live
 * loop.
 */

#include "DEMO_Private.h"

#include "DEMO_FontKana14.h"
#include "DEMO_FontKana14_AA4.h"
#include "Fonts/GUI_FontDejaVuSans13.h"
#include "Fonts/GUI_FontDejaVuSans16.h"
#include "Fonts/GUI_FontDejaVuSans16_AA4.h"

/*********************************************************************
 *
 *       Defines
 */
#define DEMO_NEXT_X0 256
#define DEMO_NEXT_Y0 2
#define DEMO_NEXT_XSIZE 60
#define DEMO_NEXT_YSIZE 16

/* Shift-JIS puts the hiragana U+3041 to U+3093 in one unbroken run of codes. */
#define DEMO_SJIS_HIRAGANA_FIRST 0x829F
#define DEMO_SJIS_HIRAGANA_LAST 0x82F1

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  GUI_FONT_PROP Ascii;
  GUI_FONT_PROP Kana;
} DEMO_SJIS_RANGES;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _MakeSJIS(GUI_FONT* pFont, DEMO_SJIS_RANGES* pRanges, const GUI_FONT* pAscii,
                      const GUI_FONT* pKana);
static void _cbNext(WM_MESSAGE* pMsg);
static void _DrawNext(int Pressed);
static void _EndScreen(void);

/*********************************************************************
 *
 *       Static data
 */
static const DEMO_SCREEN* const _apScreen[DEMO_NUM_SCREENS] = {
    &DEMO_ScreenText,    &DEMO_ScreenNumbers, &DEMO_ScreenColours, &DEMO_ScreenAntialias,
    &DEMO_ScreenBitmaps, &DEMO_ScreenWindows, &DEMO_ScreenTimers,
};

static int _Screen = -1;
static int _RequestedScreen = -1;
static WM_HWIN _hNext;

static DEMO_SJIS_RANGES _SJIS16;
static DEMO_SJIS_RANGES _SJIS16_AA4;

/*********************************************************************
 *
 *       Public data
 */
GUI_FONT DEMO_FontSJIS16;
GUI_FONT DEMO_FontSJIS16_AA4;

/*********************************************************************
 *
 *       Public functions
 */
void DEMO_Init(void) {
  _MakeSJIS(&DEMO_FontSJIS16, &_SJIS16, &GUI_FontDejaVuSans16, &DEMO_FontKana14);
  _MakeSJIS(&DEMO_FontSJIS16_AA4, &_SJIS16_AA4, &GUI_FontDejaVuSans16_AA4, &DEMO_FontKana14_AA4);
}

const char* DEMO_GetName(int Screen) {
  if (Screen < 0 || Screen >= DEMO_NUM_SCREENS) {
    return 0;
  }
  return _apScreen[Screen]->pName;
}

void DEMO_Show(int Screen, int Mode) {
  if (Screen < 0 || Screen >= DEMO_NUM_SCREENS) {
    return;
  }
  /* Held across the whole picture, so that whoever shows the frame buffer never sees a
   * half-drawn screen. */
  GUI_Lock();
  _EndScreen();
  _Screen = Screen;
  DEMO__DrawFrame(_apScreen[Screen]->pTitle);
  _apScreen[Screen]->pfShow(Mode);
  _hNext = WM_CreateWindow(DEMO_NEXT_X0, DEMO_NEXT_Y0, DEMO_NEXT_XSIZE, DEMO_NEXT_YSIZE, WM_CF_SHOW,
                           _cbNext, 0);
  _DrawNext(0);
  WM_Exec(); /* the windows that draw themselves */
  GUI_Unlock();
}

int DEMO_GetScreen(void) {
  GUI_Lock();
  int Screen = _Screen;
  GUI_Unlock();
  return Screen;
}

void DEMO_Render(int Screen) {
  if (Screen < 0 || Screen >= DEMO_NUM_SCREENS) {
    return;
  }
  GUI_Lock();
  DEMO_Show(Screen, DEMO_MODE_FIXED);
  if (_apScreen[Screen]->pfRun) {
    _apScreen[Screen]->pfRun();
  }
  WM_Exec();
  GUI_Unlock();
}

int DEMO_Exec(void) {
  int r = WM_HandlePID();
  r |= GUI_TIMER_Exec();
  r |= WM_Exec();
  GUI_Lock();
  int Requested = _RequestedScreen;
  _RequestedScreen = -1;
  if (Requested >= 0) {
    DEMO_Show(Requested, DEMO_MODE_LIVE);
    r = 1;
  }
  GUI_Unlock();
  return r;
}

void DEMO_RequestScreen(int Screen) {
  if (Screen < 0 || Screen >= DEMO_NUM_SCREENS) {
    return;
  }
  GUI_Lock();
  _RequestedScreen = Screen;
  GUI_Unlock();
}

void DEMO__DrawFrame(const char* pTitle) {
  WM_SelectWindow(0);
  GUI_SetTextMode(GUI_TM_NORMAL);
  GUI_SetBkColor(DEMO_COLOR_BK);
  GUI_Clear();
  GUI_SetColor(DEMO_COLOR_TITLE);
  GUI_FillRect(0, 0, DEMO_XSIZE - 1, DEMO_TITLE_YSIZE - 1);
  GUI_SetFont(&GUI_FontDejaVuSans13);
  GUI_SetColor(GUI_WHITE);
  GUI_SetBkColor(DEMO_COLOR_TITLE);
  GUI_DispStringAt(pTitle, 6, 2);
  GUI_SetFont(&GUI_Font6x8);
  GUI_GotoXY(DEMO_NEXT_X0 - 30, 7);
  GUI_DispDecMin(_Screen + 1);
  GUI_DispString("/");
  GUI_DispDecMin(DEMO_NUM_SCREENS);
  GUI_SetColor(DEMO_COLOR_LABEL);
  GUI_SetBkColor(DEMO_COLOR_BK);
}

void DEMO__Hex(char* pOut, unsigned Value, int NumDigits) {
  for (int i = NumDigits - 1; i >= 0; i--) {
    pOut[i] = "0123456789ABCDEF"[Value & 0xFu];
    Value >>= 4;
  }
  pOut[NumDigits] = 0;
}

/*********************************************************************
 *
 *       Static functions
 */
/* A double-byte font: the ASCII glyphs of a DejaVu Sans 16 face and the hiragana of a
 * kana face of the same type, under their Shift-JIS codes. Both faces have 19 rows with
 * the baseline at 15, so their glyphs line up. */
static void _MakeSJIS(GUI_FONT* pFont, DEMO_SJIS_RANGES* pRanges, const GUI_FONT* pAscii,
                      const GUI_FONT* pKana) {
  pRanges->Kana = *pKana->p.pProp;
  pRanges->Kana.First = DEMO_SJIS_HIRAGANA_FIRST;
  pRanges->Kana.Last = DEMO_SJIS_HIRAGANA_LAST;
  pRanges->Kana.pNext = 0;
  pRanges->Ascii = *pAscii->p.pProp; /* the first range: 0x20 to 0x7E */
  pRanges->Ascii.pNext = &pRanges->Kana;
  *pFont = *pAscii;
  pFont->pafEncode = &GUI_ENC_APIList_SJIS;
  pFont->p.pProp = &pRanges->Ascii;
}

static void _EndScreen(void) {
  if (_hNext) {
    WM_DeleteWindow(_hNext);
    _hNext = 0;
  }
  if (_Screen >= 0 && _apScreen[_Screen]->pfEnd) {
    _apScreen[_Screen]->pfEnd();
  }
}

/* Pressing shows the button down; releasing it over the button moves on. */
static void _cbNext(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId != WM_TOUCH) {
    return;
  }
  const GUI_PID_STATE* pState = (const GUI_PID_STATE*)pMsg->Data.p;
  if (pState && pState->Pressed) {
    _DrawNext(1);
    return;
  }
  _DrawNext(0);
  if (pState) {
    _RequestedScreen = (_Screen + 1) % DEMO_NUM_SCREENS;
  }
}

static void _DrawNext(int Pressed) {
  WM_HWIN hPrev = WM_SelectWindow(_hNext);
  GUI_COLOR Face = Pressed ? GUI_DARKGRAY : GUI_LIGHTGRAY;
  GUI_COLOR Text = Pressed ? GUI_WHITE : GUI_BLACK;
  GUI_SetColor(Face);
  GUI_FillRect(0, 0, DEMO_NEXT_XSIZE - 1, DEMO_NEXT_YSIZE - 1);
  GUI_SetColor(Pressed ? GUI_BLACK : GUI_WHITE);
  GUI_DrawHLine(0, 0, DEMO_NEXT_XSIZE - 1);
  GUI_SetColor(GUI_GRAY);
  GUI_DrawHLine(DEMO_NEXT_YSIZE - 1, 0, DEMO_NEXT_XSIZE - 1);
  GUI_SetFont(&GUI_Font6x8);
  GUI_SetColor(Text);
  GUI_SetBkColor(Face);
  GUI_DispStringAt("Next >", (DEMO_NEXT_XSIZE - 36) / 2, (DEMO_NEXT_YSIZE - 8) / 2);
  WM_SelectWindow(hPrev);
}
