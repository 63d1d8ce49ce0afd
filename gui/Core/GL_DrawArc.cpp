/*
 * GL_DrawArc: an arc of an ellipse in the context's pen, through the high-level line
 * functions.
 *
 * The pen's band lies between the ellipses of radii r - PenSize / 2 and r + PenSize / 2
 * (both kept doubled, so odd pens stay exact), and the arc is the part of it between the
 * rays of the two angles. Every pixel whose centre lies there is painted, row by row: the
 * band gives at most two stretches of a row, and since the angle of a point changes
 * monotonically along a row, the sector cuts each stretch into at most two spans. Only
 * integers: a table of sines in steps of a degree, and integer square roots.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define GL_ARC_FULL 360
#define GL_ARC_MAX_RADIUS 16383 /* keeps the squared, doubled radii in 64 bits */
#define GL_ARC_SIN_ONE 16384
#define GL_ARC_ALL_LO (-0x40000000)
#define GL_ARC_ALL_HI 0x40000000

/*********************************************************************
 *
 *       Types
 */
typedef long long I64;

typedef struct {
  int Lo, Hi; /* Lo > Hi: empty */
} GL_RANGE;

typedef struct {
  int x0, y;
  int Full;
  int Wide;   /* the sector spans more than half a turn */
  int s0, c0; /* sine and cosine of the start angle, 2.14 */
  int s1, c1; /* of the end angle */
} GL_ARC_ROW;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _DrawPiece(const GL_ARC_ROW* pRow, int dy, GL_RANGE Piece);
static GL_RANGE _AtMost(int s, int t);
static GL_RANGE _AtLeast(int s, int t);
static GL_RANGE _Intersect(GL_RANGE a, GL_RANGE b);
static void _Emit(const GL_ARC_ROW* pRow, GL_RANGE r);
static int _HalfWidth(I64 Rx2, I64 Ry2, I64 Dy2, int Strict);
static int _Sin(int a);
static int _FloorDiv(int a, int b);

/*********************************************************************
 *
 *       Static data
 */
static const U16 _aSin[91] = {
    0,     286,   572,   857,   1143,  1428,  1713,  1997,  2280,  2563,  2845,  3126,  3406,
    3686,  3964,  4240,  4516,  4790,  5063,  5334,  5604,  5872,  6138,  6402,  6664,  6924,
    7182,  7438,  7692,  7943,  8192,  8438,  8682,  8923,  9162,  9397,  9630,  9860,  10087,
    10311, 10531, 10749, 10963, 11174, 11381, 11585, 11786, 11982, 12176, 12365, 12551, 12733,
    12911, 13085, 13255, 13421, 13583, 13741, 13894, 14044, 14189, 14330, 14466, 14598, 14726,
    14849, 14968, 15082, 15191, 15296, 15396, 15491, 15582, 15668, 15749, 15826, 15897, 15964,
    16026, 16083, 16135, 16182, 16225, 16262, 16294, 16322, 16344, 16362, 16374, 16382, 16384};

/*********************************************************************
 *
 *       Public functions
 */
void GL_DrawArc(int x0, int y0, int rx, int ry, int a0, int a1) {
  if (a1 < a0 || rx < 0 || ry < 0 || rx > GL_ARC_MAX_RADIUS || ry > GL_ARC_MAX_RADIUS) {
    return;
  }
  int Pen = GUI_Context.PenSize ? GUI_Context.PenSize : 1;
  GL_ARC_ROW Row;
  Row.x0 = x0;
  Row.Full = (a1 - a0 >= GL_ARC_FULL);
  int Span = a1 - a0;
  a0 %= GL_ARC_FULL;
  a0 += a0 < 0 ? GL_ARC_FULL : 0;
  a1 = a0 + Span;
  Row.Wide = Span > GL_ARC_FULL / 2;
  Row.s0 = _Sin(a0);
  Row.c0 = _Sin(a0 + 90);
  Row.s1 = _Sin(a1);
  Row.c1 = _Sin(a1 + 90);
  I64 RxO = 2 * rx + Pen, RyO = 2 * ry + Pen;
  I64 RxI = 2 * rx - Pen, RyI = 2 * ry - Pen;
  int HasInner = RxI > 0 && RyI > 0;
  int yMin = y0 - (int)(RyO / 2), yMax = y0 + (int)(RyO / 2);
  const GUI_RECT* pClip = GUI_Context.pClipRect_HL;
  if (pClip) {
    yMin = pClip->y0 > yMin ? pClip->y0 : yMin;
    yMax = pClip->y1 < yMax ? pClip->y1 : yMax;
  }
  for (int y = yMin; y <= yMax; y++) {
    int dy = y - y0;
    I64 Dy2 = 4ll * dy * dy;
    int xo = _HalfWidth(RxO, RyO, Dy2, 1);
    if (xo < 0) {
      continue;
    }
    Row.y = y;
    int xi = HasInner ? _HalfWidth(RxI, RyI, Dy2, 1) : -1;
    if (xi < 0) {
      _DrawPiece(&Row, dy, GL_RANGE{-xo, xo});
    } else {
      _DrawPiece(&Row, dy, GL_RANGE{-xo, -xi - 1});
      _DrawPiece(&Row, dy, GL_RANGE{xi + 1, xo});
    }
  }
}

/*********************************************************************
 *
 *       Static functions
 */
/*
 * In mathematical orientation (X = dx, Y = -dy) a point lies counter-clockwise of the
 * start ray when s0 X <= c0 Y and clockwise of the end ray when s1 X >= c1 Y. Up to half a
 * turn the sector is both; a wider one is everything but the open wedge from the end ray
 * round to the start ray, that is either of the two.
 */
static void _DrawPiece(const GL_ARC_ROW* pRow, int dy, GL_RANGE Piece) {
  if (Piece.Lo > Piece.Hi) {
    return;
  }
  if (pRow->Full) {
    _Emit(pRow, Piece);
    return;
  }
  int Y = -dy;
  GL_RANGE AfterStart = _AtMost(pRow->s0, pRow->c0 * Y);
  GL_RANGE BeforeEnd = _AtLeast(pRow->s1, pRow->c1 * Y + 1); /* end ray left out */
  if (!pRow->Wide) {
    _Emit(pRow, _Intersect(Piece, _Intersect(AfterStart, BeforeEnd)));
    return;
  }
  GL_RANGE a = _Intersect(Piece, AfterStart);
  GL_RANGE b = _Intersect(Piece, BeforeEnd);
  if (a.Lo > a.Hi || b.Lo > b.Hi || a.Hi + 1 < b.Lo || b.Hi + 1 < a.Lo) {
    _Emit(pRow, a);
    _Emit(pRow, b);
    return;
  }
  _Emit(pRow, GL_RANGE{a.Lo < b.Lo ? a.Lo : b.Lo, a.Hi > b.Hi ? a.Hi : b.Hi});
}

/* The X with s X <= t. */
static GL_RANGE _AtMost(int s, int t) {
  if (s > 0) {
    return GL_RANGE{GL_ARC_ALL_LO, _FloorDiv(t, s)};
  }
  if (s < 0) {
    return GL_RANGE{-_FloorDiv(t, -s), GL_ARC_ALL_HI}; /* X >= ceil(t / s) */
  }
  return t >= 0 ? GL_RANGE{GL_ARC_ALL_LO, GL_ARC_ALL_HI} : GL_RANGE{1, 0};
}

/* The X with s X >= t. */
static GL_RANGE _AtLeast(int s, int t) {
  GL_RANGE r = _AtMost(-s, -t);
  return r;
}

static GL_RANGE _Intersect(GL_RANGE a, GL_RANGE b) {
  return GL_RANGE{a.Lo > b.Lo ? a.Lo : b.Lo, a.Hi < b.Hi ? a.Hi : b.Hi};
}

static void _Emit(const GL_ARC_ROW* pRow, GL_RANGE r) {
  if (r.Lo <= r.Hi) {
    GUI_Context.pLCD_HL->pfDrawHLine(pRow->x0 + r.Lo, pRow->y, pRow->x0 + r.Hi);
  }
}

/*
 * Largest X >= 0 with (2X)^2 Ry2^2 + Dy2 Rx2^2 <= (Rx2 Ry2)^2 (radii doubled), or with <
 * when Strict; -1 when no such X.
 */
static int _HalfWidth(I64 Rx2, I64 Ry2, I64 Dy2, int Strict) {
  I64 Rest = Rx2 * Rx2 * Ry2 * Ry2 - Dy2 * Rx2 * Rx2;
  if (Strict) {
    Rest--;
  }
  if (Rest < 0) {
    return -1;
  }
  I64 Den = 4 * Ry2 * Ry2;
  I64 x = (I64)GL_Sqrt64((unsigned long long)(Rest / Den));
  while (4 * (x + 1) * (x + 1) * Ry2 * Ry2 <= Rest) {
    x++;
  }
  while (x > 0 && 4 * x * x * Ry2 * Ry2 > Rest) {
    x--;
  }
  return (int)x;
}

/* Sine of a whole number of degrees, 0 to 809, as 2.14. */
static int _Sin(int a) {
  a %= GL_ARC_FULL;
  int Sign = a >= 180 ? -1 : 1;
  a %= 180;
  return Sign * (int)_aSin[a > 90 ? 180 - a : a];
}

static int _FloorDiv(int a, int b) {
  int q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
