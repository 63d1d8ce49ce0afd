/*
 * GUIAAArc: antialiased arcs. The arc primitive paints into the engine's fine raster with
 * a pen AA_Factor times wider; the angles pass through unchanged, in its degrees.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Static prototypes
 */
static void _DrawArc(int x0, int y0, int rx, int ry, int a0, int a1);

/*********************************************************************
 *
 *       Public functions
 */
void GUI_AA_DrawArc(int x0, int y0, int rx, int ry, int a0, int a1) {
  GUI_LOCK();
  x0 += WM__GetOrgX_AA();
  y0 += WM__GetOrgY_AA();
  GUI__ForEachVisible(nullptr, [&] { _DrawArc(x0, y0, rx, ry, a0, a1); });
  GUI_UNLOCK();
}

/*********************************************************************
 *
 *       Static functions
 */
static void _DrawArc(int x0, int y0, int rx, int ry, int a0, int a1) {
  U8 PenSizePrev = GUI_GetPenSize();
  int Factor = GUI_Context.AA_HiResEnable ? 1 : GUI_Context.AA_Factor;
  x0 *= Factor;
  y0 *= Factor;
  rx *= Factor;
  ry *= Factor;
  int PenSize_AA = GUI_Context.AA_Factor * PenSizePrev;
  GUI__AA_Init_HiRes(x0 - rx - PenSize_AA, x0 + rx + PenSize_AA);
  GUI_SetPenSize((U8)PenSize_AA);
  GL_DrawArc(x0, y0, rx, ry, a0, a1);
  GUI_SetPenSize(PenSizePrev);
  GUI__AA_Exit();
}
