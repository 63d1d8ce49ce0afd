/*
 * WM_Exec.cpp: painting what is invalid, window by window in drawing order.
 *
 * A window's paint is clipped to its invalid rectangle through the visible-parts search
 * (WM__SetPaintRect), not through the user clipping rectangle: callbacks set that one
 * themselves (text in a rectangle does), and the paint must stay inside its area anyway.
 *
 * Callbacks may delete windows, the one being painted too; the walk then starts again
 * from the desktop, and a mark on every window painted in this pass keeps it from
 * painting one twice, so a pass ends after at most one paint per window.
 */

#include "GUI_Private.h"
#include "WM.h"

#if GUI_WINSUPPORT

/*********************************************************************
 *
 *       Static prototypes
 */
static int _Paint(WM_HWIN hWin, const GUI_CONTEXT* pCaller);
static int _PaintsItself(WM_HWIN hWin, const WM_Obj* pWin);
static int _HasVisiblePart(void);
static void _SendPaint(WM_HWIN hWin, const GUI_RECT* pRect);
static void _ClearMarks(void);
static void _RestoreContext(const GUI_CONTEXT* pCaller);

/*********************************************************************
 *
 *       Static data
 */
static GUI_COLOR _DesktopColor = GUI_INVALID_COLOR;
static int _IsExecuting; /* a WM_Exec is walking the windows */

/*********************************************************************
 *
 *       Public functions
 */
int WM_Exec(void) {
  int NumPainted = 0;
  GUI_LOCK();
  GUI_DEBUG_ASSERT(WM__GetIVRDepth() == 0 && "WM_Exec inside a visible-parts loop");
  if (!_IsExecuting && WM__GetNumInvalid()) {
    _IsExecuting = 1;
    GUI_CONTEXT Caller = GUI_Context;
    WM_CRITICAL_HANDLE CH = {nullptr, 0};
    WM__AddCriticalHandle(&CH);
    _ClearMarks();
    WM_HWIN h = WM_GetDesktopWindow();
    while (h) {
      WM_Obj* pWin = WM_H2P(h);
      if (pWin->Status & WM_SF_PAINTED) {
        h = WM__GetNextInZOrder(h);
        continue;
      }
      pWin->Status |= WM_SF_PAINTED;
      CH.hWin = h;
      NumPainted += _Paint(h, &Caller);
      h = CH.hWin ? WM__GetNextInZOrder(h) : WM_GetDesktopWindow();
    }
    WM__RemoveCriticalHandle(&CH);
    _RestoreContext(&Caller);
    _IsExecuting = 0;
  }
  GUI_UNLOCK();
  return NumPainted != 0;
}

void WM_Update(WM_HWIN hWin) {
  GUI_LOCK();
  GUI_DEBUG_ASSERT(WM__GetIVRDepth() == 0 && "WM_Update inside a visible-parts loop");
  if (WM__GetObj(hWin)) {
    GUI_CONTEXT Caller = GUI_Context;
    _Paint(hWin, &Caller);
    _RestoreContext(&Caller);
  }
  GUI_UNLOCK();
}

GUI_COLOR WM_SetDesktopColor(GUI_COLOR Color) {
  GUI_LOCK();
  GUI_COLOR Prev = _DesktopColor;
  _DesktopColor = Color;
  WM_InvalidateWindow(WM_GetDesktopWindow());
  GUI_UNLOCK();
  return Prev;
}

/*********************************************************************
 *
 *       Static functions
 */
/* The window becomes valid before its callback runs, so that what the callback (or
 * anything it calls) invalidates is kept for the next paint. 1 when it was painted. */
static int _Paint(WM_HWIN hWin, const GUI_CONTEXT* pCaller) {
  WM_Obj* pWin = WM_H2P(hWin);
  if (!(pWin->Status & WM_SF_INVALID)) {
    return 0;
  }
  WM__Validate(pWin);
  if (!_PaintsItself(hWin, pWin)) {
    return 0;
  }
  GUI_RECT Rect = pWin->InvalidRect;
  GUI_Context = *pCaller;
  GUI_Context.WM__pUserClipRect = nullptr;
#if GUI_SUPPORT_MEMDEV
  GUI_MEMDEV_Select(0);
#endif
  WM_SelectWindow(hWin);
  const GUI_RECT* pPrevPaintRect = WM__SetPaintRect(&Rect);
  int r = _HasVisiblePart();
  if (r) {
    if (pWin->cb) {
      _SendPaint(hWin, &Rect);
    } else {
      GUI_SetBkColor(_DesktopColor);
      GUI_Clear();
    }
  }
  WM__SetPaintRect(pPrevPaintRect);
  return r;
}

/* A window without a callback has nothing to draw; the desktop has its colour. */
static int _PaintsItself(WM_HWIN hWin, const WM_Obj* pWin) {
  if (pWin->cb) {
    return 1;
  }
  return hWin == WM_GetDesktopWindow() && _DesktopColor != GUI_INVALID_COLOR;
}

/* Of the active window, within the paint rectangle. */
static int _HasVisiblePart(void) {
  if (!WM__InitIVRSearch(nullptr)) {
    return 0;
  }
  while (WM__GetNextIVR()) {
  }
  return 1;
}

static void _SendPaint(WM_HWIN hWin, const GUI_RECT* pRect) {
  GUI_RECT Rect = *pRect;
  Rect.x0 = static_cast<I16>(Rect.x0 - GUI_Context.xOff);
  Rect.x1 = static_cast<I16>(Rect.x1 - GUI_Context.xOff);
  Rect.y0 = static_cast<I16>(Rect.y0 - GUI_Context.yOff);
  Rect.y1 = static_cast<I16>(Rect.y1 - GUI_Context.yOff);
  WM_MESSAGE Msg = {};
  Msg.MsgId = WM_PAINT;
  Msg.Data.p = &Rect;
  WM__SendMessage(hWin, &Msg);
}

static void _ClearMarks(void) {
  for (WM_HWIN h = WM_GetDesktopWindow(); h; h = WM__GetNextInZOrder(h)) {
    WM_H2P(h)->Status &= static_cast<U16>(~WM_SF_PAINTED);
  }
}

/* The caller's window may have moved or gone while the callbacks ran. */
static void _RestoreContext(const GUI_CONTEXT* pCaller) {
  GUI_Context = *pCaller;
  WM_SelectWindow(WM__GetObj(pCaller->hAWin) ? pCaller->hAWin : 0);
}

#endif /* GUI_WINSUPPORT */
