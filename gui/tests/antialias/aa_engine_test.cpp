// The antialiased shapes as the engine sees them. The test links with --wrap for the
// engine's entry points, GL_DrawLine, GL_FillPolygon and GL_FillCircleAA_HiRes, so it can
// record what each shape hands on (column ranges, fine coordinates, pen) and still draw
// through the real functions; the spans of the circle fill are recorded by a line table
// put into the context while the engine is open.

#include "HARNESS.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "GUI_Private.h"

namespace {

struct InitCall {
  int HiRes;
  int x0, x1;
};
struct LineCall {
  int x0, y0, x1, y1;
  int PenSize, PenShape;
};
struct CircleCall {
  int x0, y0, r;
};
struct Span {
  int x0, y, x1;
  bool operator==(const Span& o) const { return x0 == o.x0 && y == o.y && x1 == o.x1; }
};

std::vector<InitCall> aInit;
std::vector<LineCall> aLine;
std::vector<CircleCall> aCircle;
std::vector<Span> aSpan;
int NumFillPolygon;
bool RecordSpans;
const tLCD_HL_APIList* pEngineHL;

void _RecordHLine(int x0, int y, int x1) {
  aSpan.push_back({x0, y, x1});
  pEngineHL->pfDrawHLine(x0, y, x1);
}
void _RecordPixel(int x, int y) {
  _RecordHLine(x, y, x);
}
const tLCD_HL_APIList RecordHL = {_RecordHLine, _RecordPixel};

} // namespace

extern "C" {
int __real_GUI__AA_Init(int x0, int x1);
int __real_GUI__AA_Init_HiRes(int x0, int x1);
void __real_GUI__AA_Exit(void);
void __real_GL_DrawLine(int x0, int y0, int x1, int y1);
void __real_GL_FillPolygon(const GUI_POINT* pPoints, int NumPoints, int x0, int y0);
void __real_GL_FillCircleAA_HiRes(int x0, int y0, int r);

int __wrap_GUI__AA_Init(int x0, int x1) {
  aInit.push_back({0, x0, x1});
  return __real_GUI__AA_Init(x0, x1);
}
int __wrap_GUI__AA_Init_HiRes(int x0, int x1) {
  aInit.push_back({1, x0, x1});
  int r = __real_GUI__AA_Init_HiRes(x0, x1);
  if (RecordSpans) {
    pEngineHL = GUI_Context.pLCD_HL;
    GUI_Context.pLCD_HL = &RecordHL;
  }
  return r;
}
void __wrap_GUI__AA_Exit(void) {
  if (GUI_Context.pLCD_HL == &RecordHL) {
    GUI_Context.pLCD_HL = pEngineHL;
  }
  __real_GUI__AA_Exit();
}
void __wrap_GL_DrawLine(int x0, int y0, int x1, int y1) {
  aLine.push_back({x0, y0, x1, y1, GUI_Context.PenSize, GUI_Context.PenShape});
  __real_GL_DrawLine(x0, y0, x1, y1);
}
void __wrap_GL_FillPolygon(const GUI_POINT* pPoints, int NumPoints, int x0, int y0) {
  NumFillPolygon++;
  __real_GL_FillPolygon(pPoints, NumPoints, x0, y0);
}
void __wrap_GL_FillCircleAA_HiRes(int x0, int y0, int r) {
  aCircle.push_back({x0, y0, r});
  __real_GL_FillCircleAA_HiRes(x0, y0, r);
}
}

namespace {

class Engine : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(HARNESS_Init(), 0); }
  void SetUp() override {
    GUI_Context.AA_Factor = 3;
    GUI_Context.AA_HiResEnable = 0;
    GUI_SetPenSize(1);
    GUI_SetPenShape(GUI_PS_ROUND);
    GUI_SetDrawMode(GUI_DM_NORMAL);
    GUI_SetBkColor(GUI_WHITE);
    GUI_Clear();
    GUI_SetColor(GUI_BLACK);
    aInit.clear();
    aLine.clear();
    aCircle.clear();
    aSpan.clear();
    NumFillPolygon = 0;
    RecordSpans = false;
  }
  void TearDown() override {
    GUI_Context.AA_Factor = 3;
    GUI_Context.AA_HiResEnable = 0;
    EXPECT_TRUE(HARNESS_GuardsIntact());
  }
  static LCD_COLOR Mixed(int Intens) {
    LCD_COLOR c = LCD_AA_MixColors(GUI_BLACK, GUI_WHITE, (U8)Intens);
    return LCD_Index2Color((int)LCD_Color2Index(c));
  }
};

TEST_F(Engine, LineOpensColumnsWidenedByThePen) {
  struct Case {
    int Factor, HiRes, Pen;
    int x0, x1;
    int InitX0, InitX1;
  } const aCase[] = {
      {3, 0, 1, 10, 2, 1, 11}, // pixel mode: the pen in pixels on each side
      {4, 1, 1, 8, 40, 1, 11}, // (8 - 4) / 4, (40 + 4) / 4
      {3, 0, 3, 50, 60, 47, 63},   {3, 1, 2, 30, 3, -1, 12}, // (3 - 6) / 3 truncates toward zero
      {6, 0, 2, 100, 90, 88, 102},
  };
  for (const Case& c : aCase) {
    SetUp();
    GUI_Context.AA_Factor = (U8)c.Factor;
    GUI_Context.AA_HiResEnable = (U8)c.HiRes;
    GUI_SetPenSize((U8)c.Pen);
    GUI_AA_DrawLine(c.x0, 20, c.x1, 25);
    ASSERT_GE(aInit.size(), 1u);
    EXPECT_EQ(aInit[0].HiRes, 0);
    EXPECT_EQ(aInit[0].x0, c.InitX0) << "factor " << c.Factor << " hires " << c.HiRes;
    EXPECT_EQ(aInit[0].x1, c.InitX1) << "factor " << c.Factor << " hires " << c.HiRes;
  }
}

// The line is drawn flat with the fine pen; a round pen adds two discs of fine radius
// (factor x pen) / 2 at the fine end points; pen and shape are restored.
TEST_F(Engine, LinePenAndEnds) {
  struct Case {
    int Factor, Pen, Shape;
    int NumDiscs, DiscRadius;
  } aCase[] = {
      {3, 2, GUI_PS_ROUND, 2, 3},  {3, 1, GUI_PS_ROUND, 2, 1}, {6, 3, GUI_PS_ROUND, 2, 9},
      {3, 2, GUI_PS_SQUARE, 0, 0}, {3, 2, GUI_PS_FLAT, 0, 0},
  };
  for (const Case& c : aCase) {
    SetUp();
    GUI_Context.AA_Factor = (U8)c.Factor;
    GUI_SetPenSize((U8)c.Pen);
    GUI_SetPenShape((U8)c.Shape);
    GUI_AA_DrawLine(10, 12, 40, 30);
    ASSERT_EQ(aLine.size(), 1u);
    EXPECT_EQ(aLine[0].x0, 10 * c.Factor);
    EXPECT_EQ(aLine[0].y0, 12 * c.Factor);
    EXPECT_EQ(aLine[0].x1, 40 * c.Factor);
    EXPECT_EQ(aLine[0].y1, 30 * c.Factor);
    EXPECT_EQ(aLine[0].PenSize, c.Pen * c.Factor);
    EXPECT_EQ(aLine[0].PenShape, GUI_PS_FLAT);
    ASSERT_EQ((int)aCircle.size(), c.NumDiscs) << "shape " << c.Shape;
    for (const CircleCall& d : aCircle) {
      EXPECT_EQ(d.r, c.DiscRadius);
    }
    if (c.NumDiscs) {
      EXPECT_EQ(aCircle[0].x0, 10 * c.Factor);
      EXPECT_EQ(aCircle[1].y0, 30 * c.Factor);
    }
    EXPECT_EQ(GUI_GetPenSize(), c.Pen);
    EXPECT_EQ(GUI_GetPenShape(), c.Shape);
  }
}

// Rows of the circle fill: the half-width of row i is the largest x <= r with
// i^2 + x^2 <= r^2 + r / 2; rows y0 - (r - 1) .. y0 + (r - 1) from the top down, the centre
// row twice, once by each half.
TEST_F(Engine, CircleFillRows) {
  RecordSpans = true;
  GUI_LOCK();
  GL_FillCircleAA_HiRes(300, 150, 1);
  EXPECT_EQ(aSpan, (std::vector<Span>{{299, 150, 301}, {299, 150, 301}}));
  aSpan.clear();
  GL_FillCircleAA_HiRes(300, 150, 3); // r^2 + r / 2 = 10
  EXPECT_EQ(aSpan, (std::vector<Span>{{298, 148, 302},
                                      {297, 149, 303},
                                      {297, 150, 303},
                                      {297, 150, 303},
                                      {297, 151, 303},
                                      {298, 152, 302}}));
  aSpan.clear();
  GL_FillCircleAA_HiRes(300, 150, 0);
  EXPECT_TRUE(aSpan.empty());
  GUI_UNLOCK();
  ASSERT_EQ(aInit.size(), 3u);
  EXPECT_EQ(aInit[1].HiRes, 1);
  EXPECT_EQ(aInit[1].x0, 297);
  EXPECT_EQ(aInit[1].x1, 303);
}

// The fill visits only the rows of the engine's fine clipping rectangle.
TEST_F(Engine, CircleFillSkipsClippedRows) {
  RecordSpans = true;
  GUI_RECT Clip = {0, 100, 319, 101}; // pixel rows 100 and 101: fine rows 300 to 305
  GUI_RECT Saved = GUI_Context.ClipRect;
  GUI_Context.ClipRect = Clip;
  GUI_LOCK();
  GL_FillCircleAA_HiRes(150, 302, 30);
  GUI_UNLOCK();
  GUI_Context.ClipRect = Saved;
  ASSERT_FALSE(aSpan.empty());
  for (const Span& s : aSpan) {
    EXPECT_GE(s.y, 300);
    EXPECT_LE(s.y, 305);
  }
  EXPECT_EQ(aSpan.size(), 7u); // rows 300..302, then 302..305
}

// A circle centred in the middle of a pixel row: that row is mixed once, from all its fine
// rows, so it is covered whole inside, and the rows above and below it mirror each other.
TEST_F(Engine, CircleCentredInsideAPixelRow) {
  for (int Factor : {3, 5}) {
    SetUp();
    GUI_Context.AA_Factor = (U8)Factor;
    GUI_Context.AA_HiResEnable = 1;
    const int r = 10;
    GUI_AA_FillCircle(Factor * 100 + Factor / 2, Factor * 50 + Factor / 2, Factor * r);
    for (int x = 100 - r + 2; x <= 100 + r - 2; x++) {
      EXPECT_EQ(LCD_GetPixelColor(x, 50), GUI_BLACK) << "factor " << Factor << " x " << x;
    }
    for (int k = 1; k <= r + 1; k++) {
      for (int x = 100 - r - 1; x <= 100 + r + 1; x++) {
        EXPECT_EQ(LCD_GetPixelColor(x, 50 - k), LCD_GetPixelColor(x, 50 + k))
            << "factor " << Factor << " x " << x << " rows 50 -/+ " << k;
      }
    }
  }
}

TEST_F(Engine, CircleOutsideEveryVisiblePartIsNotStarted) {
  GUI_AA_FillCircle(-100, -100, 10);
  GUI_AA_FillCircle(400, 100, 20);
  EXPECT_TRUE(aInit.empty());
  GUI_AA_FillCircle(330, 100, 20); // reaches into the display
  EXPECT_EQ(aInit.size(), 1u);
}

TEST_F(Engine, ArcAndPolygonRanges) {
  GUI_SetPenSize(2);
  GUI_AA_DrawArc(100, 80, 30, 20, 0, 90);
  ASSERT_EQ(aInit.size(), 1u);
  EXPECT_EQ(aInit[0].HiRes, 1);
  EXPECT_EQ(aInit[0].x0, 300 - 90 - 6);
  EXPECT_EQ(aInit[0].x1, 300 + 90 + 6);
  EXPECT_EQ(GUI_GetPenSize(), 2);

  aInit.clear();
  GUI_POINT aPoint[] = {{5, 0}, {25, 3}, {-4, 9}};
  GUI_AA_FillPolygon(aPoint, 3, 100, 50);
  ASSERT_EQ(aInit.size(), 1u);
  EXPECT_EQ(aInit[0].x0, 96);
  EXPECT_EQ(aInit[0].x1, 125);

  aInit.clear();
  GUI_Context.AA_HiResEnable = 1;
  GUI_POINT aFine[] = {{30, 0}, {75, 9}, {12, 27}};
  GUI_AA_FillPolygon(aFine, 3, 300, 150);
  ASSERT_EQ(aInit.size(), 1u);
  EXPECT_EQ(aInit[0].x0, 312 / 3);
  EXPECT_EQ(aInit[0].x1, 375 / 3);
}

TEST_F(Engine, PolygonPointsRestoredAndFailureDrawsNothing) {
  GUI_POINT aPoint[] = {{5, 0}, {25, 3}, {-4, 9}, {0, 4}};
  const GUI_POINT aOrig[] = {{5, 0}, {25, 3}, {-4, 9}, {0, 4}};
  GUI_AA_FillPolygon(aPoint, 4, 100, 50);
  EXPECT_EQ(NumFillPolygon, 1);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(aPoint[i].x, aOrig[i].x);
    EXPECT_EQ(aPoint[i].y, aOrig[i].y);
  }
  EXPECT_GT(HARNESS_CountColor({96, 50, 125, 59}, GUI_BLACK), 50);

  // A factor the engine cannot serve: nothing drawn, the points as they were.
  GUI_Clear();
  GUI_Context.AA_Factor = GUI_AA_MAX_FACTOR + 1;
  NumFillPolygon = 0;
  GUI_AA_FillPolygon(aPoint, 4, 100, 50);
  EXPECT_EQ(NumFillPolygon, 0);
  EXPECT_EQ(HARNESS_CountColor(HARNESS_Screen(), GUI_WHITE), 320 * 240);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(aPoint[i].x, aOrig[i].x);
    EXPECT_EQ(aPoint[i].y, aOrig[i].y);
  }
}

// A failed start still opens the engine, empty: what is painted shows nowhere, and the
// context's line table and clipping rectangle come back with GUI_AA_Exit.
TEST_F(Engine, FailedStartSwallowsAndRestores) {
  const tLCD_HL_APIList* pHL = GUI_Context.pLCD_HL;
  GUI_RECT* pClip = GUI_Context.pClipRect_HL;
  GUI_LOCK();
  GUI_Context.AA_Factor = GUI_AA_MAX_FACTOR + 1;
  EXPECT_NE(GUI_AA_Init(0, 319), 0);
  EXPECT_NE(GUI_Context.pLCD_HL, pHL);
  GUI_Context.pLCD_HL->pfDrawHLine(0, 10, 300);
  GUI_AA_Exit();
  GUI_Context.AA_Factor = 3;
  EXPECT_EQ(GUI_AA_Init(0, 319), 0);
  EXPECT_NE(GUI_Context.pClipRect_HL, pClip);
  GUI_AA_Exit();
  GUI_UNLOCK();
  EXPECT_EQ(GUI_Context.pLCD_HL, pHL);
  EXPECT_EQ(GUI_Context.pClipRect_HL, pClip);
  EXPECT_EQ(HARNESS_CountColor(HARNESS_Screen(), GUI_WHITE), 320 * 240);
}

// Only the rows of the clipping rectangle are served, and none of an empty one: the spans
// painted above, below and inside show only inside.
TEST_F(Engine, RowsOutsideTheClippingRectangleShowNowhere) {
  struct Case {
    GUI_RECT Clip;
    int NumShown; /* pixels of rows 10 and 11, columns 20..29 */
  } const aCase[] = {{{0, 10, 319, 10}, 10}, {{0, 10, 319, 9}, 0}, {{0, 12, 319, 239}, 0}};
  for (const Case& c : aCase) {
    SetUp();
    const GUI_RECT Saved = GUI_Context.ClipRect;
    GUI_LOCK();
    GUI_Context.ClipRect = c.Clip;
    GUI_AA_Init(0, 319);
    for (int y = 27; y < 36; y++) { /* the fine rows of pixel rows 9 to 11 */
      GUI_Context.pLCD_HL->pfDrawHLine(60, y, 89);
    }
    GUI_AA_Exit();
    GUI_Context.ClipRect = Saved;
    GUI_UNLOCK();
    int NumShown = 0;
    for (int y = 9; y <= 12; y++) {
      for (int x = 20; x < 30; x++) {
        NumShown += HARNESS_GetPixel(x, y) != GUI_WHITE;
      }
    }
    EXPECT_EQ(NumShown, c.NumShown) << "clip rows " << c.Clip.y0 << ".." << c.Clip.y1;
  }
}

// Coverage of a fine rectangle, factor 4: columns 2..9 and rows 0..7 are painted, so the
// pixels of columns 0 and 2 are half covered and column 1 whole.
TEST_F(Engine, CoverageBecomesIntensity) {
  struct Case {
    int DrawMode;
    LCD_COLOR Half, Full;
  } aCase[] = {
      {GUI_DM_NORMAL, Mixed(8), GUI_BLACK},
      {GUI_DM_REV, GUI_WHITE, GUI_WHITE}, // reverse: mixed in the background colour
  };
  for (const Case& c : aCase) {
    SetUp();
    GUI_SetBkColor(GUI_WHITE);
    GUI_SetColor(GUI_BLACK);
    GUI_Context.AA_Factor = 4;
    GUI_Context.AA_HiResEnable = 1;
    GUI_POINT aRect[] = {{2, 0}, {10, 0}, {10, 8}, {2, 8}};
    GUI_SetDrawMode(c.DrawMode);
    GUI_AA_FillPolygon(aRect, 4, 40, 40);
    GUI_SetDrawMode(GUI_DM_NORMAL);
    for (int y = 10; y <= 11; y++) {
      EXPECT_EQ(HARNESS_GetPixel(10, y), c.Half) << "mode " << c.DrawMode;
      EXPECT_EQ(HARNESS_GetPixel(11, y), c.Full) << "mode " << c.DrawMode;
      EXPECT_EQ(HARNESS_GetPixel(12, y), c.Half) << "mode " << c.DrawMode;
      EXPECT_EQ(HARNESS_GetPixel(13, y), GUI_WHITE);
      EXPECT_EQ(HARNESS_GetPixel(9, y), GUI_WHITE);
    }
    EXPECT_EQ(HARNESS_GetPixel(11, 12), GUI_WHITE);
  }
  // XOR: pixels covered at least half are inverted, others left alone. One pixel row:
  // a quarter of pixel 10, pixel 11 whole, three quarters of pixel 12.
  SetUp();
  GUI_Context.AA_Factor = 4;
  GUI_Context.AA_HiResEnable = 1;
  GUI_POINT aBand[] = {{3, 0}, {11, 0}, {11, 4}, {3, 4}};
  GUI_SetDrawMode(GUI_DM_XOR);
  GUI_AA_FillPolygon(aBand, 4, 40, 40);
  GUI_SetDrawMode(GUI_DM_NORMAL);
  EXPECT_EQ(HARNESS_GetPixel(10, 10), GUI_WHITE);
  EXPECT_EQ(HARNESS_GetPixel(11, 10), GUI_BLACK);
  EXPECT_EQ(HARNESS_GetPixel(12, 10), GUI_BLACK);
  EXPECT_EQ(HARNESS_GetPixel(11, 11), GUI_WHITE);
}

// A row that the shape leaves and comes back to is mixed again over the first pass; a
// span painted twice while its row is gathered counts once.
TEST_F(Engine, SpansOfOneRowCountOnce) {
  GUI_LOCK();
  GUI_Context.AA_Factor = 4;
  ASSERT_EQ(GUI_AA_Init(0, 319), 0);
  const tLCD_HL_APIList* pHL = GUI_Context.pLCD_HL;
  for (int Sub = 0; Sub < 4; Sub++) {
    pHL->pfDrawHLine(80, 80 + Sub, 85); // pixel 20 whole, pixel 21 half
    pHL->pfDrawHLine(82, 80 + Sub, 85);
    pHL->pfDrawHLine(81, 80 + Sub, 83);
  }
  GUI_AA_Exit();
  GUI_UNLOCK();
  EXPECT_EQ(HARNESS_GetPixel(20, 20), GUI_BLACK);
  EXPECT_EQ(HARNESS_GetPixel(21, 20), Mixed(8));
}

// Random spans, overlapping or not, row after row, against subpixels counted one by one:
// the pixel shows the intensity of the number of distinct subpixels painted in it.
TEST_F(Engine, CoverageOfRandomSpans) {
  std::mt19937 Rng(12345);
  for (int Factor : {1, 2, 3, 4, 6, 8}) {
    SetUp();
    GUI_Context.AA_Factor = (U8)Factor;
    const int x0 = 7, NumCols = 40, y0 = 30, NumRows = 12;
    std::vector<std::vector<char>> aSub(NumRows * Factor, std::vector<char>(NumCols * Factor, 0));
    GUI_LOCK();
    ASSERT_EQ(GUI_AA_Init(x0, x0 + NumCols - 1), 0);
    const tLCD_HL_APIList* pHL = GUI_Context.pLCD_HL;
    for (int r = 0; r < NumRows * Factor; r++) {
      int NumSpans = (int)(Rng() % 4); // none, one (full runs possible) or several
      if (r / Factor % 3 == 1) {
        NumSpans = 1;
      }
      for (int i = 0; i < NumSpans; i++) {
        int a = (int)(Rng() % (NumCols * Factor)), b = (int)(Rng() % (NumCols * Factor));
        if (a > b) {
          std::swap(a, b);
        }
        // a span may reach outside the served columns; the engine cuts it
        int Left = a == 0 ? -5 : a, Right = b == NumCols * Factor - 1 ? b + 9 : b;
        pHL->pfDrawHLine(x0 * Factor + Left, y0 * Factor + r, x0 * Factor + Right);
        for (int x = a; x <= b; x++) {
          aSub[r][x] = 1;
        }
      }
    }
    GUI_AA_Exit();
    GUI_UNLOCK();
    for (int y = 0; y < NumRows; y++) {
      for (int x = 0; x < NumCols; x++) {
        int Count = 0;
        for (int j = 0; j < Factor; j++) {
          for (int i = 0; i < Factor; i++) {
            Count += aSub[y * Factor + j][x * Factor + i];
          }
        }
        int Intens = (Count * 15 + Factor * Factor / 2) / (Factor * Factor);
        LCD_COLOR Expected = Intens == 0 ? GUI_WHITE : Intens == 15 ? GUI_BLACK : Mixed(Intens);
        ASSERT_EQ(HARNESS_GetPixel(x0 + x, y0 + y), Expected)
            << "factor " << Factor << ", pixel " << x << "," << y << ", " << Count << " of "
            << Factor * Factor;
      }
    }
    EXPECT_EQ(HARNESS_CountColor({0, 0, x0 - 1, 239}, GUI_WHITE), x0 * 240);
    EXPECT_EQ(HARNESS_CountColor({x0 + NumCols, 0, 319, 239}, GUI_WHITE),
              (320 - x0 - NumCols) * 240);
  }
}

// Inside a window the shapes move by its origin (in fine units in high-resolution mode)
// and are cut to its visible parts: here a window partly covered by another one.
TEST_F(Engine, WindowOriginAndVisibleParts) {
  WM_HWIN hWin = WM_CreateWindow(50, 60, 100, 80, WM_CF_SHOW, nullptr, 0);
  WM_HWIN hOver = WM_CreateWindow(100, 60, 60, 80, WM_CF_SHOW, nullptr, 0); // right half
  ASSERT_NE(hWin, 0);
  ASSERT_NE(hOver, 0);
  WM_SelectWindow(hWin);
  GUI_AA_FillCircle(10, 10, 5);
  ASSERT_EQ(aInit.size(), 1u);
  EXPECT_EQ(aInit[0].x0, 180 - 15);
  EXPECT_EQ(aInit[0].x1, 180 + 15);
  GUI_Context.AA_HiResEnable = 1;
  aInit.clear();
  GUI_AA_FillCircle(30, 30, 15); // fine: the window's origin times the factor
  ASSERT_EQ(aInit.size(), 1u);
  EXPECT_EQ(aInit[0].x0, 150 + 30 - 15);
  GUI_Context.AA_HiResEnable = 0;
  GUI_Clear(); // the window's visible part, in the background colour
  GUI_SetPenSize(4);
  GUI_AA_DrawLine(-20, 40, 200, 40); // crosses the whole window and the one above it
  GUI_SetPenSize(1);
  WM_SelectWindow(0);
  EXPECT_EQ(HARNESS_GetPixel(60, 100), GUI_BLACK);
  EXPECT_EQ(HARNESS_GetPixel(99, 100), GUI_BLACK);
  EXPECT_EQ(HARNESS_GetPixel(49, 100), GUI_WHITE) << "left of the window";
  EXPECT_EQ(HARNESS_GetPixel(100, 100), GUI_WHITE) << "under the window above";
  WM_DeleteWindow(hOver);
  WM_DeleteWindow(hWin);
}

} // namespace
