/*
 * GL_FillPolygon: a filled polygon by the non-zero winding rule, through the high-level
 * line functions.
 *
 * Each row is sampled at its pixel centres: the edges that cross the row (an edge holds
 * its upper end, not its lower one) give crossings with a direction, and the pixels from a
 * crossing where the winding number leaves zero up to, not including, the one where it
 * returns are painted. Crossings are computed exactly in integers, so a polygon and its
 * neighbour along a shared edge never paint the same pixel.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define GL_POLY_MAX_CROSSINGS 64 /* per row; edges beyond this are not drawn */

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  int x;   /* first pixel at or right of the crossing */
  int Dir; /* +1 edge going down, -1 going up */
} GL_CROSSING;

/*********************************************************************
 *
 *       Static prototypes
 */
static int _GetCrossings(const GUI_POINT* pPoints, int NumPoints, int x0, int y0, int y,
                         GL_CROSSING* paCross);
static void _Sort(GL_CROSSING* paCross, int n);
static int _CeilDiv(long long a, long long b);

/*********************************************************************
 *
 *       Public functions
 */
void GL_FillPolygon(const GUI_POINT* pPoints, int NumPoints, int x0, int y0) {
  if (NumPoints < 3) {
    return;
  }
  int yTop = pPoints[0].y, yBottom = pPoints[0].y;
  for (int i = 1; i < NumPoints; i++) {
    yTop = pPoints[i].y < yTop ? pPoints[i].y : yTop;
    yBottom = pPoints[i].y > yBottom ? pPoints[i].y : yBottom;
  }
  yTop += y0;
  yBottom += y0 - 1; /* the lowest row that an edge holds */
  const GUI_RECT* pClip = GUI_Context.pClipRect_HL;
  if (pClip) {
    yTop = pClip->y0 > yTop ? pClip->y0 : yTop;
    yBottom = pClip->y1 < yBottom ? pClip->y1 : yBottom;
  }
  const tLCD_HL_APIList* pHL = GUI_Context.pLCD_HL;
  GL_CROSSING aCross[GL_POLY_MAX_CROSSINGS];
  for (int y = yTop; y <= yBottom; y++) {
    int n = _GetCrossings(pPoints, NumPoints, x0, y0, y, aCross);
    _Sort(aCross, n);
    int Winding = 0, xStart = 0;
    for (int i = 0; i < n; i++) {
      if (Winding == 0) {
        xStart = aCross[i].x;
      }
      Winding += aCross[i].Dir;
      if (Winding == 0 && xStart <= aCross[i].x - 1) {
        pHL->pfDrawHLine(xStart, y, aCross[i].x - 1);
      }
    }
  }
}

/*********************************************************************
 *
 *       Static functions
 */
/* Crossings of the row y (screen) with the edges, as the first pixel centre at or right
 * of the crossing. */
static int _GetCrossings(const GUI_POINT* pPoints, int NumPoints, int x0, int y0, int y,
                         GL_CROSSING* paCross) {
  int n = 0;
  int yRel = y - y0;
  for (int i = 0; i < NumPoints; i++) {
    const GUI_POINT* pA = &pPoints[i];
    const GUI_POINT* pB = &pPoints[i + 1 < NumPoints ? i + 1 : 0];
    int ya = pA->y, yb = pB->y;
    if (ya == yb) {
      continue;
    }
    int Dir = yb > ya ? 1 : -1;
    if (Dir < 0) {
      const GUI_POINT* p = pA;
      pA = pB;
      pB = p;
      ya = pA->y;
      yb = pB->y;
    }
    if (yRel < ya || yRel >= yb) {
      continue;
    }
    if (n == GL_POLY_MAX_CROSSINGS) {
      break;
    }
    long long Num = (long long)(yRel - ya) * (pB->x - pA->x);
    paCross[n].x = x0 + pA->x + _CeilDiv(Num, yb - ya);
    paCross[n].Dir = Dir;
    n++;
  }
  return n;
}

/* Insertion sort: a row has few crossings. */
static void _Sort(GL_CROSSING* paCross, int n) {
  for (int i = 1; i < n; i++) {
    GL_CROSSING c = paCross[i];
    int j = i - 1;
    while (j >= 0 && paCross[j].x > c.x) {
      paCross[j + 1] = paCross[j];
      j--;
    }
    paCross[j + 1] = c;
  }
}

/* b > 0 */
static int _CeilDiv(long long a, long long b) {
  long long q = a / b;
  return (int)((a % b != 0 && a > 0) ? q + 1 : q);
}
