/*
 * GUIAAPoly: antialiased filled polygons. The caller's points are scaled to the engine's
 * fine raster in place and divided back afterwards, so no copy of unbounded size is
 * needed; a device may bring a filler of its own.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Static prototypes
 */
static void _FillPolygon(GUI_POINT* pPoints, int NumPoints, int x0, int y0);
static void _Scale(GUI_POINT* pPoints, int NumPoints, int Factor, int Divide);

/*********************************************************************
 *
 *       Public functions
 */
void GUI_AA_FillPolygon(GUI_POINT* pPoints, int NumPoints, int x0, int y0) {
  GUI_LOCK();
  x0 += WM__GetOrgX_AA();
  y0 += WM__GetOrgY_AA();
  GUI__ForEachVisible(nullptr, [&] { _FillPolygon(pPoints, NumPoints, x0, y0); });
  GUI_UNLOCK();
}

/*********************************************************************
 *
 *       Static functions
 */
static void _FillPolygon(GUI_POINT* pPoints, int NumPoints, int x0, int y0) {
#if GUI_SUPPORT_DEVICES
  if (GUI__pDeviceAPI->pfFillPolygonAA) {
    GUI__pDeviceAPI->pfFillPolygonAA(pPoints, NumPoints, x0, y0);
    return;
  }
#endif
  if (NumPoints <= 0) {
    return;
  }
  int Factor = GUI_Context.AA_Factor;
  int HiRes = GUI_Context.AA_HiResEnable;
  int PosFactor = HiRes ? 1 : Factor;
  int xMin = pPoints[0].x, xMax = pPoints[0].x;
  for (int i = 1; i < NumPoints; i++) {
    xMin = pPoints[i].x < xMin ? pPoints[i].x : xMin;
    xMax = pPoints[i].x > xMax ? pPoints[i].x : xMax;
  }
  int Stat = HiRes ? GUI__AA_Init((xMin + x0) / Factor, (xMax + x0) / Factor)
                   : GUI__AA_Init(xMin + x0, xMax + x0);
  if (Stat == 0) {
    if (!HiRes) {
      _Scale(pPoints, NumPoints, Factor, 0);
    }
    GL_FillPolygon(pPoints, NumPoints, x0 * PosFactor, y0 * PosFactor);
    if (!HiRes) {
      _Scale(pPoints, NumPoints, Factor, 1);
    }
  }
  GUI__AA_Exit();
}

static void _Scale(GUI_POINT* pPoints, int NumPoints, int Factor, int Divide) {
  for (int i = 0; i < NumPoints; i++) {
    if (Divide) {
      pPoints[i].x = (I16)(pPoints[i].x / Factor);
      pPoints[i].y = (I16)(pPoints[i].y / Factor);
    } else {
      pPoints[i].x = (I16)(pPoints[i].x * Factor);
      pPoints[i].y = (I16)(pPoints[i].y * Factor);
    }
  }
}
