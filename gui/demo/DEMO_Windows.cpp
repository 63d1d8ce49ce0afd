/*
 * DEMO_Windows: the widgets on the touch screen. "Count" counts its clicks; the check box
 * shows and hides the graph; the slider captures the pointer when pressed, so it follows a
 * finger that slides off it, and drives the progress bar and the graph, which draws the
 * slider's history beside a fixed wave; "Dialog..." opens a modal window, and while it is
 * open every touch outside it is ignored, the "Next" button included, until its "OK"
 * closes it. A label at the bottom names the last thing a widget told the panel.
 *
 * The widgets sit on a panel window that hears their notifications. Every window here
 * draws itself when the window manager repaints it (WM_PAINT): a widget when it changes,
 * the panel (its background and its caption) and the dialog when they are new or when a
 * window that covered part of them has gone or been hidden.
 *
 * The fixed script presses, drags and releases through GUI_PID_StoreState, WM_HandlePID
 * and WM_Exec, as a touch driver and the application's loop would, and ends with the
 * dialog open after a click on "Count" that the dialog kept from it.
 */

#include "DEMO_Private.h"

#include "BUTTON.h"
#include "CHECKBOX.h"
#include "Fonts/GUI_FontDejaVuSans13.h"
#include "GRAPH.h"
#include "PROGBAR.h"
#include "SLIDER.h"
#include "TEXT.h"

/*********************************************************************
 *
 *       Defines
 */
#define WIN_PANEL_YSIZE (DEMO_YSIZE - DEMO_CONTENT_Y0)
#define WIN_MARGIN 12
#define WIN_GAP 8 /* between neighbours in a row */
#define WIN_BUTTON_XSIZE 96
#define WIN_BUTTON_YSIZE 24
#define WIN_ROW0 10 /* the rows of the panel, from its top */
#define WIN_ROW1 42
#define WIN_ROW2 82
#define WIN_ROW3 116
#define WIN_COUNT_XSIZE 90
#define WIN_CHECKBOX_XSIZE 150
#define WIN_CHECKBOX_YSIZE 20
#define WIN_SLIDER_XSIZE 200
#define WIN_GRAPH_YSIZE 64
#define WIN_GRAPH_POINTS 40
#define WIN_WAVE_PERIOD 16
#define WIN_WAVE_LOW 20 /* the wave runs from here up by its height, within 0 to 100 */
#define WIN_WAVE_HEIGHT 60
#define WIN_STATUS_X0 6
#define WIN_STATUS_YSIZE 18
#define WIN_DIALOG_X0 150
#define WIN_DIALOG_Y0 62
#define WIN_DIALOG_XSIZE 160
#define WIN_DIALOG_YSIZE 80
#define WIN_OK_XSIZE 60
#define WIN_DIALOG_PAD 8 /* from the dialog's edges to its texts */
#define WIN_DIALOG_TITLE_YSIZE 18
#define WIN_DIALOG_TEXT_Y0 24
#define WIN_DIALOG_TEXT_YSIZE 20
#define WIN_COUNT_TEXT "Clicks: "
#define WIN_COUNT_DIGITS 3

#define WIN_COLOR_DIALOG 0x605030u
#define WIN_COLOR_FRAME GUI_WHITE

/*********************************************************************
 *
 *       Types
 */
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
static void _CreateWidgets(void);
static void _SetCount(int NumClicks);
static void _AddGraphPoint(int SliderValue);
static void _OpenDialog(void);
static void _CloseDialog(void);
static void _cbPanel(WM_MESSAGE* pMsg);
static void _cbDialog(WM_MESSAGE* pMsg);
static void _OnNotify(WM_HWIN hSrc, int Notification);
static void _PaintPanel(void);
static void _PaintDialog(void);
static const char* _GetNotificationText(int Notification);

/*********************************************************************
 *
 *       Static data
 */
static WM_HWIN _hPanel;
static WM_HWIN _hCount;
static WM_HWIN _hCountText;
static WM_HWIN _hDialogButton;
static WM_HWIN _hShowGraph;
static WM_HWIN _hSlider;
static WM_HWIN _hProgbar;
static WM_HWIN _hGraph;
static WM_HWIN _hStatus;
static WM_HWIN _hDialog;
static int _NumClicks;
static int _NumPoints;
static char _acCount[sizeof(WIN_COUNT_TEXT) + WIN_COUNT_DIGITS];

/* In screen coordinates, as a touch driver reports them. */
static const WIN_STEP _aScript[] = {
    {4, 4, 0},                                   /* a known start: released */
    {60, 44, 1},   {60, 44, 0},                  /* "Count": one click */
    {60, 44, 1},   {200, 90, 1},  {200, 90, 0},  /* slid off: no click */
    {40, 40, 1},   {40, 40, 0},                  /* two */
    {20, 74, 1},   {20, 74, 0},                  /* the check box hides the graph */
    {20, 74, 1},   {20, 74, 0},                  /* ... and shows it again */
    {17, 116, 1},  {90, 116, 1},  {150, 230, 1}, /* the knob, dragged off the slider */
    {132, 200, 1}, {132, 200, 0},                /* ... and let go below it */
    {250, 40, 1},  {250, 40, 0},                 /* "Dialog..." */
    {60, 44, 1},   {60, 44, 0},                  /* "Count" again: the dialog keeps it */
};

/*********************************************************************
 *
 *       Public data
 */
extern const DEMO_SCREEN DEMO_ScreenWindows = {"windows", "Widgets and touch", _Show, _Run, _End};

/*********************************************************************
 *
 *       Static functions
 */
static void _Show(int Mode) {
  (void)Mode;
  _NumClicks = 0;
  _NumPoints = 0;
  _hDialog = 0;
  _hPanel =
      WM_CreateWindow(0, DEMO_CONTENT_Y0, DEMO_XSIZE, WIN_PANEL_YSIZE, WM_CF_SHOW, _cbPanel, 0);
  WIDGET_SetDefaultBkColor(DEMO_COLOR_BK);
  WIDGET_SetDefaultTextColor(DEMO_COLOR_VALUE);
  WIDGET_SetDefaultFont(&GUI_FontDejaVuSans13);
  _CreateWidgets();
  WIDGET_SetDefaultBkColor(GUI_BLACK);
  WIDGET_SetDefaultTextColor(GUI_WHITE);
  WIDGET_SetDefaultFont(&GUI_Font6x8);
}

static void _Run(void) {
  for (unsigned i = 0; i < sizeof(_aScript) / sizeof(_aScript[0]); i++) {
    GUI_PID_STATE State = {_aScript[i].x, _aScript[i].y, (U8)_aScript[i].Pressed};
    GUI_PID_StoreState(&State);
    WM_HandlePID();
    WM_Exec();
  }
}

static void _End(void) {
  _CloseDialog();
  WM_DeleteWindow(_hPanel); /* and the widgets on it */
  _hPanel = 0;
}

/* Panel coordinates. The graph starts with a wave that the slider's values then push out. */
static void _CreateWidgets(void) {
  _hCount = BUTTON_CreateAsChild(WIN_MARGIN, WIN_ROW0, WIN_BUTTON_XSIZE, WIN_BUTTON_YSIZE, _hPanel,
                                 0, WM_CF_SHOW, "Count");
  _hCountText = TEXT_CreateAsChild(WIN_MARGIN + WIN_BUTTON_XSIZE + WIN_GAP, WIN_ROW0,
                                   WIN_COUNT_XSIZE, WIN_BUTTON_YSIZE, _hPanel, 0, WM_CF_SHOW,
                                   _acCount, GUI_TA_LEFT | GUI_TA_VCENTER);
  _SetCount(0);
  _hDialogButton =
      BUTTON_CreateAsChild(DEMO_XSIZE - WIN_BUTTON_XSIZE - WIN_MARGIN, WIN_ROW0, WIN_BUTTON_XSIZE,
                           WIN_BUTTON_YSIZE, _hPanel, 0, WM_CF_SHOW, "Dialog...");
  _hShowGraph = CHECKBOX_CreateAsChild(WIN_MARGIN, WIN_ROW1, WIN_CHECKBOX_XSIZE, WIN_CHECKBOX_YSIZE,
                                       _hPanel, 0, WM_CF_SHOW, "Show the graph");
  CHECKBOX_SetState(_hShowGraph, 1);
  _hSlider = SLIDER_CreateAsChild(WIN_MARGIN, WIN_ROW2, WIN_SLIDER_XSIZE, WIN_BUTTON_YSIZE, _hPanel,
                                  0, WM_CF_SHOW);
  int xBar = WIN_MARGIN + WIN_SLIDER_XSIZE + WIN_GAP;
  _hProgbar = PROGBAR_CreateAsChild(xBar, WIN_ROW2, DEMO_XSIZE - WIN_MARGIN - xBar,
                                    WIN_BUTTON_YSIZE, _hPanel, 0, WM_CF_SHOW);
  _hGraph = GRAPH_CreateAsChild(WIN_MARGIN, WIN_ROW3, DEMO_XSIZE - 2 * WIN_MARGIN, WIN_GRAPH_YSIZE,
                                _hPanel, 0, WM_CF_SHOW, 2, WIN_GRAPH_POINTS);
  for (int i = 0; i < WIN_GRAPH_POINTS; i++) {
    _AddGraphPoint(0);
  }
  _hStatus = TEXT_CreateAsChild(WIN_STATUS_X0, WIN_PANEL_YSIZE - WIN_STATUS_YSIZE,
                                DEMO_XSIZE - 2 * WIN_STATUS_X0, WIN_STATUS_YSIZE, _hPanel, 0,
                                WM_CF_SHOW, "Last: touch a widget", GUI_TA_LEFT | GUI_TA_VCENTER);
}

static void _SetCount(int NumClicks) {
  char* p = _acCount;
  for (const char* s = WIN_COUNT_TEXT; *s; s++) {
    *p++ = *s;
  }
  GUI_AddDec(NumClicks, WIN_COUNT_DIGITS, &p);
  TEXT_SetText(_hCountText, _acCount);
}

/* Series 0: the slider's value; series 1: a triangle wave that moves on with every point. */
static void _AddGraphPoint(int SliderValue) {
  int Phase = _NumPoints++ % WIN_WAVE_PERIOD;
  int Up = Phase < WIN_WAVE_PERIOD / 2 ? Phase : WIN_WAVE_PERIOD - Phase;
  I16 aValue[2] = {(I16)SliderValue,
                   (I16)(WIN_WAVE_LOW + Up * WIN_WAVE_HEIGHT / (WIN_WAVE_PERIOD / 2))};
  GRAPH_AddValues(_hGraph, aValue);
}

static void _OpenDialog(void) {
  if (_hDialog) {
    return;
  }
  _hDialog = WM_CreateWindow(WIN_DIALOG_X0, WIN_DIALOG_Y0, WIN_DIALOG_XSIZE, WIN_DIALOG_YSIZE,
                             WM_CF_SHOW, _cbDialog, 0);
  WIDGET_SetDefaultBkColor(WIN_COLOR_DIALOG);
  WIDGET_SetDefaultFont(&GUI_FontDejaVuSans13);
  TEXT_CreateAsChild(WIN_DIALOG_PAD, WIN_DIALOG_PAD / 2, WIN_DIALOG_XSIZE - 2 * WIN_DIALOG_PAD,
                     WIN_DIALOG_TITLE_YSIZE, _hDialog, 0, WM_CF_SHOW, "Modal window", GUI_TA_LEFT);
  WIDGET_SetDefaultFont(&GUI_Font6x8);
  TEXT_CreateAsChild(WIN_DIALOG_PAD, WIN_DIALOG_TEXT_Y0, WIN_DIALOG_XSIZE - 2 * WIN_DIALOG_PAD,
                     WIN_DIALOG_TEXT_YSIZE, _hDialog, 0, WM_CF_SHOW,
                     "Touches outside it are ignored.", GUI_TA_LEFT);
  WIDGET_SetDefaultBkColor(GUI_BLACK);
  WIDGET_SetDefaultFont(&GUI_FontDejaVuSans13);
  BUTTON_CreateAsChild(WIN_DIALOG_XSIZE - WIN_OK_XSIZE - WIN_DIALOG_PAD - 2,
                       WIN_DIALOG_YSIZE - WIN_BUTTON_YSIZE - 6, WIN_OK_XSIZE, WIN_BUTTON_YSIZE,
                       _hDialog, 0, WM_CF_SHOW, "OK");
  WIDGET_SetDefaultFont(&GUI_Font6x8);
  WM_MakeModal(_hDialog);
}

static void _CloseDialog(void) {
  if (!_hDialog) {
    return;
  }
  WM_MakeModal(0);
  WM_DeleteWindow(_hDialog); /* and its children */
  _hDialog = 0;
}

static void _cbPanel(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId == WM_PAINT) {
    _PaintPanel();
  } else if (pMsg->MsgId == WM_NOTIFY_PARENT) {
    _OnNotify(pMsg->hWinSrc, pMsg->Data.v);
  }
}

static void _cbDialog(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId == WM_PAINT) {
    _PaintDialog();
  } else if (pMsg->MsgId == WM_NOTIFY_PARENT && pMsg->Data.v == WM_NOTIFICATION_RELEASED) {
    _CloseDialog();
  }
}

static void _OnNotify(WM_HWIN hSrc, int Notification) {
  if (Notification == WM_NOTIFICATION_RELEASED && hSrc == _hCount) {
    _SetCount(++_NumClicks);
  } else if (Notification == WM_NOTIFICATION_RELEASED && hSrc == _hDialogButton) {
    _OpenDialog();
  } else if (Notification == WM_NOTIFICATION_VALUE_CHANGED && hSrc == _hShowGraph) {
    if (CHECKBOX_IsChecked(hSrc)) {
      WM_ShowWindow(_hGraph);
    } else {
      WM_HideWindow(_hGraph);
    }
  } else if (Notification == WM_NOTIFICATION_VALUE_CHANGED && hSrc == _hSlider) {
    PROGBAR_SetValue(_hProgbar, SLIDER_GetValue(hSrc));
    _AddGraphPoint(SLIDER_GetValue(hSrc));
  }
  TEXT_SetText(_hStatus, _GetNotificationText(Notification));
}

/* The panel's background and the caption above the slider. */
static void _PaintPanel(void) {
  GUI_SetBkColor(DEMO_COLOR_BK);
  GUI_Clear();
  GUI_SetFont(&GUI_Font6x8);
  GUI_SetColor(DEMO_COLOR_LABEL);
  GUI_DispStringAt("The slider captures the pointer:", WIN_MARGIN, WIN_ROW2 - 12);
}

static void _PaintDialog(void) {
  GUI_SetColor(WIN_COLOR_FRAME);
  GUI_DrawRect(0, 0, WIN_DIALOG_XSIZE - 1, WIN_DIALOG_YSIZE - 1);
  GUI_SetColor(WIN_COLOR_DIALOG);
  GUI_FillRect(1, 1, WIN_DIALOG_XSIZE - 2, WIN_DIALOG_YSIZE - 2);
}

static const char* _GetNotificationText(int Notification) {
  switch (Notification) {
  case WM_NOTIFICATION_CLICKED:
    return "Last: pressed";
  case WM_NOTIFICATION_RELEASED:
    return "Last: clicked";
  case WM_NOTIFICATION_MOVED_OUT:
    return "Last: slid off while pressed";
  default:
    return "Last: value changed";
  }
}
