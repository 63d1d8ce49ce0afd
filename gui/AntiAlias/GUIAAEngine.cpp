/*
 * GUIAAEngine: antialiasing by supersampling.
 *
 * While the engine is open, the context's high-level line functions lead here and take
 * coordinates AA_Factor times finer than pixels, clipped to the fine form of the clipping
 * rectangle and the columns asked for. Each fine row keeps its painted stretches as sorted,
 * merged spans, so a subpixel painted twice still counts once. The engine gathers one pixel
 * row (AA_Factor fine rows) at a time and hands it on as soon as a span of another pixel
 * row arrives, as the row's counts of covered subpixels, which the pixel mixer turns into
 * intensities as it mixes them; where every fine row covers whole pixels the run is filled
 * in one call instead.
 *
 * A shape that comes back to a pixel row it has left mixes that row a second time, over
 * what the first pass left; the shapes therefore paint their fine rows in order where they
 * can (the circle fill goes from the top down).
 */

#include <string.h>

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define AA_MAX_COLUMNS (LCD_XSIZE > LCD_YSIZE ? LCD_XSIZE : LCD_YSIZE)
#define AA_MAX_SPANS 16 /* disjoint spans a fine row can keep; more are joined */
#define AA_MAX_COVERAGE (GUI_AA_MAX_FACTOR * GUI_AA_MAX_FACTOR)
#define AA_INTENS_FULL 15
#define AA_MIN_FULL_RUN 12 /* shorter full runs cost less mixed at 15 than split off and filled */
#define AA_NO_FINE_ROW (-0x40000000) /* no fine row of a clipping rectangle comes near */

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  int x0, x1; /* fine columns from the first served one, inclusive */
} AA_SPAN;

/* A task's use of the engine, from GUI_AA_Init to GUI_AA_Exit. */
typedef struct {
  int NumOpen; /* 1 while open; further Inits only count */
  const tLCD_HL_APIList* pLCD_HLPrev;
  GUI_RECT* pClipRect_HLPrev;
  GUI_RECT ClipRect; /* the clipping rectangle at the start, which every row lies inside */
  int x0, x1;        /* pixel columns served; none when x1 < x0 */
  int Factor;
} AA_OPEN;

/* The raster, shared: it serves the task that holds the lock and is emptied when the lock
 * passes to another, so it is set up again from that task's AA_OPEN. */
typedef struct {
  GUI_RECT ClipRect;    /* of the task served */
  GUI_RECT ClipRectHR;  /* fine coordinates */
  int FineX0, FineXMax; /* its columns as the spans need them: the first, the last less it */
  int FineY0, FineYMax; /* and its rows */
  int Factor;
  int x0;             /* first pixel column served */
  int yPixel;         /* pixel row being gathered */
  int yRow;           /* its first fine row; far away before the first row */
  int yTop;           /* pixel row of the clipping rectangle's top */
  int PixMin, PixMax; /* pixels the gathered row has counted in */
  int Merged;         /* a fine row got a second span: the counts have no full run to split off */
  int TableFactor;    /* the factor that aCov2Intens and OneEach are made for */
  unsigned long long OneEach; /* aNumSpans, read as a word, when each fine row has one span */
  U8 aCov2Intens[AA_MAX_COVERAGE + 1];
  U8 aNumSpans[GUI_AA_MAX_FACTOR];                 /* as many as a word has bytes */
  AA_SPAN aaSpan[AA_MAX_SPANS][GUI_AA_MAX_FACTOR]; /* span i of each fine row side by side */
  I16 aDelta[AA_MAX_COLUMNS + 2];                  /* a pixel's count less its left neighbour's */
} AA_ENGINE;

static_assert(sizeof(((AA_ENGINE*)0)->aNumSpans) == sizeof(unsigned long long),
              "the span counts of a row are read as one word");

/*********************************************************************
 *
 *       Static prototypes
 */
static void _DrawHLine(int x0, int y, int x1);
static void _DrawPixel(int x, int y);
static void _DrawHLineNewRow(int x0, int y, int x1) __attribute__((noinline));
static inline void _PutSpan(unsigned Sub, int x0, int x1, int Fresh) __attribute__((always_inline));
static void _AddSecondSpan(unsigned Sub, int x0, int x1) __attribute__((noinline));
static void _AddSpan(unsigned Sub, int x0, int x1);
static inline void _FlushRow(void) __attribute__((always_inline));
static inline void _CountSpan(int x0, int x1, int Fresh);
static void _OutputWithFullRun(int PixMin, int PixMax, int y) __attribute__((noinline));
static inline void _OutputCounts(int PixLo, int PixHi, int y) __attribute__((always_inline));
static void _MakeTable(int Factor);
static inline void _Configure(const AA_OPEN* pOpen) __attribute__((always_inline));
#if GUI_OS
static void _OnTaskSwitch(int TaskNo);
#endif
static int _FloorDiv(int a, int b);

/*********************************************************************
 *
 *       Static data
 */
static const tLCD_HL_APIList _HL_APIList = {_DrawHLine, _DrawPixel};
static AA_ENGINE _Engine;
static AA_OPEN _aOpen[GUITASK_NUM_SLOTS];

/*********************************************************************
 *
 *       Public functions
 */
/* A range the engine cannot serve still opens it, empty: the caller may paint, nothing
 * shows, and GUI_AA_Exit closes as always. Each task opens the engine for itself. */
int GUI_AA_Init(int x0, int x1) {
  GUI_LOCK();
  int r = GUI__AA_Init(x0, x1);
  GUI_UNLOCK();
  return r;
}

int GUI_AA_Init_HiRes(int x0, int x1) {
  GUI_LOCK();
  int r = GUI__AA_Init_HiRes(x0, x1);
  GUI_UNLOCK();
  return r;
}

void GUI_AA_Exit(void) {
  GUI_LOCK();
  GUI__AA_Exit();
  GUI_UNLOCK();
}

int GUI__AA_Init(int x0, int x1) {
  AA_OPEN* pOpen = &_aOpen[GUITASK_GET_TASK_NO()];
  if (pOpen->NumOpen++) {
    return 1;
  }
  const GUI_RECT* pClip = &GUI_Context.ClipRect;
  int Factor = GUI_Context.AA_Factor;
  int r = 0;
  if (x0 < pClip->x0) {
    x0 = pClip->x0;
  }
  if (x1 > pClip->x1) {
    x1 = pClip->x1;
  }
  if (Factor < 1 || Factor > GUI_AA_MAX_FACTOR || x1 - x0 + 1 > AA_MAX_COLUMNS) {
    Factor = 1;
    x1 = x0 - 1;
    r = 1;
  }
  pOpen->Factor = Factor;
  pOpen->x0 = x0;
  pOpen->x1 = x1;
  pOpen->ClipRect = *pClip;
  pOpen->pLCD_HLPrev = GUI_Context.pLCD_HL;
  pOpen->pClipRect_HLPrev = GUI_Context.pClipRect_HL;
  _Configure(pOpen);
  GUI_Context.pLCD_HL = &_HL_APIList;
  GUI_Context.pClipRect_HL = &_Engine.ClipRectHR;
#if GUI_OS
  GUITASK_pfOnSwitch = _OnTaskSwitch;
#endif
  return r;
}

int GUI__AA_Init_HiRes(int x0, int x1) {
  return GUI__AA_Init(GUI_AA_HiRes2Pixel(x0), GUI_AA_HiRes2Pixel(x1));
}

void GUI__AA_Exit(void) {
  AA_OPEN* pOpen = &_aOpen[GUITASK_GET_TASK_NO()];
  GUI_DEBUG_ASSERT(pOpen->NumOpen > 0 && "GUI_AA_Exit without GUI_AA_Init");
  if (pOpen->NumOpen > 0 && --pOpen->NumOpen == 0) {
    _FlushRow();
    GUI_Context.pLCD_HL = pOpen->pLCD_HLPrev;
    GUI_Context.pClipRect_HL = pOpen->pClipRect_HLPrev;
  }
}

/* The pixel that holds the fine coordinate, also left of or above 0. */
int GUI_AA_HiRes2Pixel(int HiRes) {
  int Factor = GUI_Context.AA_Factor;
  return Factor ? _FloorDiv(HiRes, Factor) : HiRes;
}

/*********************************************************************
 *
 *       Static functions
 */
/* The first span of a fine row is counted at once; a further one only where the row's
 * spans leave it uncovered, so that subpixels painted twice count once. */
static void _DrawHLine(int x0, int y, int x1) {
  unsigned Sub = (unsigned)(y - _Engine.yRow);
  if (Sub >= (unsigned)_Engine.Factor) {
    _DrawHLineNewRow(x0, y, x1);
    return;
  }
  _PutSpan(Sub, x0, x1, 0);
}

/* A span of another pixel row: the gathered row goes out first. Kept apart from the spans
 * of the row being gathered, so that their path needs no frame. */
static void _DrawHLineNewRow(int x0, int y, int x1) {
  AA_ENGINE* p = &_Engine;
  unsigned yRel = (unsigned)(y - p->FineY0);
  if (yRel > (unsigned)p->FineYMax) {
    return;
  }
  _FlushRow();
  unsigned Sub = yRel % (unsigned)p->Factor;
  p->yPixel = p->yTop + (int)(yRel / (unsigned)p->Factor);
  p->yRow = y - (int)Sub;
  _PutSpan(Sub, x0, x1, 1);
}

/* Fresh: the first span of a pixel row that has just started, which nothing precedes. */
static void _PutSpan(unsigned Sub, int x0, int x1, int Fresh) {
  AA_ENGINE* p = &_Engine;
  x0 -= p->FineX0;
  x1 -= p->FineX0;
  x0 = x0 < 0 ? 0 : x0;
  x1 = x1 > p->FineXMax ? p->FineXMax : x1;
  if (x1 < x0) {
    if (Fresh) { /* the row's spans to come must not sum over the last row's pixels again */
      p->PixMin = AA_MAX_COLUMNS;
      p->PixMax = -1;
    }
    return;
  }
  if (!Fresh && p->aNumSpans[Sub]) {
    _AddSecondSpan(Sub, x0, x1);
    return;
  }
  p->aaSpan[0][Sub].x0 = x0;
  p->aaSpan[0][Sub].x1 = x1;
  p->aNumSpans[Sub] = 1;
  _CountSpan(x0, x1, Fresh);
}

static void _DrawPixel(int x, int y) {
  _DrawHLine(x, y, x);
}

/* A shape may paint a fine row twice over the same columns (the two halves of a circle
 * meet in its centre row): inside the row's first span, it changes nothing. */
static void _AddSecondSpan(unsigned Sub, int x0, int x1) {
  AA_ENGINE* p = &_Engine;
  if (x0 >= p->aaSpan[0][Sub].x0 && x1 <= p->aaSpan[0][Sub].x1) {
    return;
  }
  p->Merged = 1;
  _AddSpan(Sub, x0, x1);
}

/* Keeps the spans sorted and apart and counts the columns of x0..x1 that no span of the
 * fine row holds yet: a span that touches or overlaps others absorbs them. Counting here,
 * not from the spans when the row goes out, keeps the counts exact when the spans do not
 * fit: a fine row of more than AA_MAX_SPANS disjoint spans (a comb's teeth) then stores
 * the new span joined to a neighbour, and only a span painted later into the gap so
 * closed is lost. */
static void _AddSpan(unsigned Sub, int x0, int x1) {
  AA_SPAN(*aaSpan)[GUI_AA_MAX_FACTOR] = _Engine.aaSpan;
  int n = _Engine.aNumSpans[Sub];
  int i = 0;
  while (i < n && aaSpan[i][Sub].x1 + 1 < x0) {
    i++;
  }
  int j = i;
  int xNew = x0; /* the columns before it are counted or held */
  while (j < n && aaSpan[j][Sub].x0 <= x1 + 1) {
    if (aaSpan[j][Sub].x0 > xNew) {
      _CountSpan(xNew, aaSpan[j][Sub].x0 - 1, 0);
    }
    if (aaSpan[j][Sub].x1 + 1 > xNew) {
      xNew = aaSpan[j][Sub].x1 + 1;
    }
    j++;
  }
  if (xNew <= x1) {
    _CountSpan(xNew, x1, 0);
  }
  if (j > i) {
    if (aaSpan[i][Sub].x0 < x0) {
      x0 = aaSpan[i][Sub].x0;
    }
    if (aaSpan[j - 1][Sub].x1 > x1) {
      x1 = aaSpan[j - 1][Sub].x1;
    }
    aaSpan[i][Sub].x0 = x0;
    aaSpan[i][Sub].x1 = x1;
    for (int k = j; k < n; k++) {
      aaSpan[i + 1 + k - j][Sub] = aaSpan[k][Sub];
    }
    _Engine.aNumSpans[Sub] = (U8)(n - (j - i - 1));
    return;
  }
  if (n == AA_MAX_SPANS) {
    AA_SPAN* pJoin = &aaSpan[i < n ? i : n - 1][Sub];
    if (x0 < pJoin->x0) {
      pJoin->x0 = x0;
    }
    if (x1 > pJoin->x1) {
      pJoin->x1 = x1;
    }
    return;
  }
  for (int k = n; k > i; k--) {
    aaSpan[k][Sub] = aaSpan[k - 1][Sub];
  }
  aaSpan[i][Sub].x0 = x0;
  aaSpan[i][Sub].x1 = x1;
  _Engine.aNumSpans[Sub] = (U8)(n + 1);
}

/*
 * The counts of a row are kept as differences from pixel to pixel: a span changes at most
 * four of them (where its first pixel, the whole pixels after it, its last pixel and what
 * follows begin), a few operations per span whatever its length and the factor, and a
 * pixel's count is the sum of the differences up to it. In a wide row, pixels that every
 * fine row covers whole form the full run, which is filled in one call when it is long
 * enough to pay for the split.
 */
static void _FlushRow(void) {
  AA_ENGINE* p = &_Engine;
  unsigned long long NumSpans; /* the span counts of all fine rows, read as one word */
  memcpy(&NumSpans, p->aNumSpans, sizeof(NumSpans));
  if (!NumSpans) {
    return; /* no row, or the clipping left none of its spans */
  }
  int Merged = p->Merged;
  p->Merged = 0;
  int PixMin = p->PixMin, PixMax = p->PixMax;
  int Wide = !Merged && PixMax - PixMin >= AA_MIN_FULL_RUN && NumSpans == p->OneEach;
  int y = p->yPixel;
  memset(p->aNumSpans, 0, sizeof(p->aNumSpans)); /* the spans stay readable below */
  if (Wide) {
    _OutputWithFullRun(PixMin, PixMax, y);
  } else {
    _OutputCounts(PixMin, PixMax, y);
  }
}

/* Adds what the fine span x0..x1 covers: its two end pixels in part, the pixels between
 * them whole. A span inside one pixel needs no path of its own: the four changes then fall
 * on two differences and add up to its width there. */
static void _CountSpan(int x0, int x1, int Fresh) {
  AA_ENGINE* p = &_Engine;
  int Factor = p->Factor;
  size_t Lo = (unsigned)x0 / (unsigned)Factor; /* as wide as a pointer: no conversion to index */
  size_t Hi = (unsigned)x1 / (unsigned)Factor;
  /* The fields first: a store through the counts could alias any of them. A later span of
   * the row seldom widens it, so the test goes before the store. */
  if (Fresh || (int)Lo < p->PixMin) {
    p->PixMin = (int)Lo;
  }
  if (Fresh || (int)Hi > p->PixMax) {
    p->PixMax = (int)Hi;
  }
  I16* pDelta = p->aDelta;
  /* The subpixels of the end pixels that the span leaves uncovered. */
  int Before = (int)((unsigned)x0 % (unsigned)Factor);
  int After = Factor - 1 - (int)((unsigned)x1 % (unsigned)Factor);
  pDelta[Lo] = (I16)(pDelta[Lo] + (Factor - Before));
  pDelta[Lo + 1] = (I16)(pDelta[Lo + 1] + Before);
  pDelta[Hi] = (I16)(pDelta[Hi] - After);
  pDelta[Hi + 1] = (I16)(pDelta[Hi + 1] - (Factor - After));
}

/* A wide row whose fine rows have one span each: the pixels that every span covers whole
 * are filled with the mixed ends in one call. Their count is full, so the pixels right of
 * them count on from there: given the full count, the right end counts from 0 like the
 * left one, and the differences inside the run are never summed. Only the first of those
 * can differ from zero (a span adds something inside them only where it begins, and it
 * begins at or left of the first), and it closes the left end, which the mixer clears. */
static void _OutputWithFullRun(int PixMin, int PixMax, int y) {
  AA_ENGINE* p = &_Engine;
  unsigned Factor = (unsigned)p->Factor;
  int StartMax = p->aaSpan[0][0].x0, EndMin = p->aaSpan[0][0].x1;
  for (unsigned Sub = 1; Sub < Factor; Sub++) {
    StartMax = p->aaSpan[0][Sub].x0 > StartMax ? p->aaSpan[0][Sub].x0 : StartMax;
    EndMin = p->aaSpan[0][Sub].x1 < EndMin ? p->aaSpan[0][Sub].x1 : EndMin;
  }
  int FullLo = (int)(((unsigned)StartMax + Factor - 1) / Factor);
  int FullHi = (int)(((unsigned)EndMin + 1) / Factor) - 1;
  if (FullHi - FullLo + 1 < AA_MIN_FULL_RUN) {
    _OutputCounts(PixMin, PixMax, y);
    return;
  }
  p->aDelta[FullHi + 1] = (I16)(p->aDelta[FullHi + 1] + Factor * Factor); /* counted from 0 */
  LCD_SetCountsAA(p->x0 + PixMin, y, &p->aDelta[PixMin], p->aCov2Intens, &p->ClipRect,
                  FullLo - PixMin, FullHi - FullLo + 1, PixMax - FullHi);
}

/* Mixes PixLo..PixHi, never empty; the mixer clears their differences. */
static void _OutputCounts(int PixLo, int PixHi, int y) {
  AA_ENGINE* p = &_Engine;
  LCD_MixCountsAA(p->x0 + PixLo, y, &p->aDelta[PixLo], PixHi - PixLo + 1, p->aCov2Intens,
                  &p->ClipRect);
}

/* Intensity of each count of covered subpixels, rounded to the nearest level, and the span
 * counts of a row whose fine rows have one span each. */
static void _MakeTable(int Factor) {
  int NumSub = Factor * Factor;
  for (int c = 0; c <= NumSub; c++) {
    _Engine.aCov2Intens[c] = (U8)((c * AA_INTENS_FULL + NumSub / 2) / NumSub);
  }
  _Engine.OneEach = 0;
  memset(&_Engine.OneEach, 1, (size_t)Factor);
  _Engine.TableFactor = Factor;
}

/* The raster for the columns and the clipping rectangle of pOpen, empty. */
static void _Configure(const AA_OPEN* pOpen) {
  AA_ENGINE* p = &_Engine;
  const GUI_RECT* pClip = &pOpen->ClipRect;
  int Factor = pOpen->Factor;
  if (Factor != p->TableFactor) {
    _MakeTable(Factor);
  }
  p->Factor = Factor;
  p->x0 = pOpen->x0;
  p->yTop = pClip->y0;
  p->ClipRect = *pClip;
  memset(p->aNumSpans, 0, sizeof(p->aNumSpans));
  p->yRow = AA_NO_FINE_ROW;
  p->PixMin = AA_MAX_COLUMNS;
  p->PixMax = -1;
  p->Merged = 0;
  p->ClipRectHR.x0 = (I16)(pOpen->x0 * Factor);
  p->ClipRectHR.x1 = (I16)(pOpen->x1 * Factor + Factor - 1);
  p->ClipRectHR.y0 = (I16)(pClip->y0 * Factor);
  p->ClipRectHR.y1 = (I16)(pClip->y1 * Factor + Factor - 1);
  if (pOpen->x1 < pOpen->x0 || pClip->y1 < pClip->y0) { /* nothing to serve */
    p->ClipRectHR.x1 = (I16)(p->ClipRectHR.x0 - 1);
  }
  p->FineX0 = p->ClipRectHR.x0;
  p->FineXMax = p->ClipRectHR.x1 - p->ClipRectHR.x0;
  p->FineY0 = p->ClipRectHR.y0;
  p->FineYMax = p->ClipRectHR.y1 - p->ClipRectHR.y0;
}

#if GUI_OS
/* The row gathered for the outgoing task goes out in its colours, which are still the
 * context's; the task that comes next finds the raster set up for itself if it has the
 * engine open. A task that goes on painting a row it had begun mixes that row twice. */
static void _OnTaskSwitch(int TaskNo) {
  _FlushRow();
  _Engine.yRow = AA_NO_FINE_ROW;
  if (_aOpen[TaskNo].NumOpen) {
    _Configure(&_aOpen[TaskNo]);
  }
}
#endif

static int _FloorDiv(int a, int b) {
  int q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
