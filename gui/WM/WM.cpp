/*
 * WM.cpp: the window tree — creating, deleting, moving, z-order, visibility, the active
 * window, messages, enabling, pointer capture and critical handles.
 *
 * Besides the tree, every window is in one list of all windows (hNextLin). A handle is a
 * window only if it is in that list: handles are memory blocks, and a stale handle may by
 * now name a timer or a memory device.
 */

#include "GUI_Private.h"
#include "LCD_Private.h"
#include "WM.h"

#if GUI_WINSUPPORT

/*********************************************************************
 *
 *       Static prototypes
 */
static WM_HWIN _Create(const GUI_RECT* pRect, WM_HWIN hParent, U16 Style, WM_CALLBACK* cb,
                       int NumExtraBytes);
static void _Delete(WM_HWIN hWin);
static void _LinkAsChild(WM_HWIN hWin, WM_Obj* pWin, int AtBottom);
static void _UnlinkFromParent(WM_HWIN hWin, const WM_Obj* pWin);
static void _UnlinkFromAll(WM_HWIN hWin, const WM_Obj* pWin);
static void _MoveTree(WM_HWIN hWin, int dx, int dy);
static void _ClearReferences(WM_HWIN hWin);
static void _SendSimple(WM_HWIN hWin, int MsgId, int v);
static void _SetEnable(WM_HWIN hWin, int OnOff);
static WM_HWIN _Screen2hWin(WM_HWIN hWin, int x, int y);
static int _Contains(const GUI_RECT* pRect, int x, int y);
static WM_HWIN _GetLink(WM_HWIN hWin, WM_HWIN WM_Obj::*pLink);

/*********************************************************************
 *
 *       Static data
 */
static WM_HWIN _hDesktop;
// Head of the list through hNextLin. New windows go in at the front, so the newest is found first;
// the order has nothing to do with z-order.
static WM_HWIN _hFirstLin;
// Head of the registered records. They are linked in place, not copied, so a record must be
// removed before its memory goes away.
static WM_CRITICAL_HANDLE* _pFirstCH;

WM_HWIN WM__hCapture;
char WM__CaptureReleaseAuto;
WM_CRITICAL_HANDLE WM__CHWinModal;
GUI_PID_STATE WM_PID__StateLast;
WM_tfPollPID* WM_pfPollPID;

/*********************************************************************
 *
 *       Public functions: start-up
 */
void WM_Init(void) {
  // A second call runs the same path as the first: the old tree is deleted, then the capture,
  // desktop, modal state and selection are set up anew.
  GUI_LOCK();
  if (_hDesktop) {
    WM_HWIN hOld = _hDesktop;
    _hDesktop = 0; /* lets _Delete take the old desktop too */
    _Delete(hOld);
  }
  WM_ReleaseCapture();
  GUI_RECT Rect;
  LCD_L0_GetRect(&Rect);
  _hDesktop = _Create(&Rect, 0, WM_CF_SHOW, nullptr, 0);
  WM__AddCriticalHandle(&WM__CHWinModal);
  // Registering leaves hWin as it was, so the modal state is ended explicitly here.
  WM__CHWinModal.hWin = 0;
  WM_SelectWindow(_hDesktop);
  GUI_UNLOCK();
}

WM_HWIN WM_GetDesktopWindow(void) {
  return _hDesktop;
}

// A pre-order walk without recursion: first child, else next sibling, else the next sibling of the
// nearest ancestor that has one. With desktop 1 holding 2 and 3, and 2 holding 4, the order is 1,
// 2, 4, 3: from 4 the loop climbs to 2 and returns its sibling 3; from 3 it climbs to the desktop,
// which has no parent, and returns 0.
WM_HWIN WM__GetNextInZOrder(WM_HWIN hWin) {
  const WM_Obj* pWin = WM_H2P(hWin);
  if (pWin->hFirstChild) {
    return pWin->hFirstChild;
  }
  while (pWin->hNext == 0) {
    if (pWin->hParent == 0) {
      return 0;
    }
    pWin = WM_H2P(pWin->hParent);
  }
  return pWin->hNext;
}

WM_Obj* WM__GetObj(WM_HWIN hWin) {
  if (hWin <= 0) {
    return nullptr;
  }
  // Compares handles and only converts those already in the list, so a stale hWin is never
  // followed. The cost grows with the number of windows, and nearly every public function pays it
  // once or more.
  for (WM_HWIN h = _hFirstLin; h; h = WM_H2P(h)->hNextLin) {
    if (h == hWin) {
      return WM_H2P(h);
    }
  }
  return nullptr;
}

/*********************************************************************
 *
 *       Public functions: creating, deleting, moving, z-order, visibility
 */
WM_HWIN WM_CreateWindowAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U16 Style,
                               WM_CALLBACK* cb, int NumExtraBytes) {
  WM_HWIN hWin = 0;
  GUI_LOCK();
  if (hParent == 0) {
    hParent = _hDesktop;
  }
  const WM_Obj* pParent = WM__GetObj(hParent);
  if (pParent && xSize > 0 && ySize > 0 && NumExtraBytes >= 0) {
    GUI_RECT Rect;
    // Parent-relative becomes absolute, and the right and bottom edges are inclusive: a parent at
    // column 100, x0 of 10 and xSize of 50 give columns 110 to 159.
    Rect.x0 = static_cast<I16>(pParent->Rect.x0 + x0);
    Rect.y0 = static_cast<I16>(pParent->Rect.y0 + y0);
    Rect.x1 = static_cast<I16>(Rect.x0 + xSize - 1);
    Rect.y1 = static_cast<I16>(Rect.y0 + ySize - 1);
    hWin = _Create(&Rect, hParent, Style, cb, NumExtraBytes);
  }
  GUI_UNLOCK();
  return hWin;
}

WM_HWIN WM_CreateWindow(int x0, int y0, int xSize, int ySize, U16 Style, WM_CALLBACK* cb,
                        int NumExtraBytes) {
  GUI_LOCK();
  const WM_Obj* pDesktop = WM__GetObj(_hDesktop);
  // The desktop's origin is taken off here because WM_CreateWindowAsChild adds it back as the
  // parent's origin. Both functions take the lock, so the lock has to allow nesting within one
  // task.
  int dx = pDesktop ? pDesktop->Rect.x0 : 0;
  int dy = pDesktop ? pDesktop->Rect.y0 : 0;
  WM_HWIN hWin =
      WM_CreateWindowAsChild(x0 - dx, y0 - dy, xSize, ySize, 0, Style, cb, NumExtraBytes);
  GUI_UNLOCK();
  return hWin;
}

void WM_DeleteWindow(WM_HWIN hWin) {
  GUI_LOCK();
  if (hWin != _hDesktop && WM__GetObj(hWin)) {
    _Delete(hWin);
  }
  GUI_UNLOCK();
}

void WM_MoveWindow(WM_HWIN hWin, int dx, int dy) {
  GUI_LOCK();
  if (WM__GetObj(hWin) && (dx || dy)) {
    // The order matters: the area below is invalidated while Rect still holds the old place, and
    // the tree only after Rect holds the new one.
    WM__InvalidateBelow(hWin);
    _MoveTree(hWin, dx, dy);
    WM__InvalidateTree(hWin, nullptr);
    // The drawing origin in the context is a copy of the window's corner, so selecting the window
    // again makes it follow the move.
    if (hWin == GUI_Context.hAWin) {
      WM_SelectWindow(hWin);
    }
    _SendSimple(hWin, WM_MOVE, 0);
  }
  GUI_UNLOCK();
}

void WM_MoveTo(WM_HWIN hWin, int x, int y) {
  GUI_LOCK();
  const WM_Obj* pWin = WM__GetObj(hWin);
  if (pWin) {
    const WM_Obj* pParent = WM__GetObj(pWin->hParent);
    int x0 = pParent ? pParent->Rect.x0 : 0;
    int y0 = pParent ? pParent->Rect.y0 : 0;
    // Turns the wanted position into a distance: with the parent at column 20, x of 5 and the
    // window now at 40, dx is 20 + 5 - 40 = -15. A window already in place gives 0, 0, and
    // WM_MoveWindow then neither repaints nor sends WM_MOVE.
    WM_MoveWindow(hWin, x0 + x - pWin->Rect.x0, y0 + y - pWin->Rect.y0);
  }
  GUI_UNLOCK();
}

void WM_SetSize(WM_HWIN hWin, int xSize, int ySize) {
  GUI_LOCK();
  xSize = xSize < 1 ? 1 : xSize;
  ySize = ySize < 1 ? 1 : ySize;
  WM_Obj* pWin = WM__GetObj(hWin);
  /* What it no longer covers is repainted below it, all of it where it is now. */
  if (pWin &&
      (pWin->Rect.x1 - pWin->Rect.x0 + 1 != xSize || pWin->Rect.y1 - pWin->Rect.y0 + 1 != ySize)) {
    // Has to run before Rect changes, since it works from the rectangle the window still has.
    // Children keep their own rectangles; whatever then sticks out is merely invisible.
    WM__InvalidateBelow(hWin);
    pWin->Rect.x1 = static_cast<I16>(pWin->Rect.x0 + xSize - 1);
    pWin->Rect.y1 = static_cast<I16>(pWin->Rect.y0 + ySize - 1);
    WM__InvalidateTree(hWin, nullptr);
    _SendSimple(hWin, WM_SIZE, 0);
  }
  GUI_UNLOCK();
}

void WM_ResizeWindow(WM_HWIN hWin, int dx, int dy) {
  GUI_LOCK();
  const WM_Obj* pWin = WM__GetObj(hWin);
  if (pWin) {
    // The current size plus the change; a result below 1, such as width 100 with dx of -100, is
    // raised to 1 by WM_SetSize.
    WM_SetSize(hWin, pWin->Rect.x1 - pWin->Rect.x0 + 1 + dx,
               pWin->Rect.y1 - pWin->Rect.y0 + 1 + dy);
  }
  GUI_UNLOCK();
}

/* What it covered of its siblings stays covered; what they covered of it shows now. */
void WM_BringToTop(WM_HWIN hWin) {
  GUI_LOCK();
  WM_Obj* pWin = WM__GetObj(hWin);
  // The desktop has no siblings, and a window without hNext is already the topmost, so both are
  // left alone without a repaint.
  if (pWin && pWin->hParent && pWin->hNext) {
    _UnlinkFromParent(hWin, pWin);
    _LinkAsChild(hWin, pWin, 0);
    WM__InvalidateTree(hWin, nullptr);
  }
  GUI_UNLOCK();
}

/* The siblings it passes on its way down show where it covered them. */
void WM_BringToBottom(WM_HWIN hWin) {
  GUI_LOCK();
  WM_Obj* pWin = WM__GetObj(hWin);
  if (pWin && pWin->hParent) {
    // Remembers where the window stood, as linking it again overwrites hNext. With siblings 1, 2,
    // 3 from bottom to top, sending 2 down gives 2, 1, 3 and hNextOld is 3, so the loop visits
    // just 1, the one sibling that was passed. A window already at the bottom makes the loop end
    // at once.
    WM_HWIN hNextOld = pWin->hNext;
    _UnlinkFromParent(hWin, pWin);
    _LinkAsChild(hWin, pWin, 1);
    for (WM_HWIN h = pWin->hNext; h != hNextOld; h = WM_H2P(h)->hNext) {
      WM__InvalidateTree(h, &pWin->Rect);
    }
  }
  GUI_UNLOCK();
}

void WM_ShowWindow(WM_HWIN hWin) {
  GUI_LOCK();
  WM_Obj* pWin = WM__GetObj(hWin);
  if (pWin && !(pWin->Status & WM_SF_ISVIS)) {
    pWin->Status |= WM_SF_ISVIS;
    WM__InvalidateTree(hWin, nullptr);
  }
  GUI_UNLOCK();
}

void WM_HideWindow(WM_HWIN hWin) {
  GUI_LOCK();
  WM_Obj* pWin = WM__GetObj(hWin);
  if (pWin && (pWin->Status & WM_SF_ISVIS)) {
    // Must come before the flag is cleared: WM__InvalidateBelow acts only for a window that is on
    // the screen.
    WM__InvalidateBelow(hWin);
    pWin->Status &= static_cast<U16>(~WM_SF_ISVIS);
  }
  GUI_UNLOCK();
}

int WM_IsVisible(WM_HWIN hWin) {
  GUI_LOCK();
  const WM_Obj* pWin = WM__GetObj(hWin);
  int r = pWin && (pWin->Status & WM_SF_ISVIS);
  GUI_UNLOCK();
  return r;
}

WM_CALLBACK* WM_SetCallback(WM_HWIN hWin, WM_CALLBACK* cb) {
  WM_CALLBACK* cbPrev = nullptr;
  GUI_LOCK();
  WM_Obj* pWin = WM__GetObj(hWin);
  if (pWin) {
    cbPrev = pWin->cb;
    // Only the pointer is exchanged: the new callback gets no WM_CREATE and nothing is
    // invalidated.
    pWin->cb = cb;
  }
  GUI_UNLOCK();
  return cbPrev;
}

/*********************************************************************
 *
 *       Public functions: tree queries
 */
int WM_IsWindow(WM_HWIN hWin) {
  GUI_LOCK();
  int r = WM__GetObj(hWin) != nullptr;
  GUI_UNLOCK();
  return r;
}

WM_HWIN WM_GetParent(WM_HWIN hWin) {
  return _GetLink(hWin, &WM_Obj::hParent);
}

WM_HWIN WM_GetFirstChild(WM_HWIN hWin) {
  return _GetLink(hWin, &WM_Obj::hFirstChild);
}

WM_HWIN WM_GetNextSibling(WM_HWIN hWin) {
  return _GetLink(hWin, &WM_Obj::hNext);
}

// Takes no lock, so the caller must hold it. hWin is checked against the window list, while
// hParent is only compared, so a stale one gives 0.
int WM__IsAncestor(WM_HWIN hWin, WM_HWIN hParent) {
  if (hWin == 0 || hParent == 0) {
    return 0;
  }
  for (const WM_Obj* pWin = WM__GetObj(hWin); pWin && pWin->hParent; pWin = WM_H2P(pWin->hParent)) {
    if (pWin->hParent == hParent) {
      return 1;
    }
  }
  return 0;
}

WM_HWIN WM_Screen2hWin(int x, int y) {
  GUI_LOCK();
  WM_HWIN hWin = _Screen2hWin(_hDesktop, x, y);
  GUI_UNLOCK();
  return hWin;
}

/*********************************************************************
 *
 *       Public functions: geometry
 */
void WM_GetWindowRectEx(WM_HWIN hWin, GUI_RECT* pRect) {
  GUI_LOCK();
  const WM_Obj* pWin = WM__GetObj(hWin);
  // With a handle that names no window *pRect keeps its old contents, so a caller that is unsure
  // should set it beforehand.
  if (pWin) {
    *pRect = pWin->Rect;
  }
  GUI_UNLOCK();
}

void WM_GetClientRectEx(WM_HWIN hWin, GUI_RECT* pRect) {
  GUI_LOCK();
  const WM_Obj* pWin = WM__GetObj(hWin);
  if (pWin) {
    pRect->x0 = 0;
    pRect->y0 = 0;
    pRect->x1 = static_cast<I16>(pWin->Rect.x1 - pWin->Rect.x0);
    pRect->y1 = static_cast<I16>(pWin->Rect.y1 - pWin->Rect.y0);
  }
  GUI_UNLOCK();
}

void WM_GetClientRect(GUI_RECT* pRect) {
  GUI_LOCK();
  WM_GetClientRectEx(GUI_Context.hAWin, pRect);
  GUI_UNLOCK();
}

int WM_GetWindowOrgX(WM_HWIN hWin) {
  GUI_LOCK();
  const WM_Obj* pWin = WM__GetObj(hWin);
  int r = pWin ? pWin->Rect.x0 : 0;
  GUI_UNLOCK();
  return r;
}

int WM_GetWindowOrgY(WM_HWIN hWin) {
  GUI_LOCK();
  const WM_Obj* pWin = WM__GetObj(hWin);
  int r = pWin ? pWin->Rect.y0 : 0;
  GUI_UNLOCK();
  return r;
}

int WM_GetWindowSizeX(WM_HWIN hWin) {
  GUI_LOCK();
  const WM_Obj* pWin = WM__GetObj(hWin);
  int r = pWin ? pWin->Rect.x1 - pWin->Rect.x0 + 1 : 0;
  GUI_UNLOCK();
  return r;
}

int WM_GetWindowSizeY(WM_HWIN hWin) {
  GUI_LOCK();
  const WM_Obj* pWin = WM__GetObj(hWin);
  int r = pWin ? pWin->Rect.y1 - pWin->Rect.y0 + 1 : 0;
  GUI_UNLOCK();
  return r;
}

/*********************************************************************
 *
 *       Public functions: the active window
 */
WM_HWIN WM_SelectWindow(WM_HWIN hWin) {
  GUI_LOCK();
  // The previous window is returned even when hWin names none and nothing changes, so a caller can
  // pass the result back in to restore the selection.
  WM_HWIN hPrev = GUI_Context.hAWin;
  if (hWin == 0) {
    hWin = _hDesktop;
  }
  const WM_Obj* pWin = WM__GetObj(hWin);
  if (pWin) {
    GUI_Context.hAWin = hWin;
    // The origin has to change together with hAWin, as it is what places window coordinates on the
    // screen.
    GUI_Context.xOff = pWin->Rect.x0;
    GUI_Context.yOff = pWin->Rect.y0;
  }
  GUI_UNLOCK();
  return hPrev;
}

WM_HWIN WM_GetActiveWindow(void) {
  GUI_LOCK();
  WM_HWIN hWin = GUI_Context.hAWin;
  GUI_UNLOCK();
  return hWin;
}

/*********************************************************************
 *
 *       Public functions: messages
 */
void WM_SendMessage(WM_HWIN hWin, WM_MESSAGE* pMsg) {
  GUI_LOCK();
  if (WM__GetObj(hWin)) {
    WM__SendMessage(hWin, pMsg);
  }
  GUI_UNLOCK();
}

void WM__SendMessage(WM_HWIN hWin, WM_MESSAGE* pMsg) {
  const WM_Obj* pWin = WM_H2P(hWin);
  if (pWin && pWin->cb) {
    // Overwritten on each send, so one message can go to several receivers in turn; hWinSrc stays
    // as the sender set it.
    pMsg->hWin = hWin;
    // The callback may delete the window, so pWin is not used after this call.
    pWin->cb(pMsg);
  }
}

void WM__SendMessageIfEnabled(WM_HWIN hWin, WM_MESSAGE* pMsg) {
  const WM_Obj* pWin = WM_H2P(hWin);
  // Looks at the window's own flag only; a disabled ancestor does not hold the message back.
  if (pWin && !(pWin->Status & WM_SF_DISABLED)) {
    WM__SendMessage(hWin, pMsg);
  }
}

/*********************************************************************
 *
 *       Public functions: enabling
 */
void WM_EnableWindow(WM_HWIN hWin) {
  GUI_LOCK();
  _SetEnable(hWin, 1);
  GUI_UNLOCK();
}

void WM_DisableWindow(WM_HWIN hWin) {
  GUI_LOCK();
  _SetEnable(hWin, 0);
  GUI_UNLOCK();
}

int WM_IsEnabled(WM_HWIN hWin) {
  GUI_LOCK();
  const WM_Obj* pWin = WM__GetObj(hWin);
  int r = pWin && !(pWin->Status & WM_SF_DISABLED);
  GUI_UNLOCK();
  return r;
}

/*********************************************************************
 *
 *       Public functions: pointer capture
 */
void WM_SetCapture(WM_HWIN hWin, int AutoRelease) {
  GUI_LOCK();
  if (WM__GetObj(hWin)) {
    // A previous owner is told with WM_CAPTURE_RELEASED before the new one takes over. Capturing
    // again for the same window sends nothing and just updates the automatic release.
    if (WM__hCapture && WM__hCapture != hWin) {
      WM_ReleaseCapture();
    }
    WM__hCapture = hWin;
    WM__CaptureReleaseAuto = static_cast<char>(AutoRelease != 0);
  }
  GUI_UNLOCK();
}

void WM_ReleaseCapture(void) {
  GUI_LOCK();
  WM_HWIN hWin = WM__hCapture;
  // Cleared before the message goes out, so the callback already sees the capture as gone, and a
  // WM_ReleaseCapture it calls finds nothing to release instead of recursing.
  WM__hCapture = 0;
  WM__CaptureReleaseAuto = 0;
  if (hWin) {
    _SendSimple(hWin, WM_CAPTURE_RELEASED, 0);
  }
  GUI_UNLOCK();
}

int WM_HasCaptured(WM_HWIN hWin) {
  GUI_LOCK();
  int r = hWin && WM__hCapture == hWin;
  GUI_UNLOCK();
  return r;
}

/*********************************************************************
 *
 *       Public functions: critical handles and the modal window
 */
void WM__AddCriticalHandle(WM_CRITICAL_HANDLE* pCH) {
  // A record linked twice would close the list into a ring: adding the head again would make its
  // pNext point to itself, and _ClearReferences would never end.
  for (const WM_CRITICAL_HANDLE* p = _pFirstCH; p; p = p->pNext) {
    if (p == pCH) {
      return;
    }
  }
  pCH->pNext = _pFirstCH;
  _pFirstCH = pCH;
}

void WM__RemoveCriticalHandle(WM_CRITICAL_HANDLE* pCH) {
  // Walks the links rather than the records, so removing the head needs no case of its own; a
  // record that is not registered changes nothing.
  for (WM_CRITICAL_HANDLE** ppLink = &_pFirstCH; *ppLink; ppLink = &(*ppLink)->pNext) {
    if (*ppLink == pCH) {
      *ppLink = pCH->pNext;
      return;
    }
  }
}

void WM_MakeModal(WM_HWIN hWin) {
  GUI_LOCK();
  WM__CHWinModal.hWin = WM__GetObj(hWin) ? hWin : 0;
  GUI_UNLOCK();
}

/*********************************************************************
 *
 *       Static functions
 */

static WM_HWIN _Create(const GUI_RECT* pRect, WM_HWIN hParent, U16 Style, WM_CALLBACK* cb,
                       int NumExtraBytes) {
  long Size = static_cast<long>(sizeof(WM_Obj)) + NumExtraBytes;
  // Keeps the block size within the positive 16-bit range before it is cast to the allocator's
  // type.
  if (Size > 0x7FFF) {
    return 0;
  }
  WM_HWIN hWin = GUI_ALLOC_AllocZero(static_cast<GUI_ALLOC_DATATYPE>(Size));
  if (hWin == 0) {
    return 0;
  }
  WM_Obj* pWin = WM_H2P(hWin);
  pWin->Rect = *pRect;
  pWin->cb = cb;
  pWin->hParent = hParent;
  // Of the creation flags only these two become status bits; WM_CF_BGND is used once, below, to
  // choose the place among the siblings.
  pWin->Status = static_cast<U16>(Style & (WM_SF_ISVIS | WM_SF_DISABLED));
  // The window enters both the list and the tree before WM_CREATE is sent, so its callback can
  // already use the public functions, which look the handle up in the list.
  pWin->hNextLin = _hFirstLin;
  _hFirstLin = hWin;
  if (hParent) {
    _LinkAsChild(hWin, pWin, Style & WM_CF_BGND);
  }
  WM__InvalidateTree(hWin, nullptr);
  _SendSimple(hWin, WM_CREATE, 0);
  return hWin;
}

/* The window is told first, while its children still exist; a callback that deletes the
 * window again, or one of its children, finds it marked and does no harm. */
static void _Delete(WM_HWIN hWin) {
  WM_Obj* pWin = WM_H2P(hWin);
  if (pWin->Status & WM_SF_DELETING) {
    return;
  }
  // Set before the first message, so a callback that deletes this window again returns at the
  // check above instead of freeing the block twice.
  pWin->Status |= WM_SF_DELETING;
  _SendSimple(hWin, WM_DELETE, 0);
  // Reads hFirstChild afresh each round, because a child's WM_DELETE callback may delete its
  // siblings too.
  while (pWin->hFirstChild) {
    WM_HWIN hChild = pWin->hFirstChild;
    WM_Obj* pChild = WM_H2P(hChild);
    if (pChild->Status & WM_SF_DELETING) {
      /* Its own deletion, further up the call chain, frees it once this returns. */
      _UnlinkFromParent(hChild, pChild);
      // With hParent 0 the outer deletion skips the steps that go through the parent, whose block
      // is freed by then.
      pChild->hParent = 0;
    } else {
      _Delete(hChild);
    }
  }
  if (pWin->hParent) {
    // Needs the window still in the tree, as its place there decides what lies below it; hence
    // before unlinking.
    WM__InvalidateBelow(hWin);
    _UnlinkFromParent(hWin, pWin);
  }
  _UnlinkFromAll(hWin, pWin);
  // Comes after the window has left the list, so from here no lookup finds it, and before the
  // block is freed and its handle can name something else.
  _ClearReferences(hWin);
  WM__Validate(pWin);
  GUI_ALLOC_Free(hWin);
}

// Expects pWin->hParent to be set and the window to be in no sibling chain, since hNext is
// overwritten.
static void _LinkAsChild(WM_HWIN hWin, WM_Obj* pWin, int AtBottom) {
  WM_Obj* pParent = WM_H2P(pWin->hParent);
  pWin->hNext = 0;
  if (AtBottom || pParent->hFirstChild == 0) {
    pWin->hNext = pParent->hFirstChild;
    pParent->hFirstChild = hWin;
    return;
  }
  // Only the first child is stored in the parent, so reaching the top means walking past every
  // sibling.
  WM_Obj* pLast = WM_H2P(pParent->hFirstChild);
  while (pLast->hNext) {
    pLast = WM_H2P(pLast->hNext);
  }
  pLast->hNext = hWin;
}

// phLink points at the link that names the window, be it the parent's hFirstChild or a sibling's
// hNext, so both cases are one assignment. The window's own hParent and hNext stay as they were,
// which lets _LinkAsChild put it back under the same parent.
static void _UnlinkFromParent(WM_HWIN hWin, const WM_Obj* pWin) {
  WM_Obj* pParent = WM_H2P(pWin->hParent);
  WM_HWIN* phLink = &pParent->hFirstChild;
  while (*phLink && *phLink != hWin) {
    phLink = &WM_H2P(*phLink)->hNext;
  }
  if (*phLink) {
    *phLink = pWin->hNext;
  }
}

static void _UnlinkFromAll(WM_HWIN hWin, const WM_Obj* pWin) {
  WM_HWIN* phLink = &_hFirstLin;
  while (*phLink && *phLink != hWin) {
    phLink = &WM_H2P(*phLink)->hNextLin;
  }
  if (*phLink) {
    *phLink = pWin->hNextLin;
  }
}

// Rectangles are absolute, so each descendant has to be shifted by the same distance; the
// recursion goes as deep as the tree below hWin.
static void _MoveTree(WM_HWIN hWin, int dx, int dy) {
  WM_Obj* pWin = WM_H2P(hWin);
  pWin->Rect.x0 = static_cast<I16>(pWin->Rect.x0 + dx);
  pWin->Rect.x1 = static_cast<I16>(pWin->Rect.x1 + dx);
  pWin->Rect.y0 = static_cast<I16>(pWin->Rect.y0 + dy);
  pWin->Rect.y1 = static_cast<I16>(pWin->Rect.y1 + dy);
  for (WM_HWIN hChild = pWin->hFirstChild; hChild; hChild = WM_H2P(hChild)->hNext) {
    _MoveTree(hChild, dx, dy);
  }
}

static void _ClearReferences(WM_HWIN hWin) {
  for (WM_CRITICAL_HANDLE* pCH = _pFirstCH; pCH; pCH = pCH->pNext) {
    if (pCH->hWin == hWin) {
      pCH->hWin = 0;
    }
  }
  // Ends the capture without WM_CAPTURE_RELEASED, unlike WM_ReleaseCapture, since the window is
  // about to be freed.
  if (WM__hCapture == hWin) {
    WM__hCapture = 0;
    WM__CaptureReleaseAuto = 0;
  }
  if (GUI_Context.hAWin == hWin) {
    // While WM_Init deletes an old desktop _hDesktop is 0 and this selects nothing; WM_Init
    // selects the new desktop itself.
    WM_SelectWindow(_hDesktop);
  }
}

static void _SendSimple(WM_HWIN hWin, int MsgId, int v) {
  WM_MESSAGE Msg = {};
  Msg.MsgId = MsgId;
  Msg.Data.v = v;
  WM__SendMessage(hWin, &Msg);
}

static void _SetEnable(WM_HWIN hWin, int OnOff) {
  WM_Obj* pWin = WM__GetObj(hWin);
  // Both sides are reduced to 0 or 1, 1 meaning enabled. Equal means the window is already in the
  // wanted state, so WM_SET_ENABLE goes out only on a real change.
  if (pWin == nullptr || !(pWin->Status & WM_SF_DISABLED) == !!OnOff) {
    return;
  }
  if (OnOff) {
    pWin->Status &= static_cast<U16>(~WM_SF_DISABLED);
  } else {
    pWin->Status |= WM_SF_DISABLED;
  }
  // Sent after the bit has changed, so WM_IsEnabled gives the new state inside the callback.
  _SendSimple(hWin, WM_SET_ENABLE, OnOff);
}

/* Children lie inside their parent, so the search only descends where the parent
 * contains the point, and looks at the topmost (last) child first. */
static WM_HWIN _Screen2hWin(WM_HWIN hWin, int x, int y) {
  const WM_Obj* pWin = WM_H2P(hWin);
  if (pWin == nullptr || !(pWin->Status & WM_SF_ISVIS) || !_Contains(&pWin->Rect, x, y)) {
    return 0;
  }
  // Starts with the window itself. Children are tried from the lowest up and a later hit replaces
  // an earlier one, so where two siblings overlap the higher wins. Only visibility counts: a
  // disabled window is found as well.
  WM_HWIN hFound = hWin;
  for (WM_HWIN hChild = pWin->hFirstChild; hChild; hChild = WM_H2P(hChild)->hNext) {
    WM_HWIN hHit = _Screen2hWin(hChild, x, y);
    if (hHit) {
      hFound = hHit;
    }
  }
  return hFound;
}

static int _Contains(const GUI_RECT* pRect, int x, int y) {
  // All four edges belong to the rectangle: with columns 10 to 19, x of 19 is inside and 20 is
  // not.
  return x >= pRect->x0 && x <= pRect->x1 && y >= pRect->y0 && y <= pRect->y1;
}

#endif /* GUI_WINSUPPORT */

/* One handle of a window's links, read under the lock; 0 for a handle that names none. */
static WM_HWIN _GetLink(WM_HWIN hWin, WM_HWIN WM_Obj::*pLink) {
  GUI_LOCK();
  const WM_Obj* pWin = WM__GetObj(hWin);
  // pLink selects which member of WM_Obj to read, so the three tree queries share one lookup.
  WM_HWIN hLink = pWin ? pWin->*pLink : 0;
  GUI_UNLOCK();
  return hLink;
}
