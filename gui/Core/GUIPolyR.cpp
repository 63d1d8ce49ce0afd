/*
 * GUIPolyR: a polygon rotated about the origin. Sine and cosine are taken once per call;
 * results are truncated toward zero, not rounded.
 */

#include <math.h>

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
void GUI_RotatePolygon(GUI_POINT* pDest, const GUI_POINT* pSrc, int NumPoints, float Angle) {
  float fcos = (float)cos((double)Angle);
  float fsin = (float)sin((double)Angle);
  for (int j = 0; j < NumPoints; j++) {
    float x = pSrc[j].x, y = pSrc[j].y;
    float xr = x * fcos + y * fsin;
    float yr = -x * fsin + y * fcos;
    pDest[j].x = (I16)(int)xr;
    pDest[j].y = (I16)(int)yr;
  }
}
