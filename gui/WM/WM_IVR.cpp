/*
 * WM_IVR.cpp: the visible parts of the active window.
 *
 * The parts are found band by band, top to bottom. A band is a run of rows in which no
 * covering window begins or ends, so every coverer either spans the whole band or misses
 * it; within a band the parts are the stretches between the coverers, left to right. The
 * coverers, cut to the bound, are collected once per search; a search with more of them
 * than the list holds walks the tree afresh for each step instead.
 */

#include "GUI_Private.h"
#include "WM.h"

#if GUI_WINSUPPORT

/*********************************************************************
 *
 *       Defines
 */
#define WM_IVR_NUM_COVERERS 16

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  GUI_RECT Bound;     /* the rectangle cut to the window and its ancestors */
  GUI_RECT SavedClip; /* the context's clipping rectangle before the search */
  int x;              /* where the next part of the band may start */
  int y0, y1;         /* the current band */
  int NumEntered;     /* searches running; only the outermost hands out parts */
  int NumCoverers;    /* in aCoverer; -1: too many, walk the tree */
  GUI_RECT aCoverer[WM_IVR_NUM_COVERERS];
} WM_IVR_STATE;

/* Goes through the windows that cover the active window: its visible children, then for
 * the window and each ancestor the visible siblings above it. */
typedef struct {
  int Index;
  WM_HWIN hLevel;
  WM_HWIN hNext;
} WM_COVER_ITER;

/*********************************************************************
 *
 *       Static prototypes
 */
static int _FindNext(void);
static void _StartBand(int y0);
static int _NextStretch(int x, int* px1);
static void _CollectCoverers(void);
static void _CoverIterInit(WM_COVER_ITER* pIter);
static int _CoverIterNext(WM_COVER_ITER* pIter, GUI_RECT* pRect);
static int _WalkNext(WM_COVER_ITER* pIter, GUI_RECT* pRect);
static int _InitBound(const GUI_RECT* pRect);

/*********************************************************************
 *
 *       Static data
 */
static WM_IVR_STATE _IVR;
static const GUI_RECT* _pPaintRect; /* the area WM_PAINT may draw in; null outside a paint */

/*********************************************************************
 *
 *       Public functions
 */
/* One search state for all tasks: a search runs from its start to its end inside one hold
 * of the lock. */
int WM__InitIVRSearch(const GUI_RECT* pRect) {
  GUI_DEBUG_ASSERT_LOCKED();
  if (_IVR.NumEntered) {
    _IVR.NumEntered++;
    return 1;
  }
  if (!_InitBound(pRect)) {
    return 0;
  }
  _IVR.SavedClip = GUI_Context.ClipRect;
  _IVR.y1 = _IVR.Bound.y0 - 1;
  _IVR.x = _IVR.Bound.x1 + 1;
  if (!_FindNext()) {
    return 0;
  }
  _IVR.NumEntered = 1;
  return 1;
}

int WM__GetNextIVR(void) {
  GUI_DEBUG_ASSERT(_IVR.NumEntered > 0 && "no search is running");
  if (_IVR.NumEntered == 0) {
    return 0;
  }
  if (_IVR.NumEntered > 1) {
    _IVR.NumEntered--;
    return 0;
  }
  if (_FindNext()) {
    return 1;
  }
  _IVR.NumEntered = 0;
  GUI_Context.ClipRect = _IVR.SavedClip;
  return 0;
}

int WM__GetIVRDepth(void) {
  return _IVR.NumEntered;
}

/* One for all tasks, like the search: a paint runs inside one hold of the lock. */
const GUI_RECT* WM__SetPaintRect(const GUI_RECT* pRect) {
  GUI_DEBUG_ASSERT_LOCKED();
  const GUI_RECT* pPrev = _pPaintRect;
  _pPaintRect = pRect;
  return pPrev;
}

int WM__GetOrgX_AA(void) {
  return GUI_Context.AA_HiResEnable ? GUI_Context.xOff * GUI_Context.AA_Factor : GUI_Context.xOff;
}

int WM__GetOrgY_AA(void) {
  return GUI_Context.AA_HiResEnable ? GUI_Context.yOff * GUI_Context.AA_Factor : GUI_Context.yOff;
}

/*********************************************************************
 *
 *       Static functions
 */
/* Makes the next part the clipping rectangle; 0 when the bound is used up. */
static int _FindNext(void) {
  for (;;) {
    if (_IVR.x > _IVR.Bound.x1) {
      if (_IVR.y1 >= _IVR.Bound.y1) {
        return 0;
      }
      _StartBand(_IVR.y1 + 1);
    }
    int x1;
    int x0 = _NextStretch(_IVR.x, &x1);
    _IVR.x = x1 + 1;
    if (x0 <= x1) {
      GUI_Context.ClipRect.x0 = static_cast<I16>(x0);
      GUI_Context.ClipRect.y0 = static_cast<I16>(_IVR.y0);
      GUI_Context.ClipRect.x1 = static_cast<I16>(x1);
      GUI_Context.ClipRect.y1 = static_cast<I16>(_IVR.y1);
      return 1;
    }
  }
}

/* The band starting at row y0 ends before the next row where a coverer begins or after
 * the last row of a coverer that spans y0. */
static void _StartBand(int y0) {
  int y1 = _IVR.Bound.y1;
  WM_COVER_ITER Iter;
  GUI_RECT r;
  _CoverIterInit(&Iter);
  while (_CoverIterNext(&Iter, &r)) {
    if (r.y0 > y0) {
      y1 = (r.y0 - 1 < y1) ? r.y0 - 1 : y1;
    } else if (r.y1 >= y0) {
      y1 = (r.y1 < y1) ? r.y1 : y1;
    }
  }
  _IVR.y0 = y0;
  _IVR.y1 = y1;
  _IVR.x = _IVR.Bound.x0;
}

/* The first uncovered stretch of the band from column x on: returns its start and puts
 * its end in *px1. A pass that moves x past no coverer also knows the nearest coverer to
 * the right, so the stretch ends before it. An empty stretch (start beyond the end) means
 * the band is covered up to its end. */
static int _NextStretch(int x, int* px1) {
  int Moved;
  int x1;
  do {
    Moved = 0;
    x1 = _IVR.Bound.x1;
    WM_COVER_ITER Iter;
    GUI_RECT r;
    _CoverIterInit(&Iter);
    while (_CoverIterNext(&Iter, &r)) {
      if (r.y0 > _IVR.y0 || r.y1 < _IVR.y0 || r.x1 < x) {
        continue;
      }
      if (r.x0 <= x) {
        x = r.x1 + 1;
        Moved = 1;
      } else if (r.x0 - 1 < x1) {
        x1 = r.x0 - 1;
      }
    }
  } while (Moved && x <= _IVR.Bound.x1);
  *px1 = (x > _IVR.Bound.x1) ? _IVR.Bound.x1 : x1;
  return x;
}

/* Coverers that miss the bound never matter, so only the others are kept. */
static void _CollectCoverers(void) {
  WM_COVER_ITER Iter;
  GUI_RECT r;
  int n = 0;
  Iter.hLevel = GUI_Context.hAWin;
  Iter.hNext = WM_H2P(GUI_Context.hAWin)->hFirstChild;
  while (_WalkNext(&Iter, &r)) {
    if (n == WM_IVR_NUM_COVERERS) {
      _IVR.NumCoverers = -1;
      return;
    }
    _IVR.aCoverer[n++] = r;
  }
  _IVR.NumCoverers = n;
}

static void _CoverIterInit(WM_COVER_ITER* pIter) {
  pIter->Index = 0;
  if (_IVR.NumCoverers < 0) {
    pIter->hLevel = GUI_Context.hAWin;
    pIter->hNext = WM_H2P(GUI_Context.hAWin)->hFirstChild;
  }
}

static int _CoverIterNext(WM_COVER_ITER* pIter, GUI_RECT* pRect) {
  if (_IVR.NumCoverers < 0) {
    return _WalkNext(pIter, pRect);
  }
  if (pIter->Index >= _IVR.NumCoverers) {
    return 0;
  }
  *pRect = _IVR.aCoverer[pIter->Index++];
  return 1;
}

/* The next coverer from the tree, cut to the bound; those that miss it are skipped. */
static int _WalkNext(WM_COVER_ITER* pIter, GUI_RECT* pRect) {
  for (;;) {
    while (pIter->hNext) {
      const WM_Obj* pWin = WM_H2P(pIter->hNext);
      pIter->hNext = pWin->hNext;
      if (pWin->Status & WM_SF_ISVIS) {
        *pRect = pWin->Rect;
        if (GUI__IntersectRect(pRect, &_IVR.Bound)) {
          return 1;
        }
      }
    }
    if (pIter->hLevel == 0) {
      return 0;
    }
    const WM_Obj* pLevel = WM_H2P(pIter->hLevel);
    pIter->hNext = pLevel->hNext;
    pIter->hLevel = pLevel->hParent;
  }
}

/* The rectangle cut to the device and everything that limits the active window, and the windows
 * that cover it; 0 when nothing is left or the window or one of its ancestors is hidden. */
static int _InitBound(const GUI_RECT* pRect) {
  GUI_RECT* pBound = &_IVR.Bound;
  pBound->x0 = GUI_XMIN;
  pBound->y0 = GUI_YMIN;
  pBound->x1 = GUI_XMAX;
  pBound->y1 = GUI_YMAX;
  if (pRect && !GUI__IntersectRect(pBound, pRect)) {
    return 0;
  }
  /* The devices write without clipping of their own, and windows, the desktop included,
   * may lie partly beyond the device's edges. */
  GUI_RECT DevRect;
  GUI__pDeviceAPI->pfGetRect(&DevRect);
  if (!GUI__IntersectRect(pBound, &DevRect)) {
    return 0;
  }
#if GUI_SUPPORT_DEVICES
  if (GUI_Context.hDevData) {
    _IVR.NumCoverers = 0; /* a device is a canvas of its own: no window covers it */
    return 1;
  }
#endif
  if (_pPaintRect && !GUI__IntersectRect(pBound, _pPaintRect)) {
    return 0;
  }
  /* Another task may have deleted the window this context has selected. */
  const WM_Obj* pWin = WM__GetObj(GUI_Context.hAWin);
  if (pWin == nullptr) {
    return 0;
  }
  if (GUI_Context.WM__pUserClipRect) {
    GUI_RECT User = *GUI_Context.WM__pUserClipRect;
    User.x0 = static_cast<I16>(User.x0 + GUI_Context.xOff);
    User.x1 = static_cast<I16>(User.x1 + GUI_Context.xOff);
    User.y0 = static_cast<I16>(User.y0 + GUI_Context.yOff);
    User.y1 = static_cast<I16>(User.y1 + GUI_Context.yOff);
    if (!GUI__IntersectRect(pBound, &User)) {
      return 0;
    }
  }
  for (; pWin; pWin = pWin->hParent ? WM_H2P(pWin->hParent) : nullptr) {
    if (!(pWin->Status & WM_SF_ISVIS) || !GUI__IntersectRect(pBound, &pWin->Rect)) {
      return 0;
    }
  }
  _CollectCoverers();
  return 1;
}

#endif /* GUI_WINSUPPORT */
