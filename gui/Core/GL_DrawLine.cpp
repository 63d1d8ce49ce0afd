/*
 * GL_DrawLine: a line in the context's pen, through the high-level line functions.
 *
 * A pen of one pixel draws the Bresenham line, one run per row. A wider pen paints every
 * pixel whose centre lies in the pen's shape: the rectangle of the pen's width along the
 * line (flat ends), that rectangle made longer by half the width at each end (square), or
 * the rectangle with a disc at each end (round). A centre on the left or top boundary is
 * inside, on the right or bottom one outside, so a pen of n pixels paints n pixels across
 * a straight line. Each shape is convex, so a row of it is one span: the left and right
 * limits are followed from row to row in 16.16 fixed point, and the rows outside
 * pClipRect_HL are never visited.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define GL_FRAC_BITS 16
#define GL_ONE (1ll << GL_FRAC_BITS)

/*********************************************************************
 *
 *       Types
 */
typedef long long I64;

/* A limit that moves by a constant step from row to row. */
typedef struct {
  I64 x;
  I64 Step;
} GL_EDGE;

/* The thick line: x limits of the band across the line and of the slab along it. */
typedef struct {
  int Round;
  int yMin, yMax; /* rows the shape can reach */
  GL_EDGE BandL, BandR, SlabL, SlabR;
  int HasBand, HasSlab; /* a horizontal line has no band limits, a vertical no slab */
  I64 BandRowDist;      /* horizontal line: largest |y - y0| in the band, 16.16 */
  I64 SlabLo, SlabHi;   /* vertical line: y limits of the slab, 16.16 */
} GL_THICK;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _DrawThin(int x0, int y0, int x1, int y1, int Open);
static void _DrawThick(int x0, int y0, int x1, int y1, int PenSize, int PenShape);
static void _InitThick(GL_THICK* pT, int x0, int y0, int x1, int y1, int PenSize, int PenShape);
static void _DrawSlanted(const GL_THICK* pT, int y, int NumRows);
static void _Binding(I64 Gap, I64 GapStep, int NumRows, int* pBandFirst, int* pNumFirst);
static int _NumLeading(I64 v, I64 Step, int NumRows);
static void _DrawRun(int y, int NumRows, const GL_EDGE* pL, const GL_EDGE* pR, int k);
static void _GetRowLimits(int* pyMin, int* pyMax);
static void _DrawDisc(int x0, int y0, I64 Radius);
static int _DiscHalfWidth(I64 Radius, int dy);
static I64 _Div(I64 a, I64 b);
static I64 _CeilFix(I64 v);

/*********************************************************************
 *
 *       Public functions
 */
void GL_DrawLine(int x0, int y0, int x1, int y1) {
  int PenSize = GUI_Context.PenSize;
  if (PenSize <= 1) {
    _DrawThin(x0, y0, x1, y1, 0);
  } else {
    _DrawThick(x0, y0, x1, y1, PenSize, GUI_Context.PenShape);
  }
}

void GL_DrawLineOpen(int x0, int y0, int x1, int y1) {
  if (x0 != x1 || y0 != y1) {
    _DrawThin(x0, y0, x1, y1, 1);
  }
}

/*********************************************************************
 *
 *       Static functions
 */
/* One run per row for a flat line, one pixel per row for a steep one. Open leaves the end
 * point out, so lines that continue one another paint their joints once. */
static void _DrawThin(int x0, int y0, int x1, int y1, int Open) {
  const tLCD_HL_APIList* pHL = GUI_Context.pLCD_HL;
  int Dx = x1 - x0, Dy = y1 - y0;
  int AbsDx = Dx < 0 ? -Dx : Dx, AbsDy = Dy < 0 ? -Dy : Dy;
  int Sx = Dx < 0 ? -1 : 1, Sy = Dy < 0 ? -1 : 1;
  int yMin, yMax;
  _GetRowLimits(&yMin, &yMax);
  if (AbsDx >= AbsDy) {
    int Err = AbsDx / 2;
    int xStart = x0;
    for (int x = x0;; x += Sx) {
      int AtEnd = (x == x1);
      Err -= AbsDy;
      if (AtEnd || Err < 0) {
        int xEnd = (AtEnd && Open) ? x - Sx : x;
        if (y0 >= yMin && y0 <= yMax && (xEnd - xStart) * Sx >= 0) {
          pHL->pfDrawHLine(xStart < xEnd ? xStart : xEnd, y0, xStart < xEnd ? xEnd : xStart);
        }
        if (AtEnd) {
          return;
        }
        Err += AbsDx;
        y0 += Sy;
        xStart = x + Sx;
      }
    }
  }
  int Err = AbsDy / 2;
  for (int y = y0;; y += Sy) {
    if (y >= yMin && y <= yMax && !(Open && y == y1)) {
      pHL->pfDrawPixel(x0, y);
    }
    if (y == y1) {
      return;
    }
    Err -= AbsDx;
    if (Err < 0) {
      Err += AbsDy;
      x0 += Sx;
    }
  }
}

static void _DrawThick(int x0, int y0, int x1, int y1, int PenSize, int PenShape) {
  const tLCD_HL_APIList* pHL = GUI_Context.pLCD_HL;
  I64 HalfWidth = (I64)PenSize * (GL_ONE / 2);
  int yMin, yMax;
  _GetRowLimits(&yMin, &yMax);
  if (x0 == x1 && y0 == y1) {
    if (PenShape == GUI_PS_ROUND) {
      _DrawDisc(x0, y0, HalfWidth);
    } else if (PenShape == GUI_PS_SQUARE) {
      int Lo = (int)_CeilFix(-HalfWidth), Hi = (int)_CeilFix(HalfWidth) - 1;
      for (int y = y0 + Lo; y <= y0 + Hi; y++) {
        if (y >= yMin && y <= yMax) {
          pHL->pfDrawHLine(x0 + Lo, y, x0 + Hi);
        }
      }
    }
    return;
  }
  GL_THICK T = {}; /* every field set, also those the line's direction leaves unused */
  _InitThick(&T, x0, y0, x1, y1, PenSize, PenShape);
  int yStart = T.yMin > yMin ? T.yMin : yMin;
  int yEnd = T.yMax < yMax ? T.yMax : yMax;
  int Skip = yStart - T.yMin;
  T.BandL.x += T.BandL.Step * Skip;
  T.BandR.x += T.BandR.Step * Skip;
  T.SlabL.x += T.SlabL.Step * Skip;
  T.SlabR.x += T.SlabR.Step * Skip;
  if (T.HasBand && T.HasSlab && !T.Round) {
    _DrawSlanted(&T, yStart, yEnd - yStart + 1);
    return;
  }
  for (int y = yStart; y <= yEnd; y++) {
    I64 yFix = (I64)(y - y0) * GL_ONE;
    int Empty = 0;
    I64 L = 0, R = 0;
    if (T.HasBand) {
      L = T.BandL.x;
      R = T.BandR.x;
    } else if (yFix >= T.BandRowDist || yFix < -T.BandRowDist) {
      Empty = 1;
    }
    if (!T.HasSlab) {
      Empty |= (yFix < T.SlabLo || yFix >= T.SlabHi);
    } else if (T.HasBand) {
      L = T.SlabL.x > L ? T.SlabL.x : L;
      R = T.SlabR.x < R ? T.SlabR.x : R;
    } else {
      L = T.SlabL.x;
      R = T.SlabR.x;
    }
    int xl = Empty ? 1 : (int)_CeilFix(L);
    int xr = Empty ? 0 : (int)_CeilFix(R) - 1;
    if (T.Round) {
      /* The discs at the ends widen the rows they reach; the whole stays convex. */
      for (int End = 0; End < 2; End++) {
        int xc = End ? x1 : x0;
        int w = _DiscHalfWidth(HalfWidth, y - (End ? y1 : y0));
        if (w < 0) {
          continue;
        }
        if (xl > xr) {
          xl = xc - w;
          xr = xc + w;
        } else {
          xl = xc - w < xl ? xc - w : xl;
          xr = xc + w > xr ? xc + w : xr;
        }
      }
    }
    if (xl <= xr) {
      pHL->pfDrawHLine(xl, y, xr);
    }
    T.BandL.x += T.BandL.Step;
    T.BandR.x += T.BandR.Step;
    T.SlabL.x += T.SlabL.Step;
    T.SlabR.x += T.SlabR.Step;
  }
}

/*
 * With d = (Dx, Dy) of length Len, a point p is in the pen's rectangle when
 *   |Dx (y - y0) - Dy (x - x0)| <= HalfWidth Len               (band across the line) and
 *   -Ext Len <= Dx (x - x0) + Dy (y - y0) <= Len^2 + Ext Len    (slab along it),
 * Ext being the half width for the square pen and 0 otherwise. For a fixed row each gives
 * an interval of x whose ends move linearly with y; all values are 16.16.
 */
static void _InitThick(GL_THICK* pT, int x0, int y0, int x1, int y1, int PenSize, int PenShape) {
  I64 Dx = x1 - x0, Dy = y1 - y0;
  I64 AbsDy = Dy < 0 ? -Dy : Dy;
  I64 Len2 = Dx * Dx + Dy * Dy;
  I64 LenFix = (I64)GL_Sqrt64((unsigned long long)Len2 << 16) << 8;
  I64 HalfWidth = (I64)PenSize * (GL_ONE / 2);
  I64 HwLen = (HalfWidth * LenFix) >> GL_FRAC_BITS;
  I64 ExtLen = (PenShape == GUI_PS_SQUARE) ? HwLen : 0;
  pT->Round = (PenShape == GUI_PS_ROUND);
  /* Rows reached: the corners of the rectangle, and the discs of the round pen. */
  I64 Ox = _Div(-Dy * HwLen, Len2), Oy = _Div(Dx * HwLen, Len2); /* across, half width */
  I64 Ey = ExtLen ? -Ox : 0;                                     /* along, for square */
  I64 Ya = (I64)y0 * GL_ONE - Ey, Yb = (I64)y1 * GL_ONE + Ey;
  I64 AbsOy = Oy < 0 ? -Oy : Oy;
  I64 Top = (Ya < Yb ? Ya : Yb) - AbsOy, Bottom = (Ya > Yb ? Ya : Yb) + AbsOy;
  if (pT->Round) {
    Top = (I64)(y0 < y1 ? y0 : y1) * GL_ONE - HalfWidth;
    Bottom = (I64)(y0 > y1 ? y0 : y1) * GL_ONE + HalfWidth;
  }
  pT->yMin = (int)_CeilFix(Top);
  pT->yMax = (int)_CeilFix(Bottom) - 1;
  I64 yRel = (I64)(pT->yMin - y0);
  pT->HasBand = (Dy != 0);
  pT->HasSlab = (Dx != 0);
  pT->BandL.x = pT->BandR.x = pT->SlabL.x = pT->SlabR.x = 0;
  pT->BandL.Step = pT->BandR.Step = pT->SlabL.Step = pT->SlabR.Step = 0;
  pT->BandRowDist = HalfWidth;
  if (pT->HasBand) {
    I64 Centre = (I64)x0 * GL_ONE + _Div(Dx * yRel * GL_ONE, Dy);
    I64 Half = _Div(HwLen, AbsDy);
    pT->BandL.x = Centre - Half;
    pT->BandR.x = Centre + Half;
    pT->BandL.Step = pT->BandR.Step = _Div(Dx * GL_ONE, Dy);
  }
  if (pT->HasSlab) {
    I64 Base = -Dy * yRel * GL_ONE;
    I64 A = (I64)x0 * GL_ONE + _Div(Base - ExtLen, Dx);
    I64 B = (I64)x0 * GL_ONE + _Div(Base + Len2 * GL_ONE + ExtLen, Dx);
    pT->SlabL.x = A < B ? A : B;
    pT->SlabR.x = A < B ? B : A;
    pT->SlabL.Step = pT->SlabR.Step = _Div(-Dy * GL_ONE, Dx);
  } else {
    I64 A = -_Div(ExtLen, AbsDy);
    I64 B = AbsDy * GL_ONE - A;
    pT->SlabLo = Dy < 0 ? -B : A;
    pT->SlabHi = Dy < 0 ? -A : B;
  }
}

/*
 * The slanted line with flat or square ends, the common case. On each side the band and
 * the slab limit differ by a linear function of the row, so which one binds changes at
 * most once: the rows fall into at most three runs that follow one limit per side each.
 * The runs are found in exact integers, so every row gets the span the row-by-row maximum
 * and minimum of the limits would give.
 */
static void _DrawSlanted(const GL_THICK* pT, int y, int NumRows) {
  I64 GapStep = pT->BandL.Step - pT->SlabL.Step; /* the same on both sides */
  int LBandFirst, NumL, RBandFirst, NumR;
  _Binding(pT->BandL.x - pT->SlabL.x, GapStep, NumRows, &LBandFirst, &NumL);
  /* On the right the smaller limit binds, the band where SlabR - BandR >= 0. */
  _Binding(pT->SlabR.x - pT->BandR.x, -GapStep, NumRows, &RBandFirst, &NumR);
  for (int k = 0; k < NumRows;) {
    int End = NumRows;
    End = (k < NumL && NumL < End) ? NumL : End;
    End = (k < NumR && NumR < End) ? NumR : End;
    int LBand = (k < NumL) == LBandFirst, RBand = (k < NumR) == RBandFirst;
    _DrawRun(y + k, End - k, LBand ? &pT->BandL : &pT->SlabL, RBand ? &pT->BandR : &pT->SlabR, k);
    k = End;
  }
}

/* Gap: how far the band limit lies inside the slab limit in the first row, changing by
 * GapStep per row. The band binds where Gap >= 0; on a tie both limits give the same span.
 * Tells which limit binds first and for how many leading rows. */
static void _Binding(I64 Gap, I64 GapStep, int NumRows, int* pBandFirst, int* pNumFirst) {
  *pBandFirst = (Gap >= 0);
  *pNumFirst =
      Gap >= 0 ? _NumLeading(Gap, GapStep, NumRows) : _NumLeading(-Gap - 1, -GapStep, NumRows);
}

/* Number of leading rows k < NumRows with v + k Step >= 0, v being >= 0. */
static int _NumLeading(I64 v, I64 Step, int NumRows) {
  if (Step >= 0) {
    return NumRows;
  }
  I64 n = v / -Step + 1;
  return n < NumRows ? (int)n : NumRows;
}

/* Rows k .. k + NumRows - 1 of the limits, from ceil(L) to ceil(R) - 1: the rounding is
 * folded into the start values, so a row costs two shifts. The distance of the limits is
 * linear, so when the right one lies at or after the left one in the first and the last
 * row, no row of the run is empty and the test can go; when both limits are of the band or both of
 * the slab, the distance is constant and one limit gives the other. */
static void _DrawRun(int y, int NumRows, const GL_EDGE* pL, const GL_EDGE* pR, int k) {
  void (*pfDrawHLine)(int x0, int y, int x1) = GUI_Context.pLCD_HL->pfDrawHLine;
  I64 LStep = pL->Step, RStep = pR->Step;
  I64 L = pL->x + LStep * k + GL_ONE - 1, R = pR->x + RStep * k - 1;
  I64 Dist = R - L, DistLast = Dist + (RStep - LStep) * (NumRows - 1);
  int yEnd = y + NumRows;
  if (Dist < 0 || DistLast < 0) {
    for (; y < yEnd; y++) {
      int xl = (int)(L >> GL_FRAC_BITS), xr = (int)(R >> GL_FRAC_BITS);
      if (xl <= xr) {
        pfDrawHLine(xl, y, xr);
      }
      L += LStep;
      R += RStep;
    }
  } else if (LStep == RStep) {
    for (; y < yEnd; y++) {
      pfDrawHLine((int)(L >> GL_FRAC_BITS), y, (int)((L + Dist) >> GL_FRAC_BITS));
      L += LStep;
    }
  } else {
    for (; y < yEnd; y++) {
      pfDrawHLine((int)(L >> GL_FRAC_BITS), y, (int)(R >> GL_FRAC_BITS));
      L += LStep;
      R += RStep;
    }
  }
}

/* The rows the high-level functions take: all, or those of pClipRect_HL. */
static void _GetRowLimits(int* pyMin, int* pyMax) {
  const GUI_RECT* pClip = GUI_Context.pClipRect_HL;
  *pyMin = pClip ? pClip->y0 : GUI_YMIN * GUI_AA_MAX_FACTOR;
  *pyMax = pClip ? pClip->y1 : GUI_YMAX * GUI_AA_MAX_FACTOR;
}

static void _DrawDisc(int x0, int y0, I64 Radius) {
  const tLCD_HL_APIList* pHL = GUI_Context.pLCD_HL;
  int yMin, yMax;
  _GetRowLimits(&yMin, &yMax);
  int r = (int)(Radius >> GL_FRAC_BITS);
  for (int dy = -r; dy <= r; dy++) {
    int w = _DiscHalfWidth(Radius, dy);
    if (w >= 0 && y0 + dy >= yMin && y0 + dy <= yMax) {
      pHL->pfDrawHLine(x0 - w, y0 + dy, x0 + w);
    }
  }
}

/* Largest w with w^2 + dy^2 < Radius^2 (Radius 16.16), or -1 when the row misses: the
 * circle itself is left out, so a disc of whole radius is as wide as it is high. */
static int _DiscHalfWidth(I64 Radius, int dy) {
  if (dy > Radius >> GL_FRAC_BITS || -dy > Radius >> GL_FRAC_BITS) {
    return -1;
  }
  I64 Rest = Radius * Radius - (I64)dy * dy * GL_ONE * GL_ONE - 1;
  return Rest < 0 ? -1 : (int)((I64)GL_Sqrt64((unsigned long long)Rest) >> GL_FRAC_BITS);
}

/* Division rounded to the nearest, halves away from zero. */
static I64 _Div(I64 a, I64 b) {
  if (b < 0) {
    a = -a;
    b = -b;
  }
  return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

static I64 _CeilFix(I64 v) {
  return (v + GL_ONE - 1) >> GL_FRAC_BITS;
}
