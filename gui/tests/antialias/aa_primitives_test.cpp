// The generic line, arc and polygon primitives, drawn through the display layer (engine
// closed) in XOR mode, so a pixel painted twice shows up as untouched, and checked against
// geometry computed here from the definitions: a pixel is painted when its centre lies in
// the shape.

#include "HARNESS.h"

#include <gtest/gtest.h>

#include <math.h>

#include <set>
#include <utility>
#include <vector>

#include "GUI_Private.h"

namespace {

using PixelSet = std::set<std::pair<int, int>>;

const GUI_RECT kRect = {0, 0, 319, 239};

class Primitives : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(HARNESS_Init(), 0); }
  void SetUp() override {
    GUI_SetDrawMode(GUI_DM_NORMAL);
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    GUI_SetColor(GUI_WHITE);
    GUI_SetPenSize(1);
    GUI_SetPenShape(GUI_PS_ROUND);
    GUI_SetDrawMode(GUI_DM_XOR);
  }
  void TearDown() override {
    GUI_SetDrawMode(GUI_DM_NORMAL);
    GUI_SetPenSize(1);
    GUI_SetPenShape(GUI_PS_ROUND);
    EXPECT_TRUE(HARNESS_GuardsIntact());
  }
  static PixelSet Painted() {
    PixelSet s;
    for (int y = kRect.y0; y <= kRect.y1; y++) {
      for (int x = kRect.x0; x <= kRect.x1; x++) {
        if (HARNESS_GetPixel(x, y) != GUI_BLACK) {
          s.insert({x, y});
        }
      }
    }
    return s;
  }
  static PixelSet Rect(int x0, int y0, int x1, int y1) {
    PixelSet s;
    for (int y = y0; y <= y1; y++) {
      for (int x = x0; x <= x1; x++) {
        s.insert({x, y});
      }
    }
    return s;
  }
  static PixelSet Join(PixelSet a, const PixelSet& b) {
    a.insert(b.begin(), b.end());
    return a;
  }
};

// Horizontal pen-2 and pen-3 lines from (10, 10) to (20, 10): flat ends stop at the end
// points, square ones reach half the pen further, round ones add discs of half the pen.
TEST_F(Primitives, PenShapesOfAStraightLine) {
  struct Case {
    int Pen, Shape;
    PixelSet Expected;
  } const aCase[] = {
      {2, GUI_PS_FLAT, Rect(10, 9, 19, 10)},
      {2, GUI_PS_SQUARE, Rect(9, 9, 20, 10)},
      {2, GUI_PS_ROUND, Join(Rect(10, 9, 19, 10), Rect(10, 10, 20, 10))},
      {3, GUI_PS_FLAT, Rect(10, 9, 19, 11)},
      {3, GUI_PS_SQUARE, Rect(9, 9, 21, 11)},
      {3, GUI_PS_ROUND, Rect(9, 9, 21, 11)},
  };
  for (const Case& c : aCase) {
    SetUp();
    GUI_SetPenSize((U8)c.Pen);
    GUI_SetPenShape((U8)c.Shape);
    GL_DrawLine(10, 10, 20, 10);
    EXPECT_EQ(Painted(), c.Expected) << "pen " << c.Pen << " shape " << c.Shape;
  }
}

// A thin line: every step of the longer axis paints one pixel, both ends included, and
// the line is the same drawn backwards.
TEST_F(Primitives, ThinLine) {
  const int aLine[][4] = {{5, 5, 40, 17}, {40, 17, 5, 5}, {7, 50, 11, 90}, {60, 60, 60, 60}};
  for (const auto& l : aLine) {
    SetUp();
    GL_DrawLine(l[0], l[1], l[2], l[3]);
    PixelSet s = Painted();
    int Steps = std::max(abs(l[2] - l[0]), abs(l[3] - l[1])) + 1;
    EXPECT_EQ((int)s.size(), Steps);
    EXPECT_TRUE(s.count({l[0], l[1]}) && s.count({l[2], l[3]}));
  }
}

// A slanted wide line against its rectangle and stadium, computed in floating point:
// pixels clearly inside must be painted, pixels clearly outside must not be.
TEST_F(Primitives, SlantedWideLine) {
  const double x0 = 23, y0 = 31, x1 = 141, y1 = 97;
  for (int Shape : {GUI_PS_FLAT, GUI_PS_SQUARE, GUI_PS_ROUND}) {
    for (int Pen : {2, 5, 8}) {
      SetUp();
      GUI_SetPenSize((U8)Pen);
      GUI_SetPenShape((U8)Shape);
      GL_DrawLine((int)x0, (int)y0, (int)x1, (int)y1);
      PixelSet s = Painted();
      double Dx = x1 - x0, Dy = y1 - y0, Len = sqrt(Dx * Dx + Dy * Dy), h = Pen / 2.0;
      int NumWrong = 0;
      for (int y = 0; y < 140; y++) {
        for (int x = 0; x < 180; x++) {
          double t = ((x - x0) * Dx + (y - y0) * Dy) / Len;
          double d = ((y - y0) * Dx - (x - x0) * Dy) / Len;
          double Ext = Shape == GUI_PS_SQUARE ? h : 0;
          double Out = std::max(fabs(d) - h, std::max(-Ext - t, t - Len - Ext));
          if (Shape == GUI_PS_ROUND) {
            double e0 = hypot(x - x0, y - y0) - h, e1 = hypot(x - x1, y - y1) - h;
            Out = std::min(Out, std::min(e0, e1));
          }
          if ((Out < -0.01 && !s.count({x, y})) || (Out > 0.01 && s.count({x, y}))) {
            NumWrong++;
          }
        }
      }
      EXPECT_EQ(NumWrong, 0) << "pen " << Pen << " shape " << Shape;
    }
  }
}

// Non-zero winding: the pentagram's centre is filled (even-odd would leave it empty);
// two squares that share an edge never paint a pixel twice.
TEST_F(Primitives, PolygonFillRule) {
  const GUI_POINT aStar[] = {{50, 10}, {74, 80}, {14, 36}, {86, 36}, {26, 80}};
  GL_FillPolygon(aStar, 5, 0, 0);
  EXPECT_TRUE(Painted().count({50, 45}));
  SetUp();
  const GUI_POINT aSquare[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  GL_FillPolygon(aSquare, 4, 100, 100);
  GL_FillPolygon(aSquare, 4, 110, 100); // shares the edge x = 110
  GL_FillPolygon(aSquare, 4, 100, 110); // shares the edge y = 110
  EXPECT_EQ(Painted(), Join(Rect(100, 100, 119, 109), Rect(100, 110, 109, 119)));
  SetUp();
  const GUI_POINT aTriangle[] = {{0, 0}, {9, 0}, {0, 9}};
  GL_FillPolygon(aTriangle, 3, 20, 20);
  PixelSet s = Painted();
  EXPECT_EQ((int)s.size(), 9 + 8 + 7 + 6 + 5 + 4 + 3 + 2 + 1);
  EXPECT_TRUE(s.count({20, 20}) && s.count({28, 20}) && s.count({20, 28}));
  EXPECT_FALSE(s.count({29, 20}) || s.count({20, 29}));
  SetUp();
  GL_FillPolygon(aTriangle, 2, 20, 20);
  EXPECT_TRUE(Painted().empty());
}

// Arcs: degrees counter-clockwise from the x axis as seen on the screen, y downwards.
TEST_F(Primitives, ArcSectorsAndRing) {
  const int xc = 160, yc = 120, r = 40;
  struct Case {
    int a0, a1;
    bool aQuadrant[4]; // upper right, upper left, lower left, lower right
  } const aCase[] = {
      {0, 90, {true, false, false, false}},    {90, 180, {false, true, false, false}},
      {180, 270, {false, false, true, false}}, {-90, 0, {false, false, false, true}},
      {0, 270, {true, true, true, false}},     {45, 405, {true, true, true, true}},
  };
  for (int Pen : {1, 4}) {
    for (const Case& c : aCase) {
      SetUp();
      GUI_SetPenSize((U8)Pen);
      GL_DrawArc(xc, yc, r, r, c.a0, c.a1);
      int aCount[4] = {0, 0, 0, 0};
      int NumOffRing = 0;
      for (const auto& p : Painted()) {
        int dx = p.first - xc, dy = p.second - yc;
        double d = hypot(dx, dy);
        NumOffRing += fabs(d - r) > Pen / 2.0 + 0.01;
        if (dx > 1 && dy < -1) {
          aCount[0]++;
        } else if (dx < -1 && dy < -1) {
          aCount[1]++;
        } else if (dx < -1 && dy > 1) {
          aCount[2]++;
        } else if (dx > 1 && dy > 1) {
          aCount[3]++;
        }
      }
      EXPECT_EQ(NumOffRing, 0);
      for (int q = 0; q < 4; q++) {
        // a quarter of the ring has about 2 pi r / 4 x pen pixels
        if (c.aQuadrant[q]) {
          EXPECT_GT(aCount[q], 40 * Pen) << c.a0 << ".." << c.a1 << " quadrant " << q;
        } else {
          EXPECT_EQ(aCount[q], 0) << c.a0 << ".." << c.a1 << " quadrant " << q;
        }
      }
    }
  }
  SetUp();
  GL_DrawArc(xc, yc, r, r, 90, 30);
  EXPECT_TRUE(Painted().empty());
}

// Rows outside the high-level clipping rectangle are not even handed on.
TEST_F(Primitives, RowsOutsideTheHighLevelClipAreSkipped) {
  static std::vector<int> s_aRow;
  struct Recorder {
    static void HLine(int, int y, int) { s_aRow.push_back(y); }
    static void Pixel(int, int y) { s_aRow.push_back(y); }
  };
  const tLCD_HL_APIList Table = {Recorder::HLine, Recorder::Pixel};
  GUI_RECT Clip = {0, 50, 319, 59};
  const tLCD_HL_APIList* pSavedHL = GUI_Context.pLCD_HL;
  GUI_RECT* pSavedClip = GUI_Context.pClipRect_HL;
  GUI_Context.pLCD_HL = &Table;
  GUI_Context.pClipRect_HL = &Clip;
  const GUI_POINT aTri[] = {{0, 0}, {100, 40}, {10, 100}};
  for (int Pen : {1, 3}) {
    GUI_Context.PenSize = (U8)Pen;
    GL_DrawLine(10, 0, 200, 200);
    GL_DrawArc(100, 60, 40, 30, 0, 360);
    GL_FillPolygon(aTri, 3, 20, 0);
  }
  GUI_Context.pLCD_HL = pSavedHL;
  GUI_Context.pClipRect_HL = pSavedClip;
  ASSERT_FALSE(s_aRow.empty());
  for (int y : s_aRow) {
    EXPECT_GE(y, 50);
    EXPECT_LE(y, 59);
  }
}

} // namespace
