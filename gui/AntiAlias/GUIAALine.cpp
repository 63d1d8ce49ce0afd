/*
 * GUIAALine: antialiased lines. The line is painted into the engine's fine raster with a
 * pen AA_Factor times wider and flat ends; a round pen gets its ends afterwards, as
 * antialiased discs of their own.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Static prototypes
 */
static void _DrawLine(int x0, int y0, int x1, int y1);

/*********************************************************************
 *
 *       Public functions
 */
void GUI_AA_DrawLine(int x0, int y0, int x1, int y1) {
  GUI_LOCK();
  int xOrg = WM__GetOrgX_AA(), yOrg = WM__GetOrgY_AA();
  x0 += xOrg;
  x1 += xOrg;
  y0 += yOrg;
  y1 += yOrg;
  GUI__ForEachVisible(nullptr, [&] { _DrawLine(x0, y0, x1, y1); });
  GUI_UNLOCK();
}

/*********************************************************************
 *
 *       Static functions
 */
static void _DrawLine(int x0, int y0, int x1, int y1) {
  int Factor = GUI_Context.AA_Factor;
  U8 PenSizeOld = GUI_GetPenSize();
  U8 PenSizeHR = (U8)(PenSizeOld * Factor);
  U8 OldPenShape = GUI_SetPenShape(GUI_PS_FLAT);
  int xMin = x0 < x1 ? x0 : x1;
  int xMax = x0 < x1 ? x1 : x0;
  if (GUI_Context.AA_HiResEnable) {
    xMin = (xMin - PenSizeHR) / Factor;
    xMax = (xMax + PenSizeHR) / Factor;
  } else {
    xMin -= PenSizeOld;
    xMax += PenSizeOld;
    x0 *= Factor;
    y0 *= Factor;
    x1 *= Factor;
    y1 *= Factor;
  }
  GUI__AA_Init(xMin, xMax);
  GUI_SetPenSize(PenSizeHR);
  GL_DrawLine(x0, y0, x1, y1);
  GUI__AA_Exit();
  if (OldPenShape == GUI_PS_ROUND) {
    int r = (Factor * PenSizeOld) / 2;
    GL_FillCircleAA_HiRes(x0, y0, r);
    GL_FillCircleAA_HiRes(x1, y1, r);
  }
  GUI_SetPenSize(PenSizeOld);
  GUI_SetPenShape(OldPenShape);
}
