/*
 * WMTouch.cpp: pointer input to window messages. Each call compares the device's state
 * with the one dispatched last; only a change sends anything.
 *
 * Callbacks run in the middle of a dispatch and may delete any window, the one being
 * told included. Every handle that is used after a message went out is therefore held
 * in a registered critical handle, which the window manager clears on deletion, and is
 * read again before the next send.
 */

#include "GUI_Private.h"
#include "WM.h"

#if GUI_WINSUPPORT && GUI_SUPPORT_TOUCH

/*********************************************************************
 *
 *       Static prototypes
 */
static int _IsSameState(const GUI_PID_STATE* pA, const GUI_PID_STATE* pB);
static int _Dispatch(WM_CRITICAL_HANDLE* pCHWin, const GUI_PID_STATE* pStateNew);
static void _SendStateChanged(WM_HWIN hWin, const GUI_PID_STATE* pStateNew, U8 StatePrev);
static void _TellLastWindow(WM_HWIN hWin, const GUI_PID_STATE* pStateNew);
static void _TellWindow(WM_CRITICAL_HANDLE* pCHWin, const GUI_PID_STATE* pStateNew);

/*********************************************************************
 *
 *       Public data
 */
WM_CRITICAL_HANDLE WM__CHWinLast;

/*********************************************************************
 *
 *       Public functions
 */
int WM_HandlePID(void) {
  int r = 0;
  GUI_PID_STATE StateNew;
  GUI_PID_GetState(&StateNew);
  GUI_LOCK();
  /* Registered here rather than at start-up: nothing sets it before the first dispatch,
   * and registering again is harmless. */
  WM__AddCriticalHandle(&WM__CHWinLast);
  WM_CRITICAL_HANDLE CHWin = {nullptr, 0};
  WM__AddCriticalHandle(&CHWin);
  if (!_IsSameState(&StateNew, &WM_PID__StateLast)) {
    GUI_CURSOR_SetPosition(StateNew.x, StateNew.y);
    CHWin.hWin = WM__hCapture ? WM__hCapture : WM_Screen2hWin(StateNew.x, StateNew.y);
    if (WM__IsInModalArea(CHWin.hWin)) {
      r = _Dispatch(&CHWin, &StateNew);
    }
    WM_PID__StateLast = StateNew;
  }
  WM__RemoveCriticalHandle(&CHWin);
  GUI_UNLOCK();
  return r;
}

int WM__IsInModalArea(WM_HWIN hWin) {
  WM_HWIN hModal = WM__CHWinModal.hWin;
  if (hModal == 0 || WM__IsAncestor(hWin, hModal)) {
    return 1;
  }
  return hWin == hModal;
}

void WM__SendPIDMessage(WM_HWIN hWin, WM_MESSAGE* pMsg) {
  WM_MESSAGE Msg = *pMsg;
  WM__SendMessageIfEnabled(hWin, &Msg);
  Msg.hWinSrc = hWin;
  Msg.MsgId = WM_TOUCH_CHILD;
  /* Stops once a callback has deleted the window whose parent would be next. */
  for (WM_HWIN h = hWin; WM_IsWindow(h);) {
    h = WM_GetParent(h);
    if (h) {
      Msg.Data.p = pMsg;
      WM__SendMessageIfEnabled(h, &Msg);
    }
  }
}

/* Data.p is const for the receivers; the state itself is the caller's own storage. */
void WM__SendTouchMessage(WM_HWIN hWin, WM_MESSAGE* pMsg) {
  const WM_Obj* pWin = WM__GetObj(hWin);
  if (pWin == nullptr) {
    return;
  }
  GUI_PID_STATE* pState = static_cast<GUI_PID_STATE*>(const_cast<void*>(pMsg->Data.p));
  if (pState) {
    pState->x -= pWin->Rect.x0;
    pState->y -= pWin->Rect.y0;
  }
  WM__SendPIDMessage(hWin, pMsg);
}

/*********************************************************************
 *
 *       Static functions
 */
static int _IsSameState(const GUI_PID_STATE* pA, const GUI_PID_STATE* pB) {
  return pA->x == pB->x && pA->y == pB->y && pA->Pressed == pB->Pressed;
}

/* pCHWin names the window under the pointer or the capturing one, inside the modal area;
 * 1 when a touch message was due. */
static int _Dispatch(WM_CRITICAL_HANDLE* pCHWin, const GUI_PID_STATE* pStateNew) {
  U8 PressedLast = WM_PID__StateLast.Pressed;
  if (pStateNew->Pressed != PressedLast && pCHWin->hWin) {
    _SendStateChanged(pCHWin->hWin, pStateNew, PressedLast);
  }
  if (!PressedLast && !pStateNew->Pressed) {
    return 0;
  }
  _TellLastWindow(pCHWin->hWin, pStateNew);
  if (pCHWin->hWin) {
    _TellWindow(pCHWin, pStateNew);
  }
  return 1;
}

static void _SendStateChanged(WM_HWIN hWin, const GUI_PID_STATE* pStateNew, U8 StatePrev) {
  const WM_Obj* pWin = WM_H2P(hWin);
  WM_PID_STATE_CHANGED_INFO Info;
  Info.x = pStateNew->x - pWin->Rect.x0;
  Info.y = pStateNew->y - pWin->Rect.y0;
  Info.State = pStateNew->Pressed;
  Info.StatePrev = StatePrev;
  WM_MESSAGE Msg = {};
  Msg.MsgId = WM_PID_STATE_CHANGED;
  Msg.Data.p = &Info;
  WM__SendMessageIfEnabled(hWin, &Msg);
}

/* The window touched last learns that the pointer left it while pressed (no state), or
 * was released elsewhere (its last position, released). */
static void _TellLastWindow(WM_HWIN hWin, const GUI_PID_STATE* pStateNew) {
  WM_HWIN hWinLast = WM__CHWinLast.hWin;
  if (hWinLast == 0 || hWinLast == hWin) {
    return;
  }
  GUI_PID_STATE StateLeft = {WM_PID__StateLast.x, WM_PID__StateLast.y, 0};
  WM_MESSAGE Msg = {};
  Msg.MsgId = WM_TOUCH;
  Msg.Data.p = pStateNew->Pressed ? nullptr : &StateLeft;
  WM__SendTouchMessage(hWinLast, &Msg);
  WM__CHWinLast.hWin = 0;
}

static void _TellWindow(WM_CRITICAL_HANDLE* pCHWin, const GUI_PID_STATE* pStateNew) {
  GUI_PID_STATE State = *pStateNew;
  if (State.Pressed) {
    WM__CHWinLast.hWin = pCHWin->hWin;
  } else {
    if (WM__CaptureReleaseAuto) {
      WM_ReleaseCapture();
    }
    WM__CHWinLast.hWin = 0;
  }
  WM_MESSAGE Msg = {};
  Msg.MsgId = WM_TOUCH;
  Msg.Data.p = &State;
  /* Read again: the capturing window may have deleted itself on losing the capture. */
  WM__SendTouchMessage(pCHWin->hWin, &Msg);
}

#endif /* GUI_WINSUPPORT && GUI_SUPPORT_TOUCH */
