/*
 * GUIAACircle: antialiased filled circles. The circle is filled in the engine's fine
 * raster with integer arithmetic only: the half-width of each row follows from the row
 * drawn before it by a short monotone search, never a square root.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Static prototypes
 */
static void _FillCircle(int x0, int y0, int r);
static void _FillUpperHalf(int x0, int y0, int SqMax, int iFirst, int iLast);
static void _FillLowerHalf(int x0, int y0, int r, int SqMax, int iFirst, int iLast);
static int _Min(int a, int b);
static int _Max(int a, int b);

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
  GUI__ForEachVisible(&Rect, [&] { GL_FillCircleAA_HiRes(x0, y0, r); });
  GUI_UNLOCK();
}

void GL_FillCircleAA_HiRes(int x0, int y0, int r) {
  GUI__AA_Init_HiRes(x0 - r, x0 + r);
  _FillCircle(x0, y0, r);
  GUI__AA_Exit();
}

/*********************************************************************
 *
 *       Static functions
 */
/* The squared radius has half a step of margin, so the widest row reaches r. The halves
 * share the rows' range i = 0 .. r - 1 (row i of the upper half lies at y0 - i, of the lower
 * one at y0 + i), cut to the rows inside yMin..yMax. */
static void _FillCircle(int x0, int y0, int r) {
  int yMin = y0 - r, yMax = y0 + r;
  const GUI_RECT* pClip = GUI_Context.pClipRect_HL;
  if (pClip) {
    yMax = _Min(pClip->y1, yMax);
    yMin = _Max(pClip->y0, yMin);
  }
  int SqMax = r * r + r / 2;
  _FillUpperHalf(x0, y0, SqMax, _Max(y0 - yMax, 0), _Min(y0 - yMin, r - 1));
  _FillLowerHalf(x0, y0, r, SqMax, _Max(yMin - y0, 0), _Min(yMax - y0, r - 1));
}

/* From the top down to the centre row, so that the lower half starts in the pixel row the
 * upper one ends in, while the engine still gathers it: the centre's pixel row is mixed
 * once, from all its fine rows. Drawn from the centre up, the lower half would come back to
 * a row mixed already and mix it again, which shows as a pale line through the circle
 * where the centre lies inside a pixel row. The half-width only grows on the way down; the
 * squares are kept up to date by their differences. */
static void _FillUpperHalf(int x0, int y0, int SqMax, int iFirst, int iLast) {
  const tLCD_HL_APIList* pHL = GUI_Context.pLCD_HL;
  int x = 0, NextSq = 1;            /* (x + 1)^2 */
  int Rest = SqMax - iLast * iLast; /* what i^2 leaves of the squared radius */
  for (int i = iLast; i >= iFirst; i--) {
    while (NextSq <= Rest) { /* Rest stays below (r + 1)^2, so x stays at most r */
      x++;
      NextSq += 2 * x + 1;
    }
    pHL->pfDrawHLine(x0 - x, y0 - i, x0 + x);
    Rest += 2 * i - 1;
  }
}

/* From the centre row down; the half-width only shrinks, so it catches up at the first row
 * drawn. */
static void _FillLowerHalf(int x0, int y0, int r, int SqMax, int iFirst, int iLast) {
  const tLCD_HL_APIList* pHL = GUI_Context.pLCD_HL;
  int x = r, xx = r * r;
  int Rest = SqMax - iFirst * iFirst;
  for (int i = iFirst; i <= iLast; i++) {
    while (xx > Rest) {
      xx -= 2 * x - 1;
      x--;
    }
    pHL->pfDrawHLine(x0 - x, y0 + i, x0 + x);
    Rest -= 2 * i + 1;
  }
}

static int _Min(int a, int b) {
  return a < b ? a : b;
}

static int _Max(int a, int b) {
  return a > b ? a : b;
}
