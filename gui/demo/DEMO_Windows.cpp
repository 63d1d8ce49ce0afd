/*
 * DEMO_Windows: windows that react to the touch screen. Two overlapping windows light up
 * while pressed and count their releases; the slider captures the pointer when its knob
 * is pressed, so it follows a finger that slides off it; "Dialog..." opens a modal window,
 * and while it is open every touch outside it is ignored, the "Next" button included,
 * until its "OK" closes it.
 *
 * The window manager does not repaint: whatever changes is drawn at once by the callback
 * that saw it, and closing the dialog draws the whole screen again.
 *
 * The fixed script presses, drags and releases through GUI_PID_StoreState and
 * WM_HandlePID, as a touch driver and the application's loop would, and ends with the
 * dialog open after a touch on window A that the dialog kept from A.
 */

#include "DEMO_Private.h"

#include "Fonts/GUI_FontDejaVuSans13.h"

/*********************************************************************
 *
 *       Defines
 */
#define WIN_NUM_PADS 2
#define WIN_PAD_XSIZE 110
#define WIN_PAD_YSIZE 50
#define WIN_SLIDER_X0 12
#define WIN_SLIDER_Y0 150
#define WIN_SLIDER_XSIZE 200
#define WIN_SLIDER_YSIZE 30
#define WIN_KNOB_XSIZE 12
#define WIN_SLIDER_MAX 100
#define WIN_BUTTON_XSIZE 96
#define WIN_BUTTON_YSIZE 24
#define WIN_DIALOG_X0 150
#define WIN_DIALOG_Y0 62
#define WIN_DIALOG_XSIZE 160
#define WIN_DIALOG_YSIZE 80
#define WIN_STATUS_Y (DEMO_YSIZE - 18)

#define WIN_COLOR_FRAME GUI_WHITE
#define WIN_COLOR_SLIDER 0x404040u
#define WIN_COLOR_DIALOG 0x605030u

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  const char* pName;
  int x0, y0;
  GUI_COLOR Color;
  WM_HWIN hWin;
  int Pressed;
  int NumReleases;
} WIN_PAD;

typedef struct {
  int x, y, Pressed;
} WIN_STEP;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _Show(int Mode);
static void _Run(void);
static void _End(void);
static void _DrawAll(void);
static void _DrawStatus(const char* pWhat, const char* pName);
static void _DrawFrame(WM_HWIN hWin, GUI_COLOR Face);
static void _DrawPad(const WIN_PAD* pPad);
static void _DrawSlider(void);
static void _DrawButton(WM_HWIN hWin, const char* pText, int Pressed);
static void _DrawDialog(void);
static void _OpenDialog(void);
static void _CloseDialog(void);
static int _IsRelease(const WM_MESSAGE* pMsg);
static void _cbPad(WM_MESSAGE* pMsg);
static void _cbSlider(WM_MESSAGE* pMsg);
static void _cbDialogButton(WM_MESSAGE* pMsg);
static void _cbOk(WM_MESSAGE* pMsg);

/*********************************************************************
 *
 *       Static data
 */
static WIN_PAD _aPad[WIN_NUM_PADS] = {
    {"A", 12, DEMO_CONTENT_Y0 + 10, 0x904020u, 0, 0, 0},
    {"B", 90, DEMO_CONTENT_Y0 + 44, 0x207030u, 0, 0, 0},
};

static WM_HWIN _hSlider;
static WM_HWIN _hDialogButton;
static WM_HWIN _hDialog;
static WM_HWIN _hOk;
static int _SliderValue;

/* In screen coordinates, as a touch driver reports them. */
static const WIN_STEP _aScript[] = {
    {4, 4, 0},                                   /* a known start: released */
    {40, 50, 1},   {40, 50, 0},                  /* A: press and release */
    {100, 75, 1},  {100, 75, 0},                 /* B, where it covers A */
    {20, 165, 1},  {90, 165, 1},  {150, 230, 1}, /* the knob, dragged off the slider */
    {132, 120, 1}, {132, 120, 0},                /* ... and let go above it */
    {250, 40, 1},  {250, 40, 0},                 /* "Dialog..." */
    {40, 50, 1},   {40, 50, 0},                  /* A again: the dialog keeps it */
};

/*********************************************************************
 *
 *       Public data
 */
extern const DEMO_SCREEN DEMO_ScreenWindows = {"windows", "Windows and touch", _Show, _Run, _End};

/*********************************************************************
 *
 *       Static functions
 */
static void _Show(int Mode) {
  (void)Mode;
  for (int i = 0; i < WIN_NUM_PADS; i++) {
    WIN_PAD* pPad = &_aPad[i];
    pPad->Pressed = 0;
    pPad->NumReleases = 0;
    pPad->hWin =
        WM_CreateWindow(pPad->x0, pPad->y0, WIN_PAD_XSIZE, WIN_PAD_YSIZE, WM_CF_SHOW, _cbPad, 0);
  }
  _SliderValue = 0;
  _hSlider = WM_CreateWindow(WIN_SLIDER_X0, WIN_SLIDER_Y0, WIN_SLIDER_XSIZE, WIN_SLIDER_YSIZE,
                             WM_CF_SHOW, _cbSlider, 0);
  _hDialogButton =
      WM_CreateWindow(DEMO_XSIZE - WIN_BUTTON_XSIZE - 12, DEMO_CONTENT_Y0 + 10, WIN_BUTTON_XSIZE,
                      WIN_BUTTON_YSIZE, WM_CF_SHOW, _cbDialogButton, 0);
  _hDialog = 0;
  _hOk = 0;
  _DrawAll();
  _DrawStatus("touch a window", "");
}

static void _Run(void) {
  for (unsigned i = 0; i < sizeof(_aScript) / sizeof(_aScript[0]); i++) {
    GUI_PID_STATE State = {_aScript[i].x, _aScript[i].y, (U8)_aScript[i].Pressed};
    GUI_PID_StoreState(&State);
    WM_HandlePID();
  }
}

static void _End(void) {
  _CloseDialog();
  for (int i = 0; i < WIN_NUM_PADS; i++) {
    WM_DeleteWindow(_aPad[i].hWin);
    _aPad[i].hWin = 0;
  }
  WM_DeleteWindow(_hSlider);
  WM_DeleteWindow(_hDialogButton);
  _hSlider = 0;
  _hDialogButton = 0;
}

static void _DrawAll(void) {
  WM_HWIN hPrev = WM_SelectWindow(0);
  GUI_SetBkColor(DEMO_COLOR_BK);
  GUI_ClearRect(0, DEMO_CONTENT_Y0, DEMO_XSIZE - 1, WIN_STATUS_Y - 1);
  GUI_SetFont(&GUI_Font6x8);
  GUI_SetColor(DEMO_COLOR_LABEL);
  GUI_DispStringAt("The slider captures the pointer:", WIN_SLIDER_X0, WIN_SLIDER_Y0 - 12);
  WM_SelectWindow(hPrev);
  for (int i = 0; i < WIN_NUM_PADS; i++) {
    _DrawPad(&_aPad[i]);
  }
  _DrawSlider();
  _DrawButton(_hDialogButton, "Dialog...", 0);
  if (_hDialog) {
    _DrawDialog();
  }
}

static void _DrawStatus(const char* pWhat, const char* pName) {
  WM_HWIN hPrev = WM_SelectWindow(0);
  GUI_SetFont(&GUI_FontDejaVuSans13);
  GUI_SetTextMode(GUI_TM_NORMAL);
  GUI_SetColor(DEMO_COLOR_VALUE);
  GUI_SetBkColor(DEMO_COLOR_BK);
  GUI_DispStringAt("Last: ", 6, WIN_STATUS_Y);
  GUI_DispString(pName);
  GUI_DispString(pWhat);
  GUI_DispCEOL();
  WM_SelectWindow(hPrev);
}

/* Fills the whole window with Face inside a one-pixel frame; leaves it selected. */
static void _DrawFrame(WM_HWIN hWin, GUI_COLOR Face) {
  WM_SelectWindow(hWin);
  int x1 = WM_GetWindowSizeX(hWin) - 1;
  int y1 = WM_GetWindowSizeY(hWin) - 1;
  GUI_SetColor(WIN_COLOR_FRAME);
  GUI_FillRect(0, 0, x1, 0);
  GUI_FillRect(0, y1, x1, y1);
  GUI_FillRect(0, 0, 0, y1);
  GUI_FillRect(x1, 0, x1, y1);
  GUI_SetColor(Face);
  GUI_FillRect(1, 1, x1 - 1, y1 - 1);
  GUI_SetBkColor(Face);
  GUI_SetTextMode(GUI_TM_NORMAL);
}

static void _DrawPad(const WIN_PAD* pPad) {
  WM_HWIN hPrev = WM_SelectWindow(0);
  _DrawFrame(pPad->hWin, pPad->Pressed ? GUI_LIGHTGRAY : pPad->Color);
  GUI_SetColor(pPad->Pressed ? GUI_BLACK : GUI_WHITE);
  GUI_SetFont(&GUI_FontDejaVuSans13);
  GUI_DispStringAt("Window ", 8, 3);
  GUI_DispString(pPad->pName);
  GUI_SetFont(&GUI_Font6x8);
  GUI_DispStringAt(pPad->Pressed ? "pressed" : "released", 8, 24);
  GUI_DispStringAt("releases ", 8, 36);
  GUI_DispDecMin(pPad->NumReleases);
  WM_SelectWindow(hPrev);
}

static void _DrawSlider(void) {
  WM_HWIN hPrev = WM_SelectWindow(0);
  _DrawFrame(_hSlider, WIN_COLOR_SLIDER);
  int Range = WIN_SLIDER_XSIZE - 2 - WIN_KNOB_XSIZE;
  int x = 1 + _SliderValue * Range / WIN_SLIDER_MAX;
  GUI_SetColor(GUI_GRAY);
  GUI_FillRect(4, WIN_SLIDER_YSIZE / 2 - 1, WIN_SLIDER_XSIZE - 5, WIN_SLIDER_YSIZE / 2);
  GUI_SetColor(WM_HasCaptured(_hSlider) ? GUI_YELLOW : GUI_LIGHTGRAY);
  GUI_FillRect(x, 1, x + WIN_KNOB_XSIZE - 1, WIN_SLIDER_YSIZE - 2);
  WM_SelectWindow(0);
  GUI_SetFont(&GUI_Font6x8);
  GUI_SetColor(DEMO_COLOR_VALUE);
  GUI_SetBkColor(DEMO_COLOR_BK);
  GUI_GotoXY(WIN_SLIDER_X0 + WIN_SLIDER_XSIZE + 8, WIN_SLIDER_Y0 + 11);
  GUI_DispDecSpace(_SliderValue, 3);
  GUI_DispString(WM_HasCaptured(_hSlider) ? " captured" : "         ");
  WM_SelectWindow(hPrev);
}

static void _DrawButton(WM_HWIN hWin, const char* pText, int Pressed) {
  WM_HWIN hPrev = WM_SelectWindow(0);
  _DrawFrame(hWin, Pressed ? GUI_DARKGRAY : GUI_LIGHTGRAY);
  GUI_SetFont(&GUI_FontDejaVuSans13);
  GUI_SetColor(Pressed ? GUI_WHITE : GUI_BLACK);
  GUI_DispStringAt(pText, (WM_GetWindowSizeX(hWin) - GUI_GetStringDistX(pText)) / 2,
                   (WM_GetWindowSizeY(hWin) - GUI_GetFontDistY()) / 2);
  WM_SelectWindow(hPrev);
}

static void _DrawDialog(void) {
  WM_HWIN hPrev = WM_SelectWindow(0);
  _DrawFrame(_hDialog, WIN_COLOR_DIALOG);
  GUI_SetColor(GUI_WHITE);
  GUI_SetFont(&GUI_FontDejaVuSans13);
  GUI_DispStringAt("Modal window", 8, 4);
  GUI_SetFont(&GUI_Font6x8);
  GUI_DispStringAt("Touches outside it", 8, 24);
  GUI_DispStringAt("are ignored.", 8, 34);
  WM_SelectWindow(hPrev);
  _DrawButton(_hOk, "OK", 0);
}

static void _OpenDialog(void) {
  if (_hDialog) {
    return;
  }
  _hDialog = WM_CreateWindow(WIN_DIALOG_X0, WIN_DIALOG_Y0, WIN_DIALOG_XSIZE, WIN_DIALOG_YSIZE,
                             WM_CF_SHOW, 0, 0);
  _hOk = WM_CreateWindowAsChild(WIN_DIALOG_XSIZE - 70, WIN_DIALOG_YSIZE - 30, 60, 24, _hDialog,
                                WM_CF_SHOW, _cbOk, 0);
  WM_MakeModal(_hDialog);
  _DrawDialog();
}

static void _CloseDialog(void) {
  if (!_hDialog) {
    return;
  }
  WM_MakeModal(0);
  WM_DeleteWindow(_hDialog); /* and its OK button */
  _hDialog = 0;
  _hOk = 0;
}

/* The pointer released over this window (or, captured, anywhere). */
static int _IsRelease(const WM_MESSAGE* pMsg) {
  const GUI_PID_STATE* pState = (const GUI_PID_STATE*)pMsg->Data.p;
  return pMsg->MsgId == WM_TOUCH && pState && !pState->Pressed;
}

static void _cbPad(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId != WM_TOUCH) {
    return;
  }
  for (int i = 0; i < WIN_NUM_PADS; i++) {
    WIN_PAD* pPad = &_aPad[i];
    if (pPad->hWin != pMsg->hWin) {
      continue;
    }
    const GUI_PID_STATE* pState = (const GUI_PID_STATE*)pMsg->Data.p;
    if (_IsRelease(pMsg)) {
      pPad->NumReleases++;
      _DrawStatus(" released", pPad->pName);
    } else if (pState == 0) {
      _DrawStatus(" left while pressed", pPad->pName);
    } else if (!pPad->Pressed) {
      _DrawStatus(" pressed", pPad->pName);
    }
    pPad->Pressed = pState && pState->Pressed;
    _DrawPad(pPad);
  }
}

/* Pressing the knob captures the pointer; the capture ends by itself on release. */
static void _cbSlider(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId == WM_PID_STATE_CHANGED) {
    const WM_PID_STATE_CHANGED_INFO* pInfo = (const WM_PID_STATE_CHANGED_INFO*)pMsg->Data.p;
    int Knob = 1 + _SliderValue * (WIN_SLIDER_XSIZE - 2 - WIN_KNOB_XSIZE) / WIN_SLIDER_MAX;
    if (pInfo->State && pInfo->x >= Knob && pInfo->x < Knob + WIN_KNOB_XSIZE) {
      WM_SetCapture(pMsg->hWin, 1);
      _DrawStatus(" captured the pointer", "Slider");
    }
    return;
  }
  if (pMsg->MsgId == WM_CAPTURE_RELEASED) {
    _DrawStatus(" let the pointer go", "Slider");
    _DrawSlider();
    return;
  }
  const GUI_PID_STATE* pState = (const GUI_PID_STATE*)pMsg->Data.p;
  if (pMsg->MsgId != WM_TOUCH || !pState || !WM_HasCaptured(pMsg->hWin)) {
    return;
  }
  int Range = WIN_SLIDER_XSIZE - 2 - WIN_KNOB_XSIZE;
  int v = (pState->x - 1 - WIN_KNOB_XSIZE / 2) * WIN_SLIDER_MAX / Range;
  _SliderValue = v < 0 ? 0 : v > WIN_SLIDER_MAX ? WIN_SLIDER_MAX : v;
  _DrawSlider();
}

static void _cbDialogButton(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId != WM_TOUCH) {
    return;
  }
  const GUI_PID_STATE* pState = (const GUI_PID_STATE*)pMsg->Data.p;
  _DrawButton(pMsg->hWin, "Dialog...", pState && pState->Pressed);
  if (_IsRelease(pMsg)) {
    _OpenDialog();
    _DrawStatus(" opened the modal window", "Dialog...");
  }
}

static void _cbOk(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId != WM_TOUCH) {
    return;
  }
  const GUI_PID_STATE* pState = (const GUI_PID_STATE*)pMsg->Data.p;
  if (_IsRelease(pMsg)) {
    _CloseDialog();
    _DrawAll();
    _DrawStatus(" closed the modal window", "OK");
  } else {
    _DrawButton(pMsg->hWin, "OK", pState && pState->Pressed);
  }
}
