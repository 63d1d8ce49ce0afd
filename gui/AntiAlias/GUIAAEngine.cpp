/*
 * GUIAAEngine: antialiasing by supersampling.
 *
 * While the engine is open, the context's high-level line functions lead here and take
 * coordinates AA_Factor times finer than pixels, clipped to the fine form of the clipping
 * rectangle and the columns asked for. Each fine row keeps its painted stretches as sorted,
 * merged spans, so a subpixel painted twice still counts once. The engine gathers one pixel
 * row (AA_Factor fine rows) at a time and hands it on as soon as a span of another pixel
 * row arrives: the spans' coverage is counted per pixel only near the ends of the spans;
 * where every fine row covers whole pixels the run is filled in one call.
 *
 * A shape that comes back to a pixel row it has left (the two halves of a circle meet in
 * the centre row) mixes that row a second time, over what the first pass left.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define AA_MAX_COLUMNS (LCD_XSIZE > LCD_YSIZE ? LCD_XSIZE : LCD_YSIZE)
#define AA_MAX_SPANS 16 /* disjoint spans a fine row can keep; more are joined */
#define AA_MAX_COVERAGE (GUI_AA_MAX_FACTOR * GUI_AA_MAX_FACTOR)
#define AA_INTENS_FULL 15
#define AA_NO_ROW (-1)

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  int x0, x1; /* fine columns from the first served one, inclusive */
} AA_SPAN;

typedef struct {
  int NumOpen; /* 1 while open; further Inits only count */
  const tLCD_HL_APIList* pLCD_HLPrev;
  GUI_RECT* pClipRect_HLPrev;
  GUI_RECT ClipRectHR; /* fine coordinates */
  int Factor;
  int x0;   /* first pixel column served */
  int Row;  /* pixel row being gathered, from the clipping rectangle's top; AA_NO_ROW */
  int yTop; /* pixel row of the clipping rectangle's top */
  int TableFactor;
  U8 aCov2Intens[AA_MAX_COVERAGE + 1];
  U8 aNumSpans[GUI_AA_MAX_FACTOR];
  AA_SPAN aaSpan[GUI_AA_MAX_FACTOR][AA_MAX_SPANS];
  U8 aCov[AA_MAX_COLUMNS];
  U8 aIntens[AA_MAX_COLUMNS];
} AA_ENGINE;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _DrawHLine(int x0, int y, int x1);
static void _DrawPixel(int x, int y);
static void _AddSpan(AA_SPAN* paSpan, U8* pNumSpans, int x0, int x1);
static void _FlushRow(void) __attribute__((noinline)); /* off the path of every span */
static void _AddCoverage(int x0, int x1, int FullLo, int FullHi);
static void _OutputPartial(int PixLo, int PixHi, int y);
static void _MakeTable(int Factor);
static int _FloorDiv(int a, int b);

/*********************************************************************
 *
 *       Static data
 */
static const tLCD_HL_APIList _HL_APIList = {_DrawHLine, _DrawPixel};
static AA_ENGINE _Engine;

/*********************************************************************
 *
 *       Public functions
 */
/* A range the engine cannot serve still opens it, empty: the caller may paint, nothing
 * shows, and GUI_AA_Exit closes as always. */
int GUI_AA_Init(int x0, int x1) {
  AA_ENGINE* p = &_Engine;
  if (p->NumOpen++) {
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
  if (Factor != p->TableFactor) {
    _MakeTable(Factor);
  }
  p->Factor = Factor;
  p->x0 = x0;
  p->yTop = pClip->y0;
  p->Row = AA_NO_ROW;
  p->ClipRectHR.x0 = (I16)(x0 * Factor);
  p->ClipRectHR.x1 = (I16)(x1 * Factor + Factor - 1);
  p->ClipRectHR.y0 = (I16)(pClip->y0 * Factor);
  p->ClipRectHR.y1 = (I16)(pClip->y1 * Factor + Factor - 1);
  if (x1 < x0) {
    p->ClipRectHR.x1 = (I16)(p->ClipRectHR.x0 - 1);
  }
  p->pLCD_HLPrev = GUI_Context.pLCD_HL;
  p->pClipRect_HLPrev = GUI_Context.pClipRect_HL;
  GUI_Context.pLCD_HL = &_HL_APIList;
  GUI_Context.pClipRect_HL = &p->ClipRectHR;
  return r;
}

int GUI_AA_Init_HiRes(int x0, int x1) {
  return GUI_AA_Init(GUI_AA_HiRes2Pixel(x0), GUI_AA_HiRes2Pixel(x1));
}

void GUI_AA_Exit(void) {
  AA_ENGINE* p = &_Engine;
  if (p->NumOpen == 0) {
    return;
  }
  if (--p->NumOpen) {
    return;
  }
  _FlushRow();
  GUI_Context.pLCD_HL = p->pLCD_HLPrev;
  GUI_Context.pClipRect_HL = p->pClipRect_HLPrev;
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
static void _DrawHLine(int x0, int y, int x1) {
  AA_ENGINE* p = &_Engine;
  const GUI_RECT* pClip = &p->ClipRectHR;
  if (y < pClip->y0 || y > pClip->y1) {
    return;
  }
  if (x0 < pClip->x0) {
    x0 = pClip->x0;
  }
  if (x1 > pClip->x1) {
    x1 = pClip->x1;
  }
  if (x1 < x0) {
    return;
  }
  unsigned Factor = (unsigned)p->Factor;
  unsigned yRel = (unsigned)(y - pClip->y0);
  int Row = (int)(yRel / Factor);
  unsigned Sub = yRel - (unsigned)Row * Factor;
  if (Row != p->Row) {
    _FlushRow();
    p->Row = Row;
  }
  x0 -= pClip->x0;
  x1 -= pClip->x0;
  if (p->aNumSpans[Sub] == 0) {
    p->aaSpan[Sub][0].x0 = x0;
    p->aaSpan[Sub][0].x1 = x1;
    p->aNumSpans[Sub] = 1;
    return;
  }
  _AddSpan(p->aaSpan[Sub], &p->aNumSpans[Sub], x0, x1);
}

static void _DrawPixel(int x, int y) {
  _DrawHLine(x, y, x);
}

/* Keeps the spans sorted and apart: a span that touches or overlaps others absorbs them. */
static void _AddSpan(AA_SPAN* paSpan, U8* pNumSpans, int x0, int x1) {
  int n = *pNumSpans;
  int i = 0;
  while (i < n && paSpan[i].x1 + 1 < x0) {
    i++;
  }
  int j = i;
  while (j < n && paSpan[j].x0 <= x1 + 1) {
    if (paSpan[j].x0 < x0) {
      x0 = paSpan[j].x0;
    }
    if (paSpan[j].x1 > x1) {
      x1 = paSpan[j].x1;
    }
    j++;
  }
  if (j > i) {
    paSpan[i].x0 = x0;
    paSpan[i].x1 = x1;
    for (int k = j; k < n; k++) {
      paSpan[i + 1 + k - j] = paSpan[k];
    }
    *pNumSpans = (U8)(n - (j - i - 1));
    return;
  }
  if (n == AA_MAX_SPANS) {
    /* No room: the new span joins its right neighbour, or the last span. */
    AA_SPAN* pJoin = &paSpan[i < n ? i : n - 1];
    if (x0 < pJoin->x0) {
      pJoin->x0 = x0;
    }
    if (x1 > pJoin->x1) {
      pJoin->x1 = x1;
    }
    return;
  }
  for (int k = n; k > i; k--) {
    paSpan[k] = paSpan[k - 1];
  }
  paSpan[i].x0 = x0;
  paSpan[i].x1 = x1;
  *pNumSpans = (U8)(n + 1);
}

/*
 * Pixels that every fine row covers whole form the full run, when each fine row has one
 * span: it is filled in one call, and coverage is counted only left and right of it.
 */
static void _FlushRow(void) {
  AA_ENGINE* p = &_Engine;
  if (p->Row == AA_NO_ROW) {
    return;
  }
  unsigned Factor = (unsigned)p->Factor;
  int PixMin = AA_MAX_COLUMNS, PixMax = -1;
  int FullLo = 0, FullHi = AA_MAX_COLUMNS - 1;
  for (unsigned Sub = 0; Sub < Factor; Sub++) {
    int n = p->aNumSpans[Sub];
    if (n != 1) {
      FullHi = -1;
      if (n == 0) {
        continue;
      }
    }
    const AA_SPAN* pSpan = p->aaSpan[Sub];
    unsigned a = (unsigned)pSpan[0].x0, b = (unsigned)pSpan[n - 1].x1;
    int Lo = (int)(a / Factor), Hi = (int)(b / Factor);
    PixMin = Lo < PixMin ? Lo : PixMin;
    PixMax = Hi > PixMax ? Hi : PixMax;
    int FirstFull = Lo + (a != (unsigned)Lo * Factor);
    int LastFull = Hi - (b + 1 != ((unsigned)Hi + 1) * Factor);
    FullLo = FirstFull > FullLo ? FirstFull : FullLo;
    FullHi = LastFull < FullHi ? LastFull : FullHi;
  }
  if (PixMax >= 0) {
    if (FullLo > FullHi) {
      FullLo = PixMax + 1;
      FullHi = PixMax;
    }
    for (unsigned Sub = 0; Sub < Factor; Sub++) {
      const AA_SPAN* pSpan = p->aaSpan[Sub];
      for (int i = 0; i < p->aNumSpans[Sub]; i++) {
        _AddCoverage(pSpan[i].x0, pSpan[i].x1, FullLo, FullHi);
      }
      p->aNumSpans[Sub] = 0;
    }
    int y = p->yTop + p->Row;
    _OutputPartial(PixMin, FullLo - 1, y);
    if (FullLo <= FullHi) {
      LCD_DrawHLine(p->x0 + FullLo, y, p->x0 + FullHi);
    }
    _OutputPartial(FullHi + 1, PixMax, y);
  }
  p->Row = AA_NO_ROW;
}

/* Adds the subpixels of the fine span x0..x1 to its pixels outside FullLo..FullHi, which
 * every fine row covers whole. */
static void _AddCoverage(int x0, int x1, int FullLo, int FullHi) {
  AA_ENGINE* p = &_Engine;
  unsigned Factor = (unsigned)p->Factor;
  int Pix0 = (int)((unsigned)x0 / Factor);
  int Pix1 = (int)((unsigned)x1 / Factor);
  U8* pCov = p->aCov;
  if (Pix0 == Pix1) {
    if (Pix0 < FullLo || Pix0 > FullHi) {
      pCov[Pix0] = (U8)(pCov[Pix0] + x1 - x0 + 1);
    }
    return;
  }
  if (Pix0 < FullLo || Pix0 > FullHi) {
    pCov[Pix0] = (U8)(pCov[Pix0] + (Pix0 + 1) * (int)Factor - x0);
  }
  if (Pix1 < FullLo || Pix1 > FullHi) {
    pCov[Pix1] = (U8)(pCov[Pix1] + x1 - Pix1 * (int)Factor + 1);
  }
  int End = Pix1 < FullLo ? Pix1 : FullLo;
  for (int x = Pix0 + 1; x < End; x++) {
    pCov[x] = (U8)(pCov[x] + Factor);
  }
  for (int x = (Pix0 + 1 > FullHi + 1 ? Pix0 + 1 : FullHi + 1); x < Pix1; x++) {
    pCov[x] = (U8)(pCov[x] + Factor);
  }
}

static void _OutputPartial(int PixLo, int PixHi, int y) {
  AA_ENGINE* p = &_Engine;
  if (PixLo > PixHi) {
    return;
  }
  int n = PixHi - PixLo + 1;
  U8* pCov = &p->aCov[PixLo];
  for (int i = 0; i < n; i++) {
    p->aIntens[i] = p->aCov2Intens[pCov[i]];
    pCov[i] = 0;
  }
  LCD_SetPixelsAA(p->x0 + PixLo, y, p->aIntens, n);
}

/* Intensity of each count of covered subpixels, rounded to the nearest level. */
static void _MakeTable(int Factor) {
  int NumSub = Factor * Factor;
  for (int c = 0; c <= NumSub; c++) {
    _Engine.aCov2Intens[c] = (U8)((c * AA_INTENS_FULL + NumSub / 2) / NumSub);
  }
  _Engine.TableFactor = Factor;
}

static int _FloorDiv(int a, int b) {
  int q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
