/*
 * GL_RoundedShape: ellipses, circles and rounded rectangles, filled or outlined, as one
 * shape: a rectangle of centres grown by an ellipse.
 *
 * A row of the shape is one span, found exactly in integers: with A = 2 ry + 1 and
 * B = 2 rx + 1, a centre dx, dy away from the rectangle lies inside when
 * 4 dx^2 A^2 + 4 dy^2 B^2 <= A^2 B^2, the ellipse of radii rx + 1/2, ry + 1/2. The left side
 * is a multiple of 4 and the right one odd, so no centre is ever on the boundary and no tie
 * rule is needed. The half width moves by a few pixels from one row to the next, so it is
 * followed rather than computed: the rows of a shape cost O(rx + ry) tests in all, where a
 * square root per row made an outlined circle twice as dear as a filled one. The outline is the
 * shape less the one a pixel further in, so each row has at most two spans and every pixel is
 * painted once, which keeps XOR exact.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define GL_ROUNDED_MAX_RADIUS 16383 /* keeps A^2 B^2 in 64 bits */

/*********************************************************************
 *
 *       Types
 */
typedef unsigned long long U64;

/* The shape walked row by row: the half width of the last row, and the terms of the test. */
typedef struct {
  GL_ROUNDED_SHAPE Shape;
  U64 FourA2, FourB2, A2B2;
  int w;
} GL_ROWS;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _InitRows(GL_ROWS* pRows, const GL_ROUNDED_SHAPE* pShape);
static int _GetSpan(GL_ROWS* pRows, int y, int* pxl, int* pxr);
static int _HalfWidth(GL_ROWS* pRows, int dy);
static int _IsInside(const GL_ROWS* pRows, int dx, int dy);
static GL_ROUNDED_SHAPE _Inner(const GL_ROUNDED_SHAPE* pShape);
static int _IsDrawable(const GL_ROUNDED_SHAPE* pShape);
static int _GetRows(const GL_ROUNDED_SHAPE* pShape, int* pyFirst, int* pyLast);

/*********************************************************************
 *
 *       Public functions
 */
void GUI__DrawRoundedShape(const GL_ROUNDED_SHAPE* pShape, int Fill) {
  if (!_IsDrawable(pShape)) {
    return;
  }
  GUI_LOCK();
  GL_ROUNDED_SHAPE Shape = *pShape;
  GUI__WindowToScreen(&Shape.x0, &Shape.y0, &Shape.x1, &Shape.y1);
  GUI_RECT Rect = {(I16)(Shape.x0 - Shape.rx), (I16)(Shape.y0 - Shape.ry),
                   (I16)(Shape.x1 + Shape.rx), (I16)(Shape.y1 + Shape.ry)};
  GUI__ForEachVisible(&Rect, [&] {
    if (Fill) {
      GL_FillRoundedShape(&Shape);
    } else {
      GL_DrawRoundedShape(&Shape);
    }
  });
  GUI_UNLOCK();
}

void GL_FillRoundedShape(const GL_ROUNDED_SHAPE* pShape) {
  int yFirst, yLast;
  if (!_GetRows(pShape, &yFirst, &yLast)) {
    return;
  }
  GL_ROWS Rows;
  _InitRows(&Rows, pShape);
  for (int y = yFirst; y <= yLast; y++) {
    int xl, xr;
    if (_GetSpan(&Rows, y, &xl, &xr)) {
      LCD_DrawHLine(xl, y, xr);
    }
  }
}

void GL_DrawRoundedShape(const GL_ROUNDED_SHAPE* pShape) {
  int yFirst, yLast;
  if (!_GetRows(pShape, &yFirst, &yLast)) {
    return;
  }
  GL_ROUNDED_SHAPE Inner = _Inner(pShape);
  GL_ROWS Rows, InnerRows;
  _InitRows(&Rows, pShape);
  _InitRows(&InnerRows, &Inner);
  for (int y = yFirst; y <= yLast; y++) {
    int xl, xr, xil, xir;
    if (!_GetSpan(&Rows, y, &xl, &xr)) {
      continue;
    }
    if (!_GetSpan(&InnerRows, y, &xil, &xir)) {
      LCD_DrawHLine(xl, y, xr);
      continue;
    }
    LCD_DrawHLine(xl, y, xil - 1);
    LCD_DrawHLine(xir + 1, y, xr);
  }
}

/*********************************************************************
 *
 *       Static functions
 */
/* The rows the shape reaches, cut to the clipping rectangle; 0: none. */
static int _GetRows(const GL_ROUNDED_SHAPE* pShape, int* pyFirst, int* pyLast) {
  if (!_IsDrawable(pShape)) {
    return 0;
  }
  const LCD_RECT* pClip = &GUI_Context.ClipRect;
  int yFirst = pShape->y0 - pShape->ry, yLast = pShape->y1 + pShape->ry;
  *pyFirst = yFirst > pClip->y0 ? yFirst : pClip->y0;
  *pyLast = yLast < pClip->y1 ? yLast : pClip->y1;
  return *pyFirst <= *pyLast;
}

static int _IsDrawable(const GL_ROUNDED_SHAPE* pShape) {
  return pShape->x0 <= pShape->x1 && pShape->y0 <= pShape->y1 && pShape->rx >= 0 &&
         pShape->ry >= 0 && pShape->rx <= GL_ROUNDED_MAX_RADIUS &&
         pShape->ry <= GL_ROUNDED_MAX_RADIUS;
}

static void _InitRows(GL_ROWS* pRows, const GL_ROUNDED_SHAPE* pShape) {
  U64 A = 2 * (U64)pShape->ry + 1, B = 2 * (U64)pShape->rx + 1;
  pRows->Shape = *pShape;
  pRows->FourA2 = 4 * A * A;
  pRows->FourB2 = 4 * B * B;
  pRows->A2B2 = A * A * B * B;
  pRows->w = 0;
}

static int _GetSpan(GL_ROWS* pRows, int y, int* pxl, int* pxr) {
  const GL_ROUNDED_SHAPE* pShape = &pRows->Shape;
  if (!_IsDrawable(pShape)) {
    return 0;
  }
  int dy = y < pShape->y0 ? pShape->y0 - y : (y > pShape->y1 ? y - pShape->y1 : 0);
  int w = _HalfWidth(pRows, dy);
  if (w < 0) {
    return 0;
  }
  *pxl = pShape->x0 - w;
  *pxr = pShape->x1 + w;
  return 1;
}

/* The largest dx inside the ellipse on the row dy away, or -1 when the row is outside,
 * moved from the last row's; dx = 0 is inside on every row up to ry. */
static int _HalfWidth(GL_ROWS* pRows, int dy) {
  if (dy > pRows->Shape.ry) {
    return -1;
  }
  int w = pRows->w;
  while (w > 0 && !_IsInside(pRows, w, dy)) {
    w--;
  }
  while (_IsInside(pRows, w + 1, dy)) {
    w++;
  }
  pRows->w = w;
  return w;
}

static int _IsInside(const GL_ROWS* pRows, int dx, int dy) {
  return pRows->FourA2 * (U64)dx * (U64)dx + pRows->FourB2 * (U64)dy * (U64)dy <= pRows->A2B2;
}

/* One pixel further in: a radius of at least 1 shrinks, a radius of 0 moves the sides in. */
static GL_ROUNDED_SHAPE _Inner(const GL_ROUNDED_SHAPE* pShape) {
  GL_ROUNDED_SHAPE Inner = *pShape;
  if (Inner.rx >= 1) {
    Inner.rx--;
  } else {
    Inner.x0++;
    Inner.x1--;
  }
  if (Inner.ry >= 1) {
    Inner.ry--;
  } else {
    Inner.y0++;
    Inner.y1--;
  }
  return Inner;
}
