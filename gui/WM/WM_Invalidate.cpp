/*
 * WM_Invalidate.cpp: what is to be repainted, one bounding rectangle a window.
 *
 * The rectangle lives in the window's own block (WM_Obj.InvalidRect, screen coordinates),
 * so invalidating never allocates and never fails. The price is that two small areas far
 * apart repaint what lies between them; the windows of a small display are few and their
 * paints cheap, while a list of rectangles would need memory that may not be there.
 *
 * What a window uncovers, when it moves, shrinks, is hidden or deleted, can only be in
 * windows painted before it: a window painted later lies above it and was never covered
 * by it. So the walk in drawing order stops at the window itself.
 *
 * The windows with something invalid are counted, so that WM_Exec, which a main loop calls
 * all the time, finds out at once that there is nothing to do.
 */

#include "GUI_Private.h"
#include "WM.h"

#if GUI_WINSUPPORT

/*********************************************************************
 *
 *       Static prototypes
 */
static void _Invalidate(WM_Obj* pWin, const GUI_RECT* pRect);
static void _InvalidateArea(const GUI_RECT* pRect, WM_HWIN hStop);
static int _IsShown(const WM_Obj* pWin);

/*********************************************************************
 *
 *       Static data
 */
static int _NumInvalid; /* windows with WM_SF_INVALID set; lock held */

/*********************************************************************
 *
 *       Public functions
 */
void WM_InvalidateRect(WM_HWIN hWin, const GUI_RECT* pRect) {
  GUI_LOCK();
  WM_Obj* pWin = WM__GetObj(hWin);
  if (pWin) {
    GUI_RECT r = pWin->Rect;
    if (pRect) {
      r.x0 = static_cast<I16>(pWin->Rect.x0 + pRect->x0);
      r.y0 = static_cast<I16>(pWin->Rect.y0 + pRect->y0);
      r.x1 = static_cast<I16>(pWin->Rect.x0 + pRect->x1);
      r.y1 = static_cast<I16>(pWin->Rect.y0 + pRect->y1);
    }
    _Invalidate(pWin, &r);
  }
  GUI_UNLOCK();
}

void WM_InvalidateWindow(WM_HWIN hWin) {
  WM_InvalidateRect(hWin, nullptr);
}

void WM_InvalidateArea(const GUI_RECT* pRect) {
  GUI_LOCK();
  _InvalidateArea(pRect, 0);
  GUI_UNLOCK();
}

void WM_ValidateWindow(WM_HWIN hWin) {
  GUI_LOCK();
  WM_Obj* pWin = WM__GetObj(hWin);
  if (pWin) {
    WM__Validate(pWin);
  }
  GUI_UNLOCK();
}

int WM_GetInvalidRect(WM_HWIN hWin, GUI_RECT* pRect) {
  GUI_LOCK();
  const WM_Obj* pWin = WM__GetObj(hWin);
  int r = pWin && (pWin->Status & WM_SF_INVALID);
  if (r) {
    pRect->x0 = static_cast<I16>(pWin->InvalidRect.x0 - pWin->Rect.x0);
    pRect->y0 = static_cast<I16>(pWin->InvalidRect.y0 - pWin->Rect.y0);
    pRect->x1 = static_cast<I16>(pWin->InvalidRect.x1 - pWin->Rect.x0);
    pRect->y1 = static_cast<I16>(pWin->InvalidRect.y1 - pWin->Rect.y0);
  }
  GUI_UNLOCK();
  return r;
}

/*********************************************************************
 *
 *       Internal functions (lock held, hWin a window)
 */
void WM__InvalidateTree(WM_HWIN hWin, const GUI_RECT* pRect) {
  WM_Obj* pWin = WM_H2P(hWin);
  _Invalidate(pWin, pRect ? pRect : &pWin->Rect);
  for (WM_HWIN hChild = pWin->hFirstChild; hChild; hChild = WM_H2P(hChild)->hNext) {
    WM__InvalidateTree(hChild, pRect);
  }
}

void WM__Validate(WM_Obj* pWin) {
  if (pWin->Status & WM_SF_INVALID) {
    pWin->Status &= static_cast<U16>(~WM_SF_INVALID);
    _NumInvalid--;
  }
}

int WM__GetNumInvalid(void) {
  return _NumInvalid;
}

void WM__InvalidateBelow(WM_HWIN hWin) {
  const WM_Obj* pWin = WM_H2P(hWin);
  if (_IsShown(pWin)) {
    GUI_RECT r = pWin->Rect;
    _InvalidateArea(&r, hWin);
  }
}

/*********************************************************************
 *
 *       Static functions
 */
static void _Invalidate(WM_Obj* pWin, const GUI_RECT* pRect) {
  GUI_RECT r = *pRect;
  if (!GUI__IntersectRect(&r, &pWin->Rect)) {
    return;
  }
  if (pWin->Status & WM_SF_INVALID) {
    GUI__MergeRect(&pWin->InvalidRect, &r);
  } else {
    pWin->InvalidRect = r;
    pWin->Status |= WM_SF_INVALID;
    _NumInvalid++;
  }
}

/* Every window in drawing order up to hStop (0: all of them); null pRect: each whole. */
static void _InvalidateArea(const GUI_RECT* pRect, WM_HWIN hStop) {
  for (WM_HWIN h = WM_GetDesktopWindow(); h && h != hStop; h = WM__GetNextInZOrder(h)) {
    WM_Obj* pWin = WM_H2P(h);
    _Invalidate(pWin, pRect ? pRect : &pWin->Rect);
  }
}

/* The window and all its ancestors are shown: it was on the screen. */
static int _IsShown(const WM_Obj* pWin) {
  for (; pWin; pWin = pWin->hParent ? WM_H2P(pWin->hParent) : nullptr) {
    if (!(pWin->Status & WM_SF_ISVIS)) {
      return 0;
    }
  }
  return 1;
}

#endif /* GUI_WINSUPPORT */
