/*
 * WidgetsScene: the panel of WidgetsScene.h. The slider drives the progress bar through
 * the panel, a label names the last notification, and the graph's ring has wrapped before
 * the touches start. Each step is painted before the next, as the application's loop
 * paints (WM_Exec).
 */

#include "WidgetsScene.h"

#include "BUTTON.h"
#include "CHECKBOX.h"
#include "Fonts/GUI_FontDejaVuSans13.h"
#include "GRAPH.h"
#include "GUI.h"
#include "PROGBAR.h"
#include "SLIDER.h"
#include "TEXT.h"

/*********************************************************************
 *
 *       Defines
 */
#define SCENE_XSIZE 320
#define SCENE_YSIZE 240
#define SCENE_COLOR_BK 0x402010u
#define SCENE_NUM_SERIES 3
#define SCENE_NUM_POINTS 60
#define SCENE_NUM_ADDED 75 /* more than the graph holds: the oldest 15 are gone */
#define SCENE_GRAPH_RANGE 100

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  int x, y;
  U8 Pressed;
  U8 OffSlider; /* the pointer is off the slider that it holds */
} SCENE_STEP;

typedef struct {
  WM_HWIN hButton, hCheckbox, hSlider, hProgbar, hLast;
  WIDGETS_SCENE_RESULT* pResult;
} SCENE;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _Create(WM_HWIN hPanel);
static void _FillGraph(GRAPH_Handle hGraph);
static int _Triangle(int i, int Period);
static void _cbPanel(WM_MESSAGE* pMsg);
static const char* _GetName(int Notification);

/*********************************************************************
 *
 *       Static data
 */
/* Screen coordinates; the widgets' places are those of _Create. */
static const SCENE_STEP _aStep[] = {
    {4, 236, 0, 0},                                       /* a known start: released */
    {60, 44, 1, 0},   {62, 45, 1, 0},   {62, 45, 0, 0},   /* button: click 1 */
    {60, 44, 1, 0},   {200, 200, 1, 0}, {200, 200, 0, 0}, /* slid off: no click */
    {40, 40, 1, 0},   {40, 40, 0, 0},                     /* click 2 */
    {137, 44, 1, 0},  {137, 44, 0, 0},                    /* check box: on */
    {137, 44, 1, 0},  {137, 44, 0, 0},                    /* off */
    {137, 44, 1, 0},  {137, 44, 0, 0},                    /* on */
    {137, 44, 1, 0},  {300, 10, 1, 0},  {300, 10, 0, 0},  /* slid off: stays on */
    {15, 82, 1, 0},                                       /* slider: the knob at 0 */
    {120, 82, 1, 0},                                      /* 53 */
    {0, 160, 1, 1},                                       /* off it, left and below: 0 */
    {315, 230, 1, 1},                                     /* off it, right and below: 100 */
    {315, 230, 0, 0},                                     /* let go there: stays 100 */
};

static SCENE _Scene;

/*********************************************************************
 *
 *       Public functions
 */
void WidgetsScene_Play(WIDGETS_SCENE_RESULT* pResult) {
  WIDGETS_SCENE_RESULT Zero = {0, 0, 0, 0, 0, 0};
  *pResult = Zero;
  _Scene.pResult = pResult;
  WM_HWIN hPanel = WM_CreateWindow(0, 0, SCENE_XSIZE, SCENE_YSIZE, WM_CF_SHOW, _cbPanel, 0);
  WIDGET_SetDefaultBkColor(SCENE_COLOR_BK);
  WIDGET_SetDefaultFont(&GUI_FontDejaVuSans13);
  _Create(hPanel);
  WM_Exec();
  for (unsigned i = 0; i < sizeof(_aStep) / sizeof(_aStep[0]); i++) {
    GUI_PID_STATE State = {_aStep[i].x, _aStep[i].y, _aStep[i].Pressed};
    GUI_PID_StoreState(&State);
    WM_HandlePID();
    WM_Exec();
    if (_aStep[i].OffSlider) {
      pResult->CapturedOffSide = WM_HasCaptured(_Scene.hSlider);
    }
  }
  pResult->Checked = CHECKBOX_IsChecked(_Scene.hCheckbox);
  pResult->SliderValue = SLIDER_GetValue(_Scene.hSlider);
  WM_DeleteWindow(hPanel); /* and the widgets on it */
  WIDGET_SetDefaultBkColor(GUI_BLACK);
  WIDGET_SetDefaultFont(&GUI_Font6x8);
}

/*********************************************************************
 *
 *       Static functions
 */
static void _Create(WM_HWIN h) {
  TEXT_CreateAsChild(10, 6, 300, 16, h, 0, WM_CF_SHOW, "Widgets, driven by touch",
                     GUI_TA_LEFT | GUI_TA_VCENTER);
  _Scene.hButton = BUTTON_CreateAsChild(10, 30, 100, 28, h, 1, WM_CF_SHOW, "Press me");
  _Scene.hCheckbox = CHECKBOX_CreateAsChild(130, 34, 120, 20, h, 2, WM_CF_SHOW, "Option");
  _Scene.hSlider = SLIDER_CreateAsChild(10, 72, 210, 20, h, 3, WM_CF_SHOW);
  _Scene.hProgbar = PROGBAR_CreateAsChild(230, 72, 80, 20, h, 4, WM_CF_SHOW);
  _Scene.hLast = TEXT_CreateAsChild(10, 100, 300, 16, h, 5, WM_CF_SHOW, "", GUI_TA_LEFT);
  GRAPH_Handle hGraph =
      GRAPH_CreateAsChild(10, 124, 300, 100, h, 6, WM_CF_SHOW, SCENE_NUM_SERIES, SCENE_NUM_POINTS);
  GRAPH_SetRange(hGraph, -SCENE_GRAPH_RANGE, SCENE_GRAPH_RANGE);
  _FillGraph(hGraph);
}

/* Three waves of different periods and heights, so the lines cross. */
static void _FillGraph(GRAPH_Handle hGraph) {
  for (int i = 0; i < SCENE_NUM_ADDED; i++) {
    I16 aValue[SCENE_NUM_SERIES] = {
        static_cast<I16>(_Triangle(i, 20)),
        static_cast<I16>(_Triangle(i + 7, 34) / 2),
        static_cast<I16>(_Triangle(i, 75) * 3 / 4),
    };
    GRAPH_AddValues(hGraph, aValue);
  }
}

/* -SCENE_GRAPH_RANGE up to SCENE_GRAPH_RANGE and back within Period steps. */
static int _Triangle(int i, int Period) {
  int Phase = i % Period;
  int Half = Period / 2;
  int Up = Phase < Half ? Phase : Period - Phase;
  return -SCENE_GRAPH_RANGE + 2 * SCENE_GRAPH_RANGE * Up / Half;
}

static void _cbPanel(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId == WM_PAINT) {
    GUI_SetBkColor(SCENE_COLOR_BK);
    GUI_Clear();
    return;
  }
  if (pMsg->MsgId != WM_NOTIFY_PARENT) {
    return;
  }
  WM_HWIN hSrc = pMsg->hWinSrc;
  int Notification = pMsg->Data.v;
  WIDGETS_SCENE_RESULT* pResult = _Scene.pResult;
  TEXT_SetText(_Scene.hLast, _GetName(Notification));
  if (hSrc == _Scene.hButton && Notification == WM_NOTIFICATION_RELEASED) {
    pResult->NumClicks++;
  } else if (hSrc == _Scene.hCheckbox && Notification == WM_NOTIFICATION_VALUE_CHANGED) {
    pResult->NumToggles++;
  } else if (hSrc == _Scene.hSlider && Notification == WM_NOTIFICATION_VALUE_CHANGED) {
    pResult->NumSliderMoves++;
    PROGBAR_SetValue(_Scene.hProgbar, SLIDER_GetValue(hSrc));
  }
}

static const char* _GetName(int Notification) {
  switch (Notification) {
  case WM_NOTIFICATION_CLICKED:
    return "Last: clicked";
  case WM_NOTIFICATION_RELEASED:
    return "Last: released";
  case WM_NOTIFICATION_MOVED_OUT:
    return "Last: moved out";
  default:
    return "Last: value changed";
  }
}
