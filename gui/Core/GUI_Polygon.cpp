/*
 * GUI_Polygon: polygons, outlined in the context's pen and filled by the non-zero winding
 * rule, at an offset in window coordinates, in the visible parts of the active window.
 *
 * A pen of one pixel draws each edge without its end point, the start of the next edge,
 * so XOR inverts the corners once like every other pixel of the outline.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Static prototypes
 */
static GUI_RECT _GetBounds(const GUI_POINT* pPoints, int NumPoints, int x0, int y0, int Margin);
static void _DrawOutline(const GUI_POINT* pPoints, int NumPoints, int x0, int y0);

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
  GUI__ForEachVisible(&Rect, [&] { _DrawOutline(pPoints, NumPoints, x0, y0); });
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
