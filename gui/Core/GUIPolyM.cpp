/*
 * GUIPolyM: a polygon magnified by a whole factor, in integers only.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
void GUI_MagnifyPolygon(GUI_POINT* pDest, const GUI_POINT* pSrc, int NumPoints, int Mag) {
  for (int j = 0; j < NumPoints; j++) {
    pDest[j].x = (I16)(pSrc[j].x * Mag);
    pDest[j].y = (I16)(pSrc[j].y * Mag);
  }
}
