/*
 * GUIPolyE: a polygon enlarged by a fixed distance. Each point moves along the bisector of
 * its two edges' normals, as far as keeps both edges Len away (the miter length), so the
 * outline stays parallel to the polygon.
 */

#include <math.h>

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  float x, y;
} tfPoint;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _Normalize(tfPoint* pV);
static void _ScaleToMiter(tfPoint* pV);
static int _fround(float f);

/*********************************************************************
 *
 *       Public functions
 */
void GUI_EnlargePolygon(GUI_POINT* pDest, const GUI_POINT* pSrc, int NumPoints, int Len) {
  for (int j = 0; j < NumPoints; j++) {
    const GUI_POINT* pPrev = &pSrc[(j + NumPoints - 1) % NumPoints];
    const GUI_POINT* pNext = &pSrc[(j + 1) % NumPoints];
    tfPoint a = {(float)(pSrc[j].x - pPrev->x), (float)(pSrc[j].y - pPrev->y)};
    tfPoint b = {(float)(pNext->x - pSrc[j].x), (float)(pNext->y - pSrc[j].y)};
    _Normalize(&a);
    _Normalize(&b);
    tfPoint v = {a.x + b.x, a.y + b.y};
    _ScaleToMiter(&v);
    int dx = _fround((float)Len * v.y);
    int dy = -_fround((float)Len * v.x);
    pDest[j].x = (I16)(pSrc[j].x + dx);
    pDest[j].y = (I16)(pSrc[j].y + dy);
  }
}

/*********************************************************************
 *
 *       Static functions
 */
/* A zero-length edge stays (0, 0). */
static void _Normalize(tfPoint* pV) {
  float r = (float)sqrt((double)(pV->x * pV->x + pV->y * pV->y));
  if (r > 0) {
    pV->x /= r;
    pV->y /= r;
  }
}

/* For two unit vectors at an angle t the sum becomes the bisector of length 1 / cos(t / 2);
 * a spike, whose edges cancel, leaves (0, 0). */
static void _ScaleToMiter(tfPoint* pV) {
  float r = (float)sqrt((double)(pV->x * pV->x / 2 + pV->y * pV->y / 2));
  if (r > 0) {
    pV->x = pV->x / r / r;
    pV->y = pV->y / r / r;
  }
}

/* Halves go away from zero. */
static int _fround(float f) {
  return f > 0 ? (int)((double)f + 0.5) : (int)((double)f - 0.5);
}
