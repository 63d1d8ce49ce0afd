/*
 * GRAPH.cpp: the line graph (GRAPH.h).
 *
 * The points are a ring in the graph's own block, right after its record: a new point
 * overwrites the oldest, so adding one costs no allocation and never moves the rest.
 */

#include "GRAPH.h"
#include "GUI_Private.h"

#include <stddef.h>

#if GUI_WINSUPPORT

/*********************************************************************
 *
 *       Defines
 */
#define GRAPH_DEFAULT_MAX 100
// Limits of an I16, the type in which the range and the values are stored.
#define GRAPH_VALUE_MIN (-0x8000)
#define GRAPH_VALUE_MAX 0x7FFF

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  WIDGET Widget;
  WIDGET_LOOK Look;
  // Has room for the largest number of series, whatever NumSeries is.
  GUI_COLOR aColor[GRAPH_MAX_SERIES];
  // Min stays below Max, since _GetRow divides by their difference.
  I16 Min, Max;
  U16 NumPoints; /* points each series holds */
  U16 NumValues; /* points given so far, at most NumPoints */
  U16 Next;      /* where the next point goes in the ring */
  U8 NumSeries;
} GRAPH_Obj;

static_assert(offsetof(GRAPH_Obj, Look) == sizeof(WIDGET), "the look follows the widget");
static_assert(sizeof(GRAPH_Obj) == (sizeof(void*) == 4 ? 80 : 104), "the RAM GRAPH.h gives");
// _GetValues takes the address just past the record as an I16 array, which needs this alignment.
static_assert(sizeof(GRAPH_Obj) % sizeof(I16) == 0, "the values follow the record aligned");
static_assert(sizeof(GRAPH_Obj) + GRAPH_MAX_POINTS * GRAPH_MAX_SERIES * sizeof(I16) <= 0x7FFF,
              "the largest graph fits one block");

/*********************************************************************
 *
 *       Static prototypes
 */
static void _cbGraph(WM_MESSAGE* pMsg);
static void _Paint(WM_HWIN hObj);
static void _DrawSeries(const GRAPH_Obj* pObj, int Series, const GUI_RECT* pPlot);
static int _GetRow(const GRAPH_Obj* pObj, const GUI_RECT* pPlot, int Value);
static I16* _GetValues(GRAPH_Obj* pObj);
static GRAPH_Obj* _GetObj(GRAPH_Handle hObj);

/*********************************************************************
 *
 *       Static data
 */
static const GUI_COLOR _aDefaultColor[GRAPH_MAX_SERIES] = {
    GRAPH_COLOR_SERIES0, GRAPH_COLOR_SERIES1, GRAPH_COLOR_SERIES2, GRAPH_COLOR_SERIES3};

/*********************************************************************
 *
 *       Public functions
 */
GRAPH_Handle GRAPH_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id,
                                 U16 Style, int NumSeries, int NumPoints) {
  // At least two points are needed because _DrawSeries divides by NumPoints - 1.
  if (NumSeries < 1 || NumSeries > GRAPH_MAX_SERIES || NumPoints < 2 ||
      NumPoints > GRAPH_MAX_POINTS) {
    return 0;
  }
  GUI_LOCK();
  // One block holds the record and the whole ring. Two series of 100 points add 2 * 100 * 2 = 400
  // bytes.
  int NumBytes =
      static_cast<int>(sizeof(GRAPH_Obj)) + NumSeries * NumPoints * static_cast<int>(sizeof(I16));
  GRAPH_Handle hObj = WIDGET__Create(x0, y0, xSize, ySize, hParent, Style, _cbGraph, Id, NumBytes);
  if (hObj) {
    GRAPH_Obj* pObj = _GetObj(hObj);
    for (int i = 0; i < GRAPH_MAX_SERIES; i++) {
      pObj->aColor[i] = _aDefaultColor[i];
    }
    // Min, NumValues and Next are not written here; the code counts on the new block being zeroed,
    // which gives the range 0 to 100 and an empty ring.
    pObj->Max = GRAPH_DEFAULT_MAX;
    pObj->NumPoints = static_cast<U16>(NumPoints);
    pObj->NumSeries = static_cast<U8>(NumSeries);
  }
  GUI_UNLOCK();
  return hObj;
}

void GRAPH_SetRange(GRAPH_Handle hObj, int Min, int Max) {
  // A range that is empty, reversed or too wide for an I16 is dropped and the old one stays in
  // force.
  if (Min >= Max || Min < GRAPH_VALUE_MIN || Max > GRAPH_VALUE_MAX) {
    return;
  }
  GUI_LOCK();
  GRAPH_Obj* pObj = _GetObj(hObj);
  if (pObj) {
    pObj->Min = static_cast<I16>(Min);
    pObj->Max = static_cast<I16>(Max);
    WM_InvalidateWindow(hObj);
  }
  GUI_UNLOCK();
}

void GRAPH_SetSeriesColor(GRAPH_Handle hObj, int Series, GUI_COLOR Color) {
  GUI_LOCK();
  GRAPH_Obj* pObj = _GetObj(hObj);
  if (pObj && Series >= 0 && Series < pObj->NumSeries) {
    pObj->aColor[Series] = Color;
    WM_InvalidateWindow(hObj);
  }
  GUI_UNLOCK();
}

void GRAPH_AddValues(GRAPH_Handle hObj, const I16* aValue) {
  GUI_LOCK();
  GRAPH_Obj* pObj = _GetObj(hObj);
  if (pObj && aValue) {
    // The values of one point lie side by side, one for each series. With two series and Next at
    // 3, the point takes elements 6 and 7.
    I16* pPoint = _GetValues(pObj) + pObj->Next * pObj->NumSeries;
    for (int i = 0; i < pObj->NumSeries; i++) {
      // Reads NumSeries values, so the caller's array must hold at least that many.
      pPoint[i] = aValue[i];
    }
    // Wraps at the end of the ring: with 100 points, 99 is followed by 0.
    pObj->Next = static_cast<U16>((pObj->Next + 1) % pObj->NumPoints);
    if (pObj->NumValues < pObj->NumPoints) {
      pObj->NumValues++;
    }
    WM_InvalidateWindow(hObj);
  }
  GUI_UNLOCK();
}

int GRAPH_GetNumValues(GRAPH_Handle hObj) {
  GUI_LOCK();
  const GRAPH_Obj* pObj = _GetObj(hObj);
  int n = pObj ? pObj->NumValues : 0;
  GUI_UNLOCK();
  return n;
}

/*********************************************************************
 *
 *       Static functions
 */
static void _cbGraph(WM_MESSAGE* pMsg) {
  // Paint is the only message handled, so a graph does not react to touches.
  if (pMsg->MsgId == WM_PAINT) {
    _Paint(pMsg->hWin);
  }
}

static void _Paint(WM_HWIN hObj) {
  const GRAPH_Obj* pObj = _GetObj(hObj);
  GUI_RECT r;
  WIDGET__PaintFrame(hObj, &r);
  GUI_SetColor(GRAPH_COLOR_GRID);
  // Runs from 1 to GRAPH_NUM_GRID_ROWS - 1, as the top and bottom lines belong to the frame.
  // Multiplying before dividing spreads the rounding over the rows.
  for (int k = 1; k < GRAPH_NUM_GRID_ROWS; k++) {
    GUI_DrawHLine(r.y0 + k * (r.y1 - r.y0) / GRAPH_NUM_GRID_ROWS, r.x0, r.x1);
  }
  // Drawn after the grid, so the frame covers the ends of the grid lines.
  GUI_SetColor(GRAPH_COLOR_FRAME);
  GUI_DrawRect(r.x0, r.y0, r.x1, r.y1);
  GUI_RECT Plot = {static_cast<I16>(r.x0 + 1), static_cast<I16>(r.y0 + 1),
                   static_cast<I16>(r.x1 - 1), static_cast<I16>(r.y1 - 1)};
  // A graph too small to have a pixel inside its frame draws no curves.
  if (Plot.x1 >= Plot.x0 && Plot.y1 >= Plot.y0) {
    // Where curves cross, the series with the higher number ends up on top.
    for (int s = 0; s < pObj->NumSeries; s++) {
      _DrawSeries(pObj, s, &Plot);
    }
  }
}

/* Oldest first: before the ring is full the oldest point is the first of the block. */
static void _DrawSeries(const GRAPH_Obj* pObj, int Series, const GUI_RECT* pPlot) {
  const I16* pValues = _GetValues(const_cast<GRAPH_Obj*>(pObj));
  // Once the ring is full, Next is the slot to be overwritten next, which makes it the oldest
  // point.
  int First = pObj->NumValues < pObj->NumPoints ? 0 : pObj->Next;
  int xPrev = 0, yPrev = 0;
  GUI_SetColor(pObj->aColor[Series]);
  for (int i = 0; i < pObj->NumValues; i++) {
    // With 5 points, all given, and Next at 2, the slots are read in the order 2, 3, 4, 0, 1.
    int Slot = (First + i) % pObj->NumPoints;
    // Columns are spaced by the capacity, not by the points given so far, so a curve grows from
    // the left and does not stretch. With 5 points and a plot from x 0 to 100, point 2 is at 200 /
    // 4 = 50.
    int x = pPlot->x0 + WIDGET__DivRound(i * (pPlot->x1 - pPlot->x0), pObj->NumPoints - 1);
    int y = _GetRow(pObj, pPlot, pValues[Slot * pObj->NumSeries + Series]);
    // The first point has no predecessor to join; the pixel keeps a lone point visible.
    if (i == 0) {
      GUI_DrawPixel(x, y);
    } else {
      GUI_DrawLine(xPrev, yPrev, x, y);
    }
    xPrev = x;
    yPrev = y;
  }
}

static int _GetRow(const GRAPH_Obj* pObj, const GUI_RECT* pPlot, int Value) {
  // Values outside the range are drawn on the edge of the plot; the stored value is not changed.
  Value = Value < pObj->Min ? pObj->Min : Value > pObj->Max ? pObj->Max : Value;
  // Rows count downwards, so the height is taken off the bottom row. For the range 0 to 100 and
  // rows 1 to 51, the value 50 gives 51 - 25 = 26.
  return pPlot->y1 -
         WIDGET__DivRound((Value - pObj->Min) * (pPlot->y1 - pPlot->y0), pObj->Max - pObj->Min);
}

static I16* _GetValues(GRAPH_Obj* pObj) {
  // pObj + 1 is the first byte after the record, where the extra bytes asked for at creation
  // begin.
  return reinterpret_cast<I16*>(pObj + 1);
}

static GRAPH_Obj* _GetObj(GRAPH_Handle hObj) {
  return reinterpret_cast<GRAPH_Obj*>(WIDGET__GetObj(hObj, _cbGraph));
}

#endif /* GUI_WINSUPPORT */
