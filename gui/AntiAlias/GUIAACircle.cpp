/*
 * GUIAACircle: antialiased filled circles. The circle is filled in the engine's fine
 * raster with integer arithmetic only: the half-width of each row follows from the one
 * below it by a short monotone search, never a square root.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Static prototypes
 */
static void _FillCircle(int x0, int y0, int r);
static void _FillHalf(int x0, int y0, int r, int Dir, int yMin, int yMax);

/*********************************************************************
 *
 *       Public functions
 */
void GUI_AA_FillCircle(int x0, int y0, int r) {
  GUI_LOCK();
  x0 += WM__GetOrgX_AA();
  y0 += WM__GetOrgY_AA();
  if (!GUI_Context.AA_HiResEnable) {
    int Factor = GUI_Context.AA_Factor;
    x0 *= Factor;
    y0 *= Factor;
    r *= Factor;
  }
  GUI_RECT Rect;
  Rect.x0 = (I16)GUI_AA_HiRes2Pixel(x0 - r);
  Rect.x1 = (I16)GUI_AA_HiRes2Pixel(x0 + r);
  Rect.y0 = (I16)GUI_AA_HiRes2Pixel(y0 - r);
  Rect.y1 = (I16)GUI_AA_HiRes2Pixel(y0 + r);
  if (WM__InitIVRSearch(&Rect)) {
    do {
      GL_FillCircleAA_HiRes(x0, y0, r);
    } while (WM__GetNextIVR());
  }
  GUI_UNLOCK();
}

void GL_FillCircleAA_HiRes(int x0, int y0, int r) {
  GUI_AA_Init_HiRes(x0 - r, x0 + r);
  _FillCircle(x0, y0, r);
  GUI_AA_Exit();
}

/*********************************************************************
 *
 *       Static functions
 */
/* The squared radius has half a step of margin, so the widest row reaches r. */
static void _FillCircle(int x0, int y0, int r) {
  int yMin = y0 - r, yMax = y0 + r;
  const GUI_RECT* pClip = GUI_Context.pClipRect_HL;
  if (pClip) {
    yMax = pClip->y1 < yMax ? pClip->y1 : yMax;
    yMin = pClip->y0 > yMin ? pClip->y0 : yMin;
  }
  _FillHalf(x0, y0, r, -1, yMin, yMax);
  _FillHalf(x0, y0, r, 1, yMin, yMax);
}

/* Row i of the half lies at y0 + Dir i. Only the rows inside yMin..yMax are visited: the
 * half-width depends on i alone and only shrinks, so it catches up at the first row drawn.
 * The squares are kept up to date by their differences. */
static void _FillHalf(int x0, int y0, int r, int Dir, int yMin, int yMax) {
  const tLCD_HL_APIList* pHL = GUI_Context.pLCD_HL;
  int iFirst = Dir > 0 ? yMin - y0 : y0 - yMax;
  int iLast = Dir > 0 ? yMax - y0 : y0 - yMin;
  iFirst = iFirst > 0 ? iFirst : 0;
  iLast = iLast < r - 1 ? iLast : r - 1;
  if (iFirst > iLast) {
    return;
  }
  int x = r, xx = r * r;
  int Rest = r * r + r / 2 - iFirst * iFirst; /* the squared radius with margin, less i^2 */
  for (int i = iFirst; i <= iLast; i++) {
    while (xx > Rest) {
      xx -= 2 * x - 1;
      x--;
    }
    pHL->pfDrawHLine(x0 - x, y0 + Dir * i, x0 + x);
    Rest -= 2 * i + 1;
  }
}
