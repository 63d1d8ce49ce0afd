// The plain shapes against cairo. Each shape is drawn by the library and by cairo without
// antialiasing; cairo then paints exactly the pixels whose centres lie inside its path, so
// the two pixel sets must be equal. The library's point (x, y) is the centre of its pixel,
// cairo's (x + 1/2, y + 1/2). The rules of GUI.h become cairo paths:
//   rectangle         the pixel edges x0 .. x1 + 1, y0 .. y1 + 1; outline: less the inner one
//   ellipse, circle   radii rx + 1/2, ry + 1/2; outline: less radii rx - 1/2, ry - 1/2
//   rounded rectangle corner arcs of radius r + 1/2 around the inner corner centres, sides
//                     on the pixel edges; outline: less radius r - 1/2 one pixel in
//   wide line         a stroke of the pen's width with the pen's cap (flat: butt, square:
//                     square, round: round); polygon outline: the union of its edges'
//                     strokes, each with the pen's cap
//   polygon           a fill by the non-zero winding rule
//   arc               the band between the ellipses of radii rx - pen / 2, ry - pen / 2 and
//                     rx + pen / 2, ry + pen / 2, cut by the rays of its two angles (on a
//                     circle: a stroke of the pen's width along it, butt ends)
// Cairo is asked for a tolerance of 1/1000 pixel, well below the distance of any centre from
// these boundaries (half-pixel radii never pass through a centre). Every shape is checked
// in the normal, XOR and reverse draw modes, at the screen's edges, and inside a window
// partly covered by another, where only the visible part may change.

#include "HARNESS.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GUI_Private.h"

namespace {

constexpr int kXSize = 320;
constexpr int kYSize = 240;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTolerance = 0.001;

using PixelSet = std::set<std::pair<int, int>>;
using CairoPath = std::function<void(cairo_t*)>;
using CairoSetup = std::function<void(cairo_t*)>;

struct Case {
  const char* pName;
  std::function<void()> Draw; // library, window coordinates of the active window
  CairoPath Paint;            // cairo, fills or strokes itself, screen coordinates
  int Pen = 0;
  int Shape = GUI_PS_ROUND;
};

// Cairo paths in library coordinates (pixel centres).
void RectPath(cairo_t* cr, int x0, int y0, int x1, int y1) {
  cairo_rectangle(cr, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

void EllipsePath(cairo_t* cr, int x, int y, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, x + 0.5, y + 0.5);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

// Corner centres at (x0 + r, y0 + r) ... in pixel centres, the sides Side away from them.
void RoundedPath(cairo_t* cr, int x0, int y0, int x1, int y1, int r, double Side) {
  double l = x0 + r + 0.5, t = y0 + r + 0.5, rr = x1 - r + 0.5, b = y1 - r + 0.5;
  cairo_new_sub_path(cr);
  cairo_arc(cr, rr, t, Side, -kPi / 2, 0);
  cairo_arc(cr, rr, b, Side, 0, kPi / 2);
  cairo_arc(cr, l, b, Side, kPi / 2, kPi);
  cairo_arc(cr, l, t, Side, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void FillEvenOdd(cairo_t* cr) {
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
}

CairoPath CairoRect(int x0, int y0, int x1, int y1, bool Outline) {
  return [=](cairo_t* cr) {
    RectPath(cr, x0, y0, x1, y1);
    if (Outline && x1 - x0 >= 2 && y1 - y0 >= 2) {
      RectPath(cr, x0 + 1, y0 + 1, x1 - 1, y1 - 1);
    }
    FillEvenOdd(cr);
  };
}

CairoPath CairoEllipse(int x, int y, int rx, int ry, bool Outline) {
  return [=](cairo_t* cr) {
    EllipsePath(cr, x, y, rx + 0.5, ry + 0.5);
    if (Outline && rx >= 1 && ry >= 1) {
      EllipsePath(cr, x, y, rx - 0.5, ry - 0.5);
    }
    FillEvenOdd(cr);
  };
}

CairoPath CairoRounded(int x0, int y0, int x1, int y1, int r, bool Outline) {
  return [=](cairo_t* cr) {
    RoundedPath(cr, x0, y0, x1, y1, r, r + 0.5);
    if (Outline) {
      if (r >= 1) {
        RoundedPath(cr, x0, y0, x1, y1, r, r - 0.5);
      } else {
        RectPath(cr, x0 + 1, y0 + 1, x1 - 1, y1 - 1);
      }
    }
    FillEvenOdd(cr);
  };
}

cairo_line_cap_t CairoCap(int Shape) {
  return Shape == GUI_PS_FLAT     ? CAIRO_LINE_CAP_BUTT
         : Shape == GUI_PS_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                  : CAIRO_LINE_CAP_ROUND;
}

// A wide outline is the union of its edges, each a line of the pen: cairo strokes them one
// by one with the pen's caps (its own joins add area at inner corners).
CairoPath CairoPolygon(std::vector<GUI_POINT> aPoint, int x0, int y0, int Pen,
                       int Shape = GUI_PS_ROUND) {
  return [=](cairo_t* cr) {
    if (Pen) {
      cairo_set_line_width(cr, Pen);
      cairo_set_line_cap(cr, CairoCap(Shape));
      for (size_t i = 0; i < aPoint.size(); i++) {
        const GUI_POINT& a = aPoint[i];
        const GUI_POINT& b = aPoint[(i + 1) % aPoint.size()];
        cairo_move_to(cr, x0 + a.x + 0.5, y0 + a.y + 0.5);
        cairo_line_to(cr, x0 + b.x + 0.5, y0 + b.y + 0.5);
        cairo_stroke(cr);
      }
      return;
    }
    for (const GUI_POINT& p : aPoint) {
      cairo_line_to(cr, x0 + p.x + 0.5, y0 + p.y + 0.5);
    }
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
  };
}

CairoPath CairoLine(int x0, int y0, int x1, int y1, int Pen, int Shape) {
  return [=](cairo_t* cr) {
    cairo_set_line_width(cr, Pen);
    cairo_set_line_cap(cr, CairoCap(Shape));
    cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
    cairo_line_to(cr, x1 + 0.5, y1 + 0.5);
    cairo_stroke(cr);
  };
}

// Screen y points down, the library's angles turn counter-clockwise on the screen.
CairoPath CairoArc(int x, int y, int r, int a0, int a1, int Pen) {
  return [=](cairo_t* cr) {
    cairo_set_line_width(cr, Pen);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_arc_negative(cr, x + 0.5, y + 0.5, r, -a0 * kPi / 180, -a1 * kPi / 180);
    cairo_stroke(cr);
  };
}

// The arc of an ellipse: the band of the pen's width between two ellipses, kept to the
// sector from the ray of a0 counter-clockwise to that of a1 (a polygon far outside the band).
CairoPath CairoEllipticArc(int x, int y, int rx, int ry, int a0, int a1, int Pen) {
  return [=](cairo_t* cr) {
    double cx = x + 0.5, cy = y + 0.5;
    if (a1 - a0 < 360) {
      double Far = 4.0 * (rx + ry + Pen);
      cairo_move_to(cr, cx, cy);
      cairo_arc_negative(cr, cx, cy, Far, -a0 * kPi / 180, -a1 * kPi / 180);
      cairo_close_path(cr);
      cairo_clip(cr);
    }
    EllipsePath(cr, x, y, rx + Pen / 2.0, ry + Pen / 2.0);
    if (2 * rx > Pen && 2 * ry > Pen) {
      EllipsePath(cr, x, y, rx - Pen / 2.0, ry - Pen / 2.0);
    }
    FillEvenOdd(cr);
  };
}

PixelSet CairoPixels(const CairoPath& Paint, double dx, double dy, const CairoSetup& Setup) {
  cairo_surface_t* pSurface = cairo_image_surface_create(CAIRO_FORMAT_A8, kXSize, kYSize);
  cairo_t* cr = cairo_create(pSurface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_tolerance(cr, kTolerance);
  if (Setup) {
    Setup(cr);
  }
  cairo_translate(cr, dx, dy);
  Paint(cr);
  cairo_surface_flush(pSurface);
  PixelSet s;
  const unsigned char* pData = cairo_image_surface_get_data(pSurface);
  int Stride = cairo_image_surface_get_stride(pSurface);
  for (int y = 0; y < kYSize; y++) {
    for (int x = 0; x < kXSize; x++) {
      if (pData[y * Stride + x] >= 0x80) {
        s.insert({x, y});
      }
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(pSurface);
  return s;
}

PixelSet PixelsOf(LCD_COLOR Color) {
  PixelSet s;
  for (int y = 0; y < kYSize; y++) {
    for (int x = 0; x < kXSize; x++) {
      if (HARNESS_GetPixel(x, y) == Color) {
        s.insert({x, y});
      }
    }
  }
  return s;
}

// Cairo places a boundary to about 1/100 pixel (its rasterizer's fixed point), so it cannot
// decide a centre closer than that. The shape is drawn moved kUndecided in eight directions:
// a pixel that all eight paint must be painted, one that none paints must not be. The band
// between holds a small part of a shape's pixels.
constexpr double kUndecided = 1.0 / 50;
constexpr double kMaxUndecidedShare = 0.2; // one-pixel rings have two boundaries

testing::AssertionResult MatchesCairo(const PixelSet& Got, const CairoPath& Paint,
                                      const CairoSetup& Setup = nullptr) {
  const double d = kUndecided, e = kUndecided * sqrt(0.5);
  const double aShift[8][2] = {{d, 0}, {-d, 0}, {0, d},  {0, -d},
                               {e, e}, {e, -e}, {-e, e}, {-e, -e}};
  PixelSet Inner, Outer;
  for (int i = 0; i < 8; i++) {
    PixelSet s = CairoPixels(Paint, aShift[i][0], aShift[i][1], Setup);
    PixelSet Both;
    for (const auto& p : s) {
      if (i == 0 || Inner.count(p)) {
        Both.insert(p);
      }
    }
    Inner = Both;
    Outer.insert(s.begin(), s.end());
  }
  std::string Wrong;
  int NumWrong = 0;
  auto Note = [&](const std::pair<int, int>& p, const char* pWhat) {
    if (NumWrong++ < 12) {
      Wrong += std::string(" ") + pWhat + " (" + std::to_string(p.first) + "," +
               std::to_string(p.second) + ")";
    }
  };
  for (const auto& p : Inner) {
    if (!Got.count(p)) {
      Note(p, "missing");
    }
  }
  for (const auto& p : Got) {
    if (!Outer.count(p)) {
      Note(p, "extra");
    }
  }
  if (NumWrong) {
    return testing::AssertionFailure() << NumWrong << " pixels differ:" << Wrong;
  }
  if (Outer.empty() ||
      (double)(Outer.size() - Inner.size()) > kMaxUndecidedShare * (double)Outer.size()) {
    return testing::AssertionFailure()
           << "cairo decides too few pixels: " << Inner.size() << " of " << Outer.size();
  }
  return testing::AssertionSuccess();
}

std::vector<GUI_POINT> Points(std::vector<int> c) {
  std::vector<GUI_POINT> a;
  for (size_t i = 0; i + 1 < c.size(); i += 2) {
    a.push_back({(I16)c[i], (I16)c[i + 1]});
  }
  return a;
}

std::vector<Case> Cases() {
  // Cairo's mono rasterizer is not exact where edges cross inside a row, so the polygons
  // here do not cross themselves; the winding rule's overlap is tested beside the primitive.
  const std::vector<GUI_POINT> aArrow =
      Points({0, 20, 40, 0, 33, 15, 90, 13, 92, 31, 35, 27, 41, 45});
  const std::vector<GUI_POINT> aQuad = Points({0, 0, 60, 7, 45, 50, 3, 31});
  const std::vector<GUI_POINT> aTri = Points({0, 0, 90, 20, 30, 70});
  const std::vector<GUI_POINT> aNotch = Points({0, 0, 80, 0, 80, 50, 40, 30, 0, 50});
  std::vector<Case> v = {
      {"FillRect", [] { GUI_FillRect(20, 30, 150, 101); }, CairoRect(20, 30, 150, 101, false)},
      {"DrawRect", [] { GUI_DrawRect(20, 30, 150, 101); }, CairoRect(20, 30, 150, 101, true)},
      {"DrawRectOneRow", [] { GUI_DrawRect(20, 30, 150, 30); }, CairoRect(20, 30, 150, 30, true)},
      {"DrawVLine", [] { GUI_DrawVLine(77, 12, 190); }, CairoRect(77, 12, 77, 190, false)},
      {"DrawHLine", [] { GUI_DrawHLine(33, 5, 300); }, CairoRect(5, 33, 300, 33, false)},
      {"DrawPixel", [] { GUI_DrawPixel(9, 8); }, CairoRect(9, 8, 9, 8, false)},
      {"FillCircle", [] { GUI_FillCircle(100, 110, 47); }, CairoEllipse(100, 110, 47, 47, false)},
      {"FillCircleSmall", [] { GUI_FillCircle(30, 30, 3); }, CairoEllipse(30, 30, 3, 3, false)},
      {"FillCircleZero", [] { GUI_FillCircle(30, 30, 0); }, CairoEllipse(30, 30, 0, 0, false)},
      {"DrawCircle", [] { GUI_DrawCircle(160, 120, 90); }, CairoEllipse(160, 120, 90, 90, true)},
      {"DrawCircleSmall", [] { GUI_DrawCircle(40, 40, 2); }, CairoEllipse(40, 40, 2, 2, true)},
      {"FillEllipse", [] { GUI_FillEllipse(150, 100, 120, 37); },
       CairoEllipse(150, 100, 120, 37, false)},
      {"DrawEllipse", [] { GUI_DrawEllipse(150, 100, 33, 88); },
       CairoEllipse(150, 100, 33, 88, true)},
      {"DrawEllipseFlat", [] { GUI_DrawEllipse(150, 100, 40, 1); },
       CairoEllipse(150, 100, 40, 1, true)},
      {"FillRoundedRect", [] { GUI_FillRoundedRect(30, 20, 250, 150, 17); },
       CairoRounded(30, 20, 250, 150, 17, false)},
      {"DrawRoundedRect", [] { GUI_DrawRoundedRect(30, 20, 250, 150, 17); },
       CairoRounded(30, 20, 250, 150, 17, true)},
      {"DrawRoundedRectCut", [] { GUI_DrawRoundedRect(30, 20, 50, 100, 40); },
       CairoRounded(30, 20, 50, 100, 10, true)},
      {"FillPolygonArrow", [=] { GUI_FillPolygon(aArrow.data(), 7, 40, 30); },
       CairoPolygon(aArrow, 40, 30, 0)},
      {"FillPolygonQuad", [=] { GUI_FillPolygon(aQuad.data(), 4, 10, 90); },
       CairoPolygon(aQuad, 10, 90, 0)},
      {"DrawPolygonPen5", [=] { GUI_DrawPolygon(aTri.data(), 3, 100, 60); },
       CairoPolygon(aTri, 100, 60, 5), 5, GUI_PS_ROUND},
      {"DrawPolygonNotchPen3", [=] { GUI_DrawPolygon(aNotch.data(), 5, 30, 20); },
       CairoPolygon(aNotch, 30, 20, 3), 3, GUI_PS_ROUND},
      {"DrawPolygonArrowPen3", [=] { GUI_DrawPolygon(aArrow.data(), 7, 60, 20); },
       CairoPolygon(aArrow, 60, 20, 3), 3, GUI_PS_ROUND},
      {"DrawArcPen3", [] { GUI_DrawArc(160, 120, 60, 60, 10, 250); },
       CairoArc(160, 120, 60, 10, 250, 3), 3, GUI_PS_ROUND},
      {"DrawArcPen5Full", [] { GUI_DrawArc(160, 120, 40, 40, 0, 360); },
       CairoArc(160, 120, 40, 0, 360, 5), 5, GUI_PS_ROUND},
      // Unequal radii: the ends stay on the rays from the centre, not square to the band.
      {"DrawArcWidePen1", [] { GUI_DrawArc(160, 120, 110, 45, 20, 160); },
       CairoEllipticArc(160, 120, 110, 45, 20, 160, 1), 1, GUI_PS_ROUND},
      {"DrawArcTallPen3", [] { GUI_DrawArc(160, 120, 35, 100, 100, 330); },
       CairoEllipticArc(160, 120, 35, 100, 100, 330, 3), 3, GUI_PS_ROUND},
      {"DrawArcWidePen4AcrossZero", [] { GUI_DrawArc(40, 60, 90, 50, -70, 35); },
       CairoEllipticArc(40, 60, 90, 50, -70, 35, 4), 4, GUI_PS_ROUND},
      {"DrawArcWidePen7MoreThanHalf", [] { GUI_DrawArc(160, 120, 120, 60, 200, 490); },
       CairoEllipticArc(160, 120, 120, 60, 200, 490, 7), 7, GUI_PS_ROUND},
      {"DrawArcFlatFull", [] { GUI_DrawArc(100, 60, 70, 14, 0, 360); },
       CairoEllipticArc(100, 60, 70, 14, 0, 360, 3), 3, GUI_PS_ROUND},
      {"DrawArcThinPen5", [] { GUI_DrawArc(160, 120, 60, 2, 15, 300); },
       CairoEllipticArc(160, 120, 60, 2, 15, 300, 5), 5, GUI_PS_ROUND},
  };
  // Outlines in the flat and the square pen: every edge ends where the pen's shape ends it.
  for (int Shape : {GUI_PS_FLAT, GUI_PS_SQUARE}) {
    for (int Pen : {3, 6}) {
      v.push_back({"DrawPolygonTri", [=] { GUI_DrawPolygon(aTri.data(), 3, 100, 60); },
                   CairoPolygon(aTri, 100, 60, Pen, Shape), Pen, Shape});
      v.push_back({"DrawPolygonArrow", [=] { GUI_DrawPolygon(aArrow.data(), 7, 60, 20); },
                   CairoPolygon(aArrow, 60, 20, Pen, Shape), Pen, Shape});
    }
  }
  // Wide lines' ends: steep, shallow, about as long as the pen is wide, even pens. The
  // centres on the boundary of a shape cannot be decided by cairo; a pen of 2 on the short
  // line would be mostly such centres, so it is left out there.
  const int aLine[][4] = {{150, 10, 120, 130},
                          {10, 120, 190, 105},
                          {50, 50, 55, 47},
                          {30, 100, 31, 60},
                          {180, 20, 20, 90}};
  const int kShort = 2;
  for (int Shape : {GUI_PS_FLAT, GUI_PS_SQUARE, GUI_PS_ROUND}) {
    for (int Pen : {2, 4, 5, 9}) {
      for (const auto& l : aLine) {
        if (Pen == 2 && &l == &aLine[kShort]) {
          continue;
        }
        v.push_back({"DrawLineEnds", [=] { GUI_DrawLine(l[0], l[1], l[2], l[3]); },
                     CairoLine(l[0], l[1], l[2], l[3], Pen, Shape), Pen, Shape});
      }
    }
  }
  for (int Shape : {GUI_PS_FLAT, GUI_PS_SQUARE, GUI_PS_ROUND}) {
    for (int Pen : {3, 7}) {
      v.push_back({"DrawLine", [] { GUI_DrawLine(23, 31, 241, 157); },
                   CairoLine(23, 31, 241, 157, Pen, Shape), Pen, Shape});
      v.push_back({"DrawLineAcross", [] { GUI_DrawLine(10, 50, 300, 50); },
                   CairoLine(10, 50, 300, 50, Pen, Shape), Pen, Shape});
    }
  }
  return v;
}

// Each shape where the whole screen is the active window, then partly off the screen.
class Shapes : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(HARNESS_Init(), 0); }
  void SetUp() override { Reset(); }
  void TearDown() override {
    Reset();
    EXPECT_TRUE(HARNESS_GuardsIntact());
  }
  static void Reset() {
    WM_SelectWindow(WM_GetDesktopWindow());
    GUI_SetDrawMode(GUI_DM_NORMAL);
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    GUI_SetColor(GUI_WHITE);
    GUI_SetPenSize(1);
    GUI_SetPenShape(GUI_PS_ROUND);
  }
  static void Prepare(const Case& c) {
    Reset();
    GUI_SetPenSize((U8)(c.Pen ? c.Pen : 1));
    GUI_SetPenShape((U8)c.Shape);
  }
};

TEST_F(Shapes, EqualCairoInEveryDrawMode) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(std::string(c.pName) + " pen " + std::to_string(c.Pen) + " shape " +
                 std::to_string(c.Shape));
    Prepare(c);
    c.Draw();
    PixelSet Want = PixelsOf(GUI_WHITE);
    EXPECT_TRUE(MatchesCairo(Want, c.Paint));
    // XOR over black: a pixel painted twice would be black again.
    Prepare(c);
    GUI_SetDrawMode(GUI_DM_XOR);
    c.Draw();
    GUI_SetDrawMode(GUI_DM_NORMAL);
    EXPECT_EQ(PixelsOf(GUI_WHITE), Want) << "XOR";
    // Reverse paints in the background colour; transparent paints as normal.
    Prepare(c);
    GUI_SetBkColor(GUI_RED);
    GUI_SetDrawMode(GUI_DM_REV);
    c.Draw();
    GUI_SetDrawMode(GUI_DM_NORMAL);
    EXPECT_EQ(PixelsOf(GUI_RED), Want) << "reverse";
    EXPECT_TRUE(PixelsOf(GUI_WHITE).empty()) << "reverse";
    Prepare(c);
    GUI_SetDrawMode(GUI_DM_TRANS);
    c.Draw();
    GUI_SetDrawMode(GUI_DM_NORMAL);
    EXPECT_EQ(PixelsOf(GUI_WHITE), Want) << "transparent";
  }
}

// In a window at (60, 50) whose lower right part another window covers, each shape drawn
// in window coordinates paints the cairo pixels shifted by the window's origin and kept to
// what is visible of it; nothing else on the screen changes.
TEST_F(Shapes, ClippedToTheVisibleParts) {
  const int xWin = 60, yWin = 50;
  const GUI_RECT Win = {xWin, yWin, xWin + 199, yWin + 139};
  const GUI_RECT Cover = {xWin + 120, yWin + 70, xWin + 239, yWin + 169};
  WM_HWIN hWin = WM_CreateWindow(Win.x0, Win.y0, 200, 140, WM_CF_SHOW, nullptr, 0);
  WM_HWIN hCover = WM_CreateWindow(Cover.x0, Cover.y0, 120, 100, WM_CF_SHOW, nullptr, 0);
  ASSERT_TRUE(hWin && hCover);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(std::string(c.pName) + " pen " + std::to_string(c.Pen) + " shape " +
                 std::to_string(c.Shape));
    Prepare(c);
    WM_SelectWindow(hWin);
    GUI_Clear(); // the desktop's clearing leaves the windows alone
    c.Draw();
    WM_SelectWindow(WM_GetDesktopWindow());
    auto Setup = [&](cairo_t* cr) {
      cairo_rectangle(cr, Win.x0, Win.y0, Win.x1 - Win.x0 + 1, Win.y1 - Win.y0 + 1);
      cairo_clip(cr);
      cairo_rectangle(cr, 0, 0, kXSize, kYSize);
      cairo_rectangle(cr, Cover.x0, Cover.y0, Cover.x1 - Cover.x0 + 1, Cover.y1 - Cover.y0 + 1);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_clip(cr);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      cairo_translate(cr, xWin, yWin);
    };
    EXPECT_TRUE(MatchesCairo(PixelsOf(GUI_WHITE), c.Paint, Setup));
  }
  WM_DeleteWindow(hCover);
  WM_DeleteWindow(hWin);
}

// Shapes that reach past the screen's edges are cut there, and nothing is written outside
// the frame buffer.
TEST_F(Shapes, CutAtTheScreensEdges) {
  const struct {
    const char* pName;
    std::function<void()> Draw;
    CairoPath Paint;
  } aCase[] = {
      {"FillCircle", [] { GUI_FillCircle(5, 230, 60); }, CairoEllipse(5, 230, 60, 60, false)},
      {"DrawEllipse", [] { GUI_DrawEllipse(310, 10, 90, 50); },
       CairoEllipse(310, 10, 90, 50, true)},
      {"FillRoundedRect", [] { GUI_FillRoundedRect(-40, -30, 100, 60, 25); },
       CairoRounded(-40, -30, 100, 60, 25, false)},
      {"DrawRect", [] { GUI_DrawRect(-5, 100, 400, 300); }, CairoRect(-5, 100, 400, 300, true)},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.pName);
    Reset();
    c.Draw();
    EXPECT_TRUE(MatchesCairo(PixelsOf(GUI_WHITE), c.Paint));
  }
}

// The thin pen: one pixel per step of the longer axis, at the pixel nearest to the ideal
// line (each edge's longer side is odd, so it never passes half-way between two pixels); a closed
// outline of such lines paints each corner once, so XOR leaves the same pixels as the normal mode.
TEST_F(Shapes, ThinOutlinePaintsCornersOnce) {
  const std::vector<GUI_POINT> aPoly = Points({10, 10, 71, 31, 52, 90, 5, 47});
  PixelSet Want;
  for (size_t i = 0; i < aPoly.size(); i++) {
    GUI_POINT a = aPoly[i], b = aPoly[(i + 1) % aPoly.size()];
    int dx = b.x - a.x, dy = b.y - a.y, n = std::max(abs(dx), abs(dy));
    for (int k = 0; k <= n; k++) {
      double x = a.x + 100 + (double)dx * k / n, y = a.y + 50 + (double)dy * k / n;
      Want.insert({(int)floor(x + 0.5), (int)floor(y + 0.5)});
    }
  }
  GUI_DrawPolygon(aPoly.data(), (int)aPoly.size(), 100, 50);
  EXPECT_EQ(PixelsOf(GUI_WHITE), Want);
  Reset();
  GUI_SetDrawMode(GUI_DM_XOR);
  GUI_DrawPolygon(aPoly.data(), (int)aPoly.size(), 100, 50);
  GUI_SetDrawMode(GUI_DM_NORMAL);
  EXPECT_EQ(PixelsOf(GUI_WHITE), Want);
}

// A line in the thin pen is the same digital line, both ends included, either way round.
TEST_F(Shapes, ThinLineIsTheNearestPixels) {
  const int aLine[][4] = {{10, 10, 71, 31}, {71, 31, 52, 90}, {300, 200, 5, 161}, {9, 9, 9, 9}};
  for (const auto& l : aLine) {
    SCOPED_TRACE(std::to_string(l[0]) + "," + std::to_string(l[1]));
    int dx = l[2] - l[0], dy = l[3] - l[1], n = std::max(std::max(abs(dx), abs(dy)), 1);
    PixelSet Want;
    for (int k = 0; k <= n; k++) {
      Want.insert({(int)floor(l[0] + (double)dx * k / n + 0.5),
                   (int)floor(l[1] + (double)dy * k / n + 0.5)});
    }
    Reset();
    GUI_DrawLine(l[0], l[1], l[2], l[3]);
    EXPECT_EQ(PixelsOf(GUI_WHITE), Want);
    Reset();
    GUI_DrawLine(l[2], l[3], l[0], l[1]);
    EXPECT_EQ(PixelsOf(GUI_WHITE), Want);
  }
}

// Where a centre lies on the pen's boundary, which cairo cannot decide, the rules of
// GL_DrawLine hold: on the rectangle's left and top edges it is inside, on the right and
// bottom ones outside (as if moved right and down by a tiny e), and the round pen's circles
// are left out. On an even pen along a row or a column such centres line whole edges: a pen
// of n pixels paints n rows across, a square one n columns beyond the ends together.
bool InPen(int x, int y, int xa, int ya, int xb, int yb, int Pen, int Shape) {
  const int Twice = 2 * x, TwiceY = 2 * y; // doubled, so that an odd pen's half is whole
  auto InRange = [](int v, int Lo, int Hi) { return v >= Lo && v < Hi; }; // v + e in (Lo, Hi)
  int Ext = Shape == GUI_PS_SQUARE ? Pen : 0;
  bool Horizontal = ya == yb;
  int Lo = 2 * std::min(Horizontal ? xa : ya, Horizontal ? xb : yb) - Ext;
  int Hi = 2 * std::max(Horizontal ? xa : ya, Horizontal ? xb : yb) + Ext;
  int Across = Horizontal ? TwiceY - 2 * ya : Twice - 2 * xa;
  int Along = Horizontal ? Twice : TwiceY;
  bool Dot = xa == xb && ya == yb;
  if ((!Dot || Shape == GUI_PS_SQUARE) && InRange(Across, -Pen, Pen) && InRange(Along, Lo, Hi)) {
    return true;
  }
  if (Shape != GUI_PS_ROUND) {
    return false;
  }
  for (const auto& c : {std::make_pair(xa, ya), std::make_pair(xb, yb)}) {
    int dx = Twice - 2 * c.first, dy = TwiceY - 2 * c.second;
    if (dx * dx + dy * dy < Pen * Pen) {
      return true;
    }
  }
  return false;
}

TEST_F(Shapes, CentresOnThePensBoundary) {
  const int aLine[][4] = {
      {10, 50, 20, 50}, {20, 50, 10, 50}, {50, 10, 50, 21}, {50, 21, 50, 10}, {30, 30, 30, 30}};
  for (int Shape : {GUI_PS_FLAT, GUI_PS_SQUARE, GUI_PS_ROUND}) {
    for (int Pen : {2, 3, 4, 6}) {
      for (const auto& l : aLine) {
        SCOPED_TRACE(testing::Message() << "shape " << Shape << " pen " << Pen << " line " << l[0]
                                        << "," << l[1] << " " << l[2] << "," << l[3]);
        PixelSet Want;
        for (int y = 0; y < 80; y++) {
          for (int x = 0; x < 80; x++) {
            if (InPen(x, y, l[0], l[1], l[2], l[3], Pen, Shape)) {
              Want.insert({x, y});
            }
          }
        }
        Reset();
        GUI_SetPenSize((U8)Pen);
        GUI_SetPenShape((U8)Shape);
        GUI_DrawLine(l[0], l[1], l[2], l[3]);
        EXPECT_EQ(PixelsOf(GUI_WHITE), Want);
      }
    }
  }
}

// An arc's centres that cairo cannot decide: those on the rays of angles that are multiples
// of 45 degrees and, at whole radii, those on the band's ellipses. The start ray is inside,
// the end ray outside, so arcs that meet at an angle share no pixel; the outer ellipse is
// outside and the inner one inside, so bands of pens that meet share none either.
bool InArc(int dx, int dy, int rx, int ry, int a0, int a1, int Pen) {
  long long X = 2 * dx, Y = 2 * dy; // doubled, so that an odd pen's half is whole
  long long RxO = 2 * rx + Pen, RyO = 2 * ry + Pen, RxI = 2 * rx - Pen, RyI = 2 * ry - Pen;
  if (X * X * RyO * RyO + Y * Y * RxO * RxO >= RxO * RxO * RyO * RyO) {
    return false;
  }
  if (RxI > 0 && RyI > 0 && X * X * RyI * RyI + Y * Y * RxI * RxI < RxI * RxI * RyI * RyI) {
    return false;
  }
  if (a1 - a0 >= 360) {
    return true;
  }
  // Directions of the rays, counter-clockwise on the screen, whose y points down.
  static const int aDir[8][2] = {{1, 0},  {1, -1}, {0, -1}, {-1, -1},
                                 {-1, 0}, {-1, 1}, {0, 1},  {1, 1}};
  const int* u0 = aDir[((a0 / 45) % 8 + 8) % 8];
  const int* u1 = aDir[((a1 / 45) % 8 + 8) % 8];
  // The turn from a ray to the point: >= 0 on the ray or counter-clockwise of it.
  long long c0 = (long long)u0[1] * dx - (long long)u0[0] * dy;
  long long c1 = (long long)u1[1] * dx - (long long)u1[0] * dy;
  bool AfterStart = c0 >= 0, BeforeEnd = c1 < 0;
  return a1 - a0 <= 180 ? AfterStart && BeforeEnd : AfterStart || BeforeEnd;
}

TEST_F(Shapes, CentresOnTheArcsBoundary) {
  const struct {
    int rx, ry, a0, a1;
  } aArc[] = {{10, 10, 0, 90},  {12, 7, 90, 180},  {7, 12, 180, 270}, {9, 9, 270, 360},
              {11, 6, 45, 225}, {8, 13, -90, 135}, {10, 10, 0, 360},  {10, 4, 135, 405}};
  const int x0 = 40, y0 = 40;
  for (int Pen : {1, 2, 3, 4}) {
    for (const auto& a : aArc) {
      SCOPED_TRACE(testing::Message() << "pen " << Pen << " radii " << a.rx << "," << a.ry
                                      << " angles " << a.a0 << ".." << a.a1);
      PixelSet Want;
      for (int y = 0; y < 80; y++) {
        for (int x = 0; x < 80; x++) {
          if (InArc(x - x0, y - y0, a.rx, a.ry, a.a0, a.a1, Pen)) {
            Want.insert({x, y});
          }
        }
      }
      Reset();
      GUI_SetPenSize((U8)Pen);
      GUI_DrawArc(x0, y0, a.rx, a.ry, a.a0, a.a1);
      EXPECT_EQ(PixelsOf(GUI_WHITE), Want);
    }
  }
}

// Negative radii and rectangles turned inside out draw nothing.
TEST_F(Shapes, EmptyShapesDrawNothing) {
  const GUI_POINT aTwo[] = {{0, 0}, {5, 5}};
  GUI_DrawCircle(50, 50, -1);
  GUI_FillEllipse(50, 50, 10, -2);
  GUI_DrawRoundedRect(60, 10, 50, 40, 3);
  GUI_FillRoundedRect(10, 60, 40, 50, 3);
  GUI_FillRoundedRect(10, 10, 40, 50, -1);
  GUI_DrawRect(60, 10, 50, 40);
  GUI_DrawGradientV(10, 60, 40, 50, GUI_RED, GUI_BLUE);
  GUI_DrawArc(50, 50, -3, 4, 0, 90);
  GUI_FillPolygon(aTwo, 2, 0, 0);
  GUI_DrawPolygon(nullptr, 3, 0, 0);
  GUI_DrawArc(50, 50, 20, 20, 90, 10);
  EXPECT_TRUE(PixelsOf(GUI_WHITE).empty());
}

// Gradients against cairo's linear gradient from the first line's centre to the last one's:
// every pixel within what the display's 5-6-5 format and cairo's own rounding allow, the
// first and last lines exactly the end colours, and the colour restored afterwards.
TEST_F(Shapes, GradientsEqualCairo) {
  const int x0 = 40, y0 = 30, x1 = 69, y1 = 49; // 30 columns, 20 rows
  for (int Vertical : {1, 0}) {
    SCOPED_TRACE(Vertical ? "vertical" : "horizontal");
    Reset();
    GUI_SetColor(GUI_GREEN);
    const GUI_COLOR c0 = 0x00FF20u, c1 = 0x8000F0u; // 0x00BBGGRR
    if (Vertical) {
      GUI_DrawGradientV(x0, y0, x1, y1, c0, c1);
    } else {
      GUI_DrawGradientH(x0, y0, x1, y1, c0, c1);
    }
    EXPECT_EQ(GUI_GetColor(), GUI_GREEN);
    cairo_surface_t* pSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kXSize, kYSize);
    cairo_t* cr = cairo_create(pSurface);
    cairo_pattern_t* pGrad = Vertical ? cairo_pattern_create_linear(0, y0 + 0.5, 0, y1 + 0.5)
                                      : cairo_pattern_create_linear(x0 + 0.5, 0, x1 + 0.5, 0);
    auto Add = [&](double t, GUI_COLOR c) {
      cairo_pattern_add_color_stop_rgb(pGrad, t, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                       ((c >> 16) & 0xFF) / 255.0);
    };
    Add(0, c0);
    Add(1, c1);
    cairo_set_source(cr, pGrad);
    cairo_rectangle(cr, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    cairo_fill(cr);
    cairo_surface_flush(pSurface);
    const unsigned char* pData = cairo_image_surface_get_data(pSurface);
    int Stride = cairo_image_surface_get_stride(pSurface);
    int NumFar = 0;
    for (int y = y0 - 1; y <= y1 + 1; y++) {
      for (int x = x0 - 1; x <= x1 + 1; x++) {
        LCD_COLOR Got = HARNESS_GetPixel(x, y);
        if (x < x0 || x > x1 || y < y0 || y > y1) {
          NumFar += Got != GUI_BLACK;
          continue;
        }
        U32 Px = *(const U32*)(pData + y * Stride + 4 * x); // xRGB
        int aWant[3] = {(int)((Px >> 16) & 0xFF), (int)((Px >> 8) & 0xFF), (int)(Px & 0xFF)};
        int aGot[3] = {(int)(Got & 0xFF), (int)((Got >> 8) & 0xFF), (int)((Got >> 16) & 0xFF)};
        // The display keeps the top 5 or 6 bits of a channel, so it loses up to 7 or 3;
        // cairo rounds by one more.
        const int aMax[3] = {8, 4, 8};
        for (int k = 0; k < 3; k++) {
          if (abs(aGot[k] - aWant[k]) > aMax[k] && NumFar++ < 5) {
            ADD_FAILURE() << x << "," << y << " channel " << k << ": " << aGot[k] << " cairo "
                          << aWant[k];
          }
        }
      }
    }
    EXPECT_EQ(NumFar, 0);
    int xLast = Vertical ? x0 : x1, yLast = Vertical ? y1 : y0;
    EXPECT_EQ(HARNESS_GetIndex(x0, y0), LCD_Color2Index(c0));
    EXPECT_EQ(HARNESS_GetIndex(xLast, yLast), LCD_Color2Index(c1));
    cairo_pattern_destroy(pGrad);
    cairo_destroy(cr);
    cairo_surface_destroy(pSurface);
  }
}

} // namespace
