/*
 * WIDGET_Type.cpp: what the widget types share — their look, the check that a handle is a
 * widget of one type, the notifications to the parent, the way a press becomes a click,
 * and the frame around their painting.
 *
 * A widget type is known by its callback: the button's windows are the windows whose
 * callback is the button's. That costs no byte per widget, and a handle of another kind
 * (a plain window, a widget of another type, a deleted one) is refused by every call.
 *
 * RAM: the default look, 12 bytes on the Cortex-M3 (16 on a 64-bit host).
 */

#include "GUI_Private.h"
#include "WIDGET.h"

#include <stddef.h>

#if GUI_WINSUPPORT

/*********************************************************************
 *
 *       Defines
 */
#define WIDGET_DEFAULT_BKCOLOR GUI_BLACK
#define WIDGET_DEFAULT_TEXTCOLOR GUI_WHITE

/*********************************************************************
 *
 *       Types
 */
static_assert(sizeof(WIDGET_LOOK) == (sizeof(void*) == 4 ? 12 : 16), "the RAM the head gives");

/*********************************************************************
 *
 *       Static data
 */
static WIDGET_LOOK _DefaultLook = {WIDGET_DEFAULT_BKCOLOR, WIDGET_DEFAULT_TEXTCOLOR, &GUI_Font6x8};

/*********************************************************************
 *
 *       Public functions
 */
void WIDGET_SetDefaultBkColor(GUI_COLOR Color) {
  GUI_LOCK();
  _DefaultLook.BkColor = Color;
  GUI_UNLOCK();
}

void WIDGET_SetDefaultTextColor(GUI_COLOR Color) {
  GUI_LOCK();
  _DefaultLook.TextColor = Color;
  GUI_UNLOCK();
}

void WIDGET_SetDefaultFont(const GUI_FONT* pFont) {
  GUI_LOCK();
  if (pFont) {
    _DefaultLook.pFont = pFont;
  }
  GUI_UNLOCK();
}

WIDGET* WIDGET__GetObj(WM_HWIN hObj, WM_CALLBACK* cb) {
  WM_Obj* pWin = WM__GetObj(hObj);
  if (!pWin || pWin->cb != cb) {
    return 0;
  }
  return reinterpret_cast<WIDGET*>(pWin);
}

/* The look is set before the callback is: the widget hears of nothing until it is whole. */
WM_HWIN WIDGET__Create(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U16 Style,
                       WM_CALLBACK* cb, int Id, int NumBytes) {
  GUI_LOCK();
  int NumExtra = NumBytes - static_cast<int>(sizeof(WIDGET));
  WM_HWIN hObj = WIDGET_CreateAsChild(x0, y0, xSize, ySize, hParent, Style, 0, Id, NumExtra);
  if (hObj) {
    *WIDGET__GetLook(hObj) = _DefaultLook;
    WM_SetCallback(hObj, cb);
  }
  GUI_UNLOCK();
  return hObj;
}

WIDGET_LOOK* WIDGET__GetLook(WM_HWIN hObj) {
  return reinterpret_cast<WIDGET_LOOK*>(WIDGET_H2P(hObj) + 1);
}

/* The parent may delete the widget; the critical handle tells. */
int WIDGET__NotifyParent(WM_HWIN hObj, int Notification) {
  WM_HWIN hParent = WM_GetParent(hObj);
  if (!hParent) {
    return 1;
  }
  WM_CRITICAL_HANDLE CH = {0, hObj};
  WM__AddCriticalHandle(&CH);
  WM_MESSAGE Msg = {};
  Msg.MsgId = WM_NOTIFY_PARENT;
  Msg.hWinSrc = hObj;
  Msg.Data.v = Notification;
  WM_SendMessage(hParent, &Msg);
  WM__RemoveCriticalHandle(&CH);
  return CH.hWin != 0;
}

int WIDGET__TrackPress(const WM_MESSAGE* pMsg) {
  const GUI_PID_STATE* pState = static_cast<const GUI_PID_STATE*>(pMsg->Data.p);
  WIDGET* pObj = WIDGET_H2P(pMsg->hWin);
  int WasPressed = (pObj->State & WIDGET_STATE_PRESSED) != 0;
  int IsPressed = pState && pState->Pressed;
  if (IsPressed == WasPressed) {
    return 0;
  }
  pObj->State = static_cast<U16>(pObj->State ^ WIDGET_STATE_PRESSED);
  return IsPressed ? WM_NOTIFICATION_CLICKED
         : pState  ? WM_NOTIFICATION_RELEASED
                   : WM_NOTIFICATION_MOVED_OUT;
}

int WIDGET__HandleEnable(const WM_MESSAGE* pMsg) {
  if (pMsg->MsgId != WM_SET_ENABLE) {
    return 0;
  }
  WM_HWIN hObj = pMsg->hWin;
  WIDGET* pObj = WIDGET_H2P(hObj);
  WM_InvalidateWindow(hObj);
  if (!pMsg->Data.v && (pObj->State & WIDGET_STATE_PRESSED)) {
    pObj->State = static_cast<U16>(pObj->State & ~WIDGET_STATE_PRESSED);
    if (WM_HasCaptured(hObj)) {
      WM_ReleaseCapture();
    }
    WIDGET__NotifyParent(hObj, WM_NOTIFICATION_MOVED_OUT);
  }
  return 1;
}

int WIDGET__PaintFrame(WM_HWIN hObj, GUI_RECT* pInside) {
  const WIDGET* pObj = WIDGET_H2P(hObj);
  const WIDGET_LOOK* pLook = WIDGET__GetLook(hObj);
  int Pressed = (pObj->State & WIDGET_STATE_PRESSED) != 0;
  GUI_SetFont(pLook->pFont);
  GUI_SetTextMode(GUI_TM_TRANS);
  GUI_SetPenSize(1);
  GUI_SetBkColor(pLook->BkColor);
  GUI_Clear();
  if (Pressed) {
    pObj->pEffect->pfDrawDown();
  } else {
    pObj->pEffect->pfDrawUp();
  }
  pObj->pEffect->pfGetRect(pInside);
  return Pressed;
}

#endif /* GUI_WINSUPPORT */
