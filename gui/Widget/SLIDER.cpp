/*
 * SLIDER.cpp: the horizontal slider (SLIDER.h).
 *
 * The pointer's column becomes a value by the inverse of the knob's placement, rounded to
 * nearest, so a value set by the pointer puts the knob's centre on the pointer wherever
 * the track has a pixel for every value.
 */

#include "GUI_Private.h"
#include "SLIDER.h"

#include <stddef.h>

#if GUI_WINSUPPORT

/*********************************************************************
 *
 *       Defines
 */
#define SLIDER_DEFAULT_MAX 100

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  WIDGET Widget;
  WIDGET_LOOK Look;
  WIDGET_VALUE Value;
} SLIDER_Obj;

static_assert(offsetof(SLIDER_Obj, Look) == sizeof(WIDGET), "the look follows the widget");
static_assert(sizeof(SLIDER_Obj) == (sizeof(void*) == 4 ? 60 : 80), "the RAM SLIDER.h gives");

/*********************************************************************
 *
 *       Static prototypes
 */
static void _cbSlider(WM_MESSAGE* pMsg);
static void _OnPress(WM_HWIN hObj);
static void _OnTouch(WM_MESSAGE* pMsg);
static void _Paint(WM_HWIN hObj);
static int _GetKnobX0(const WIDGET_VALUE* pValue, const GUI_RECT* pInside);
static int _GetValueAt(const WIDGET_VALUE* pValue, const GUI_RECT* pInside, int x);
static SLIDER_Obj* _GetObj(SLIDER_Handle hObj);

/*********************************************************************
 *
 *       Public functions
 */
SLIDER_Handle SLIDER_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id,
                                   U16 Style) {
  if (xSize <= SLIDER_KNOB_XSIZE) {
    return 0;
  }
  GUI_LOCK();
  SLIDER_Handle hObj =
      WIDGET__Create(x0, y0, xSize, ySize, hParent, Style, _cbSlider, Id, sizeof(SLIDER_Obj));
  if (hObj) {
    _GetObj(hObj)->Value.Max = SLIDER_DEFAULT_MAX;
  }
  GUI_UNLOCK();
  return hObj;
}

void SLIDER_SetRange(SLIDER_Handle hObj, int Min, int Max) {
  GUI_LOCK();
  SLIDER_Obj* pObj = _GetObj(hObj);
  if (pObj && WIDGET__SetRange(&pObj->Value, Min, Max)) {
    WM_InvalidateWindow(hObj);
  }
  GUI_UNLOCK();
}

void SLIDER_SetValue(SLIDER_Handle hObj, int Value) {
  GUI_LOCK();
  SLIDER_Obj* pObj = _GetObj(hObj);
  if (pObj && WIDGET__SetValue(&pObj->Value, Value)) {
    WM_InvalidateWindow(hObj);
  }
  GUI_UNLOCK();
}

int SLIDER_GetValue(SLIDER_Handle hObj) {
  GUI_LOCK();
  const SLIDER_Obj* pObj = _GetObj(hObj);
  int Value = pObj ? pObj->Value.Value : 0;
  GUI_UNLOCK();
  return Value;
}

/*********************************************************************
 *
 *       Static functions
 */
/* The press comes as WM_PID_STATE_CHANGED before its WM_TOUCH, so the capture is in place
 * for the press's own touch message and for every one after it. */
static void _cbSlider(WM_MESSAGE* pMsg) {
  WM_HWIN hObj = pMsg->hWin;
  if (WIDGET__HandleEnable(pMsg)) {
    return;
  }
  switch (pMsg->MsgId) {
  case WM_PAINT:
    _Paint(hObj);
    break;
  case WM_PID_STATE_CHANGED:
    if (static_cast<const WM_PID_STATE_CHANGED_INFO*>(pMsg->Data.p)->State) {
      _OnPress(hObj);
    }
    break;
  case WM_TOUCH:
    _OnTouch(pMsg);
    break;
  default:
    break;
  }
}

static void _OnPress(WM_HWIN hObj) {
  SLIDER_Obj* pObj = _GetObj(hObj);
  pObj->Widget.State = static_cast<U16>(pObj->Widget.State | WIDGET_STATE_PRESSED);
  WM_SetCapture(hObj, 1);
  WM_InvalidateWindow(hObj);
  WIDGET__NotifyParent(hObj, WM_NOTIFICATION_CLICKED);
}

/* Only a press that began on the slider moves it: a pointer pressed elsewhere and slid
 * onto it, or released over it, does nothing. The parent hears of the new value, then of
 * the end of the press, and may delete the slider after either. */
static void _OnTouch(WM_MESSAGE* pMsg) {
  WM_HWIN hObj = pMsg->hWin;
  SLIDER_Obj* pObj = _GetObj(hObj);
  if (!(pObj->Widget.State & WIDGET_STATE_PRESSED)) {
    return;
  }
  const GUI_PID_STATE* pState = static_cast<const GUI_PID_STATE*>(pMsg->Data.p);
  int Changed = 0;
  if (pState) {
    GUI_RECT r;
    WIDGET_GetInsideRect(hObj, &r);
    Changed = WIDGET__SetValue(&pObj->Value, _GetValueAt(&pObj->Value, &r, pState->x));
  }
  int Ended = !pState || !pState->Pressed;
  if (Ended) {
    pObj->Widget.State = static_cast<U16>(pObj->Widget.State & ~WIDGET_STATE_PRESSED);
  }
  if (Changed || Ended) {
    WM_InvalidateWindow(hObj);
  }
  if (Changed && !WIDGET__NotifyParent(hObj, WM_NOTIFICATION_VALUE_CHANGED)) {
    return;
  }
  if (Ended) {
    WIDGET__NotifyParent(hObj, pState ? WM_NOTIFICATION_RELEASED : WM_NOTIFICATION_MOVED_OUT);
  }
}

static void _Paint(WM_HWIN hObj) {
  const SLIDER_Obj* pObj = _GetObj(hObj);
  GUI_RECT r;
  int Pressed = WIDGET__PaintFrame(hObj, &r);
  int xKnob = _GetKnobX0(&pObj->Value, &r);
  int yTrack = r.y0 + (r.y1 - r.y0 + 1 - SLIDER_TRACK_YSIZE) / 2;
  GUI_SetColor(SLIDER_COLOR_FILL);
  GUI_FillRect(r.x0, yTrack, xKnob - 1, yTrack + SLIDER_TRACK_YSIZE - 1);
  GUI_SetColor(SLIDER_COLOR_TRACK);
  GUI_FillRect(xKnob + SLIDER_KNOB_XSIZE, yTrack, r.x1, yTrack + SLIDER_TRACK_YSIZE - 1);
  GUI_SetColor(!WM_IsEnabled(hObj) ? SLIDER_COLOR_KNOB_DISABLED
               : Pressed           ? SLIDER_COLOR_KNOB_PRESSED
                                   : SLIDER_COLOR_KNOB);
  GUI_FillRoundedRect(xKnob, r.y0, xKnob + SLIDER_KNOB_XSIZE - 1, r.y1, SLIDER_KNOB_RADIUS);
  GUI_SetColor(SLIDER_COLOR_OUTLINE);
  GUI_DrawRoundedRect(xKnob, r.y0, xKnob + SLIDER_KNOB_XSIZE - 1, r.y1, SLIDER_KNOB_RADIUS);
}

static int _GetKnobX0(const WIDGET_VALUE* pValue, const GUI_RECT* pInside) {
  int Travel = pInside->x1 - pInside->x0 + 1 - SLIDER_KNOB_XSIZE;
  return pInside->x0 +
         WIDGET__DivRound((pValue->Value - pValue->Min) * Travel, pValue->Max - pValue->Min);
}

static int _GetValueAt(const WIDGET_VALUE* pValue, const GUI_RECT* pInside, int x) {
  int Travel = pInside->x1 - pInside->x0 + 1 - SLIDER_KNOB_XSIZE;
  int Offset = x - pInside->x0 - SLIDER_KNOB_XSIZE / 2;
  if (Travel <= 0 || Offset <= 0) {
    return pValue->Min;
  }
  if (Offset >= Travel) {
    return pValue->Max;
  }
  return pValue->Min + WIDGET__DivRound(Offset * (pValue->Max - pValue->Min), Travel);
}

static SLIDER_Obj* _GetObj(SLIDER_Handle hObj) {
  return reinterpret_cast<SLIDER_Obj*>(WIDGET__GetObj(hObj, _cbSlider));
}

#endif /* GUI_WINSUPPORT */
