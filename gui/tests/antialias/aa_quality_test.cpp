// Quality of the antialiased shapes against cairo: each shape is drawn black on white by
// the library and by cairo, and the intensity levels (0 to 15) of the two are compared
// over every pixel that either of them touches. Cairo renders at 8 x 8 times the
// resolution and is averaged down, which makes its coverage exact to well below one level.
//
// A point (x, y) of the library's pixel coordinates stands for the centre of its first fine
// subpixel, (x + 1 / (2 F), y + 1 / (2 F)) for the factor F; cairo draws the same geometry
// there. The bounds below are the measured figures with a small margin.

#include "HARNESS.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GUI_Private.h"

namespace {

constexpr int kXSize = 320;
constexpr int kYSize = 240;
constexpr int kSuper = 8; // cairo's samples per pixel in each direction
constexpr double kPi = 3.14159265358979323846;

enum class Kind { Line, Circle, Polygon, Arc };

struct Shape {
  Kind kind;
  int Pen;                 // lines and arcs
  std::vector<int> Coords; // line x0 y0 x1 y1; circle x y r; polygon x y ...; arc x y r a0 a1
};

struct Stats {
  double Mean;
  double Max;
  int NumPixels;
};

struct Bound {
  const char* pName;
  int Factor;
  double MaxMean;
  double MaxMax;
};

// Lines of every direction class, pen 1 and 3.
std::vector<Shape> Lines(int Pen) {
  return {
      {Kind::Line, Pen, {10, 10, 300, 40}},    {Kind::Line, Pen, {20, 200, 60, 20}},
      {Kind::Line, Pen, {150, 120, 310, 230}}, {Kind::Line, Pen, {300, 15, 200, 220}},
      {Kind::Line, Pen, {40, 100, 280, 100}},  {Kind::Line, Pen, {160, 30, 160, 210}},
      {Kind::Line, Pen, {30, 230, 290, 140}},
  };
}

std::vector<Shape> Circles() {
  return {{Kind::Circle, 0, {60, 60, 20}},
          {Kind::Circle, 0, {200, 80, 45}},
          {Kind::Circle, 0, {100, 180, 6}},
          {Kind::Circle, 0, {260, 190, 30}}};
}

std::vector<Shape> Polygons() {
  return {{Kind::Polygon, 0, {20, 20, 150, 40, 60, 140}},
          {Kind::Polygon, 0, {180, 20, 300, 20, 300, 90, 240, 50, 180, 90}},
          {Kind::Polygon, 0, {30, 160, 140, 150, 150, 230, 90, 200, 20, 225}},
          {Kind::Polygon, 0, {200, 120, 310, 170, 210, 230}}};
}

// A comb of 20 teeth hanging from its back: every fine row through the teeth holds 20
// spans, more than the engine keeps apart on one row. Straight teeth, and teeth that
// lean, so that their edges cut the pixels.
constexpr int kCombTeeth = 20;
Shape Comb(int x0, int y0, int Lean) {
  const int Pitch = 7, Width = 3, Back = 10, Length = 40;
  std::vector<int> c = {x0, y0, x0 + kCombTeeth * Pitch, y0};
  for (int k = kCombTeeth - 1; k >= 0; k--) {
    int xl = x0 + k * Pitch + Pitch - Width, xr = x0 + k * Pitch + Pitch;
    c.insert(c.end(), {xr, y0 + Back, xr + Lean, y0 + Back + Length, xl + Lean, y0 + Back + Length,
                       xl, y0 + Back});
  }
  c.insert(c.end(), {x0, y0 + Back});
  return {Kind::Polygon, 0, c};
}

std::vector<Shape> Combs() {
  return {Comb(20, 20, 0), Comb(20, 120, 9)};
}

std::vector<Shape> Arcs() {
  return {{Kind::Arc, 2, {80, 80, 50, 30, 250}},
          {Kind::Arc, 1, {230, 70, 40, -45, 200}},
          {Kind::Arc, 4, {90, 190, 35, 90, 360}},
          {Kind::Arc, 3, {240, 180, 45, 0, 360}}};
}

void DrawLibrary(const Shape& s) {
  GUI_SetPenSize((U8)(s.Pen ? s.Pen : 1));
  const std::vector<int>& c = s.Coords;
  switch (s.kind) {
  case Kind::Line:
    GUI_AA_DrawLine(c[0], c[1], c[2], c[3]);
    break;
  case Kind::Circle:
    GUI_AA_FillCircle(c[0], c[1], c[2]);
    break;
  case Kind::Polygon: {
    std::vector<GUI_POINT> aPoint;
    for (size_t i = 0; i + 1 < c.size(); i += 2) {
      aPoint.push_back({(I16)c[i], (I16)c[i + 1]});
    }
    GUI_AA_FillPolygon(aPoint.data(), (int)aPoint.size(), 0, 0);
    break;
  }
  case Kind::Arc:
    GUI_AA_DrawArc(c[0], c[1], c[2], c[2], c[3], c[4]);
    break;
  }
  GUI_SetPenSize(1);
}

void DrawCairo(cairo_t* cr, const Shape& s, double Shift) {
  const std::vector<int>& c = s.Coords;
  auto P = [Shift](int v) { return v + Shift; };
  switch (s.kind) {
  case Kind::Line:
    cairo_set_line_width(cr, s.Pen);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, P(c[0]), P(c[1]));
    cairo_line_to(cr, P(c[2]), P(c[3]));
    cairo_stroke(cr);
    break;
  case Kind::Circle:
    cairo_arc(cr, P(c[0]), P(c[1]), c[2], 0, 2 * kPi);
    cairo_fill(cr);
    break;
  case Kind::Polygon:
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_move_to(cr, P(c[0]), P(c[1]));
    for (size_t i = 2; i + 1 < c.size(); i += 2) {
      cairo_line_to(cr, P(c[i]), P(c[i + 1]));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    break;
  case Kind::Arc:
    cairo_set_line_width(cr, s.Pen);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Counter-clockwise on the screen is the negative direction of cairo's angles.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, P(c[0]), P(c[1]), c[2], -c[3] * kPi / 180, -c[4] * kPi / 180);
    cairo_stroke(cr);
    break;
  }
}

// Coverage 0 to 1 per pixel of the shapes drawn by cairo.
std::vector<double> CairoCoverage(const std::vector<Shape>& aShape, int Factor) {
  cairo_surface_t* pSurface =
      cairo_image_surface_create(CAIRO_FORMAT_A8, kXSize * kSuper, kYSize * kSuper);
  cairo_t* cr = cairo_create(pSurface);
  cairo_scale(cr, kSuper, kSuper);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  for (const Shape& s : aShape) {
    DrawCairo(cr, s, 0.5 / Factor);
  }
  cairo_surface_flush(pSurface);
  const unsigned char* pData = cairo_image_surface_get_data(pSurface);
  int Stride = cairo_image_surface_get_stride(pSurface);
  std::vector<double> aCov(kXSize * kYSize, 0.0);
  for (int y = 0; y < kYSize; y++) {
    for (int x = 0; x < kXSize; x++) {
      int Sum = 0;
      for (int j = 0; j < kSuper; j++) {
        const unsigned char* pRow = pData + (size_t)(y * kSuper + j) * Stride + x * kSuper;
        for (int i = 0; i < kSuper; i++) {
          Sum += pRow[i];
        }
      }
      aCov[y * kXSize + x] = Sum / (255.0 * kSuper * kSuper);
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(pSurface);
  return aCov;
}

class Quality : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(HARNESS_Init(), 0); }
  void TearDown() override {
    GUI_Context.AA_Factor = 3;
    EXPECT_TRUE(HARNESS_GuardsIntact());
  }

  // The level a pixel shows, from its green channel (six bits, the finest of the three);
  // a pixel mixed twice, where a line meets its round end, lies between the levels.
  static double LevelOf(LCD_COLOR Color) { return 15.0 * (255 - ((Color >> 8) & 0xFF)) / 255; }

  // Each shape alone on a white display, so that shapes never mix over each other.
  static Stats Measure(const char* pName, const std::vector<Shape>& aShape, int Factor) {
    GUI_Context.AA_Factor = (U8)Factor;
    double Sum = 0, Max = 0;
    int n = 0;
    for (const Shape& Sh : aShape) {
      GUI_SetBkColor(GUI_WHITE);
      GUI_Clear();
      GUI_SetColor(GUI_BLACK);
      DrawLibrary(Sh);
      std::vector<double> aCov = CairoCoverage({Sh}, Factor);
      for (int y = 0; y < kYSize; y++) {
        for (int x = 0; x < kXSize; x++) {
          double Level = LevelOf(HARNESS_GetPixel(x, y));
          double Ref = 15.0 * aCov[y * kXSize + x];
          if (Level < 0.5 && Ref < 0.5) {
            continue;
          }
          double d = fabs(Level - Ref);
          Sum += d;
          Max = std::max(Max, d);
          n++;
        }
      }
    }
    Stats s = {n ? Sum / n : 0, Max, n};
    printf("quality %-8s factor %d: mean %.3f, largest %.3f levels over %d pixels\n", pName, Factor,
           s.Mean, s.Max, s.NumPixels);
    return s;
  }
};

TEST_F(Quality, ShapesAgainstCairo) {
  struct Set {
    const char* pName;
    std::vector<Shape> aShape;
  };
  const Set aSet[] = {{"line1", Lines(1)},     {"line3", Lines(3)}, {"circle", Circles()},
                      {"polygon", Polygons()}, {"comb", Combs()},   {"arc", Arcs()}};
  // Measured: line1 0.503 / 2.930 and 0.575 / 3.285, line3 0.253 / 3.967 and 0.309 / 4.754,
  // circle 0.085 / 3.585 and 0.045 / 2.017, polygon 0.065 / 4.583 and 0.032 / 2.396, comb
  // 0.672 / 4.583 and 0.342 / 2.409, arc 0.401 / 2.500 and 0.223 / 1.794 (mean / largest at
  // factor 3 and 6). A comb whose last gaps are filled differs by 15 levels there.
  const Bound aBound[] = {
      {"line1", 3, 0.55, 3.2},   {"line1", 6, 0.63, 4.0},   {"line3", 3, 0.30, 4.2},
      {"line3", 6, 0.36, 5.2},   {"circle", 3, 0.11, 4.3},  {"circle", 6, 0.07, 2.3},
      {"polygon", 3, 0.09, 4.8}, {"polygon", 6, 0.06, 2.6}, {"comb", 3, 0.70, 4.8},
      {"comb", 6, 0.37, 2.6},    {"arc", 3, 0.45, 2.8},     {"arc", 6, 0.27, 2.1},
  };
  for (const Bound& b : aBound) {
    const Set* pSet = nullptr;
    for (const Set& s : aSet) {
      if (std::string(s.pName) == b.pName) {
        pSet = &s;
      }
    }
    ASSERT_NE(pSet, nullptr);
    Stats s = Measure(b.pName, pSet->aShape, b.Factor);
    EXPECT_GT(s.NumPixels, 0) << b.pName;
    EXPECT_LE(s.Mean, b.MaxMean) << b.pName << " at factor " << b.Factor;
    EXPECT_LE(s.Max, b.MaxMax) << b.pName << " at factor " << b.Factor;
  }
}

} // namespace
