/*
 * GUI_Polygon: polygons, outlined in the context's pen and filled by the non-zero winding
 * rule, at an offset in window coordinates, in the visible parts of the active window.
 *
 * A pen of one pixel draws each edge without its end point, the start of the next edge,
 * so XOR inverts the corners once like every other pixel of the outline. A wider pen
 * overlaps itself at every corner; in XOR mode the outline is therefore built row by row:
 * each edge, kept to the row, hands its one span (a wide line is convex) to a collector,
 * and the union of the spans is drawn. That costs a line set-up per edge and row, so it
 * is done only where the overlap would show.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define POLY_MAX_UNION_POINTS 32 /* more draw edge by edge, XOR or not */

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  int x0, x1;
} POLY_SPAN;

/*********************************************************************
 *
 *       Static prototypes
 */
static GUI_RECT _GetBounds(const GUI_POINT* pPoints, int NumPoints, int x0, int y0, int Margin);
static void _DrawOutline(const GUI_POINT* pPoints, int NumPoints, int x0, int y0);
static void _DrawEdges(const GUI_POINT* pPoints, int NumPoints, int x0, int y0);
static void _DrawUnion(const GUI_POINT* pPoints, int NumPoints, int x0, int y0,
                       const GUI_RECT* pBounds);
static void _DrawMerged(const tLCD_HL_APIList* pHL, int y);
static void _CollectHLine(int x0, int y, int x1);
static void _CollectPixel(int x, int y);

/*********************************************************************
 *
 *       Static data
 */
/* The spans of one row, filled while the lock is held. */
static POLY_SPAN _aSpan[POLY_MAX_UNION_POINTS];
static int _NumSpans;
static const tLCD_HL_APIList _CollectAPI = {_CollectHLine, _CollectPixel};

/*********************************************************************
 *
 *       Public functions
 */
void GUI_DrawPolygon(const GUI_POINT* pPoints, int NumPoints, int x0, int y0) {
  if (!pPoints || NumPoints < 1) {
    return;
  }
  GUI_LOCK();
  x0 += GUI_Context.xOff;
  y0 += GUI_Context.yOff;
  GUI_RECT Rect = _GetBounds(pPoints, NumPoints, x0, y0, GUI_Context.PenSize);
  int Union = GUI_Context.PenSize > 1 && (GUI_Context.DrawMode & GUI_DM_XOR) && NumPoints > 2 &&
              NumPoints <= POLY_MAX_UNION_POINTS;
  GUI__ForEachVisible(&Rect, [&] {
    if (Union) {
      _DrawUnion(pPoints, NumPoints, x0, y0, &Rect);
    } else {
      _DrawOutline(pPoints, NumPoints, x0, y0);
    }
  });
  GUI_UNLOCK();
}

void GUI_FillPolygon(const GUI_POINT* pPoints, int NumPoints, int x0, int y0) {
  if (!pPoints || NumPoints < 3) {
    return;
  }
  GUI_LOCK();
  x0 += GUI_Context.xOff;
  y0 += GUI_Context.yOff;
  GUI_RECT Rect = _GetBounds(pPoints, NumPoints, x0, y0, 0);
  GUI__ForEachVisible(&Rect, [&] { GL_FillPolygon(pPoints, NumPoints, x0, y0); });
  GUI_UNLOCK();
}

/*********************************************************************
 *
 *       Static functions
 */
static GUI_RECT _GetBounds(const GUI_POINT* pPoints, int NumPoints, int x0, int y0, int Margin) {
  int xMin = pPoints[0].x, xMax = pPoints[0].x, yMin = pPoints[0].y, yMax = pPoints[0].y;
  for (int i = 1; i < NumPoints; i++) {
    xMin = pPoints[i].x < xMin ? pPoints[i].x : xMin;
    xMax = pPoints[i].x > xMax ? pPoints[i].x : xMax;
    yMin = pPoints[i].y < yMin ? pPoints[i].y : yMin;
    yMax = pPoints[i].y > yMax ? pPoints[i].y : yMax;
  }
  GUI_RECT Rect = {(I16)(x0 + xMin - Margin), (I16)(y0 + yMin - Margin), (I16)(x0 + xMax + Margin),
                   (I16)(y0 + yMax + Margin)};
  return Rect;
}

/* One or two points are a line; more are closed by the edge from the last to the first. */
static void _DrawOutline(const GUI_POINT* pPoints, int NumPoints, int x0, int y0) {
  if (NumPoints <= 2) {
    const GUI_POINT* pLast = &pPoints[NumPoints - 1];
    GL_DrawLine(x0 + pPoints[0].x, y0 + pPoints[0].y, x0 + pLast->x, y0 + pLast->y);
    return;
  }
  _DrawEdges(pPoints, NumPoints, x0, y0);
}

static void _DrawEdges(const GUI_POINT* pPoints, int NumPoints, int x0, int y0) {
  int Thin = GUI_Context.PenSize <= 1;
  for (int i = 0; i < NumPoints; i++) {
    const GUI_POINT* pA = &pPoints[i];
    const GUI_POINT* pB = &pPoints[(i + 1) % NumPoints];
    if (Thin) {
      GL_DrawLineOpen(x0 + pA->x, y0 + pA->y, x0 + pB->x, y0 + pB->y);
    } else {
      GL_DrawLine(x0 + pA->x, y0 + pA->y, x0 + pB->x, y0 + pB->y);
    }
  }
}

/* Row by row: the edges kept to the row through pClipRect_HL, collected through pLCD_HL. */
static void _DrawUnion(const GUI_POINT* pPoints, int NumPoints, int x0, int y0,
                       const GUI_RECT* pBounds) {
  const tLCD_HL_APIList* pOldHL = GUI_Context.pLCD_HL;
  GUI_RECT* pOldClipHL = GUI_Context.pClipRect_HL;
  const LCD_RECT* pClip = &GUI_Context.ClipRect;
  int yFirst = pBounds->y0 > pClip->y0 ? pBounds->y0 : pClip->y0;
  int yLast = pBounds->y1 < pClip->y1 ? pBounds->y1 : pClip->y1;
  GUI_RECT Row = {pClip->x0, 0, pClip->x1, 0};
  GUI_Context.pClipRect_HL = &Row;
  for (int y = yFirst; y <= yLast; y++) {
    Row.y0 = Row.y1 = (I16)y;
    _NumSpans = 0;
    GUI_Context.pLCD_HL = &_CollectAPI;
    _DrawEdges(pPoints, NumPoints, x0, y0);
    GUI_Context.pLCD_HL = pOldHL;
    _DrawMerged(pOldHL, y);
  }
  GUI_Context.pClipRect_HL = pOldClipHL;
}

/* Sorted by their left ends, overlapping and touching spans are drawn as one. */
static void _DrawMerged(const tLCD_HL_APIList* pHL, int y) {
  for (int i = 1; i < _NumSpans; i++) {
    POLY_SPAN Span = _aSpan[i];
    int j = i;
    for (; j > 0 && _aSpan[j - 1].x0 > Span.x0; j--) {
      _aSpan[j] = _aSpan[j - 1];
    }
    _aSpan[j] = Span;
  }
  for (int i = 0; i < _NumSpans;) {
    int xl = _aSpan[i].x0, xr = _aSpan[i].x1;
    for (i++; i < _NumSpans && _aSpan[i].x0 <= xr + 1; i++) {
      xr = _aSpan[i].x1 > xr ? _aSpan[i].x1 : xr;
    }
    pHL->pfDrawHLine(xl, y, xr);
  }
}

/* A wide line gives at most one span a row, so an edge fills at most one slot. */
static void _CollectHLine(int x0, int y, int x1) {
  (void)y;
  if (_NumSpans < POLY_MAX_UNION_POINTS) {
    _aSpan[_NumSpans].x0 = x0 < x1 ? x0 : x1;
    _aSpan[_NumSpans].x1 = x0 < x1 ? x1 : x0;
    _NumSpans++;
  }
}

static void _CollectPixel(int x, int y) {
  _CollectHLine(x, y, x);
}
