// The plain shapes, white on black into the 320 x 240 frame buffer, for callgrind:
// shapes_bench.sh counts the instructions of the second run of a scene alone
// (BENCH_Measure.h). Positions and sizes come from xorshift32 with the seed 0x12345678.
//
//   bench_shapes SCENE    SCENE: one of the names in _aScene

#include <stdio.h>

#include "BENCH_Measure.h"
#include "GUI.h"

namespace {

constexpr int kNumShapes = 100;
constexpr int kXSize = 320;
constexpr int kYSize = 240;
constexpr int kMaxRadius = 40;

int X() {
  return (int)(BENCH_Next() % kXSize);
}

int Y() {
  return (int)(BENCH_Next() % kYSize);
}

// Gives 1 to 40, never 0, so a corner at x - R() lies left of one at x + R() and no rectangle
// comes out reversed.
int R() {
  return 1 + (int)(BENCH_Next() % kMaxRadius);
}

void Lines() {
  for (int i = 0; i < kNumShapes; i++) {
    int x0 = X(), y0 = Y();
    GUI_DrawLine(x0, y0, X(), Y());
  }
}

void HLines() {
  for (int i = 0; i < kNumShapes; i++) {
    int y = Y(), x0 = X();
    GUI_DrawHLine(y, x0, X());
  }
}

void VLines() {
  for (int i = 0; i < kNumShapes; i++) {
    int x = X(), y0 = Y();
    GUI_DrawVLine(x, y0, Y());
  }
}

void Rects() {
  for (int i = 0; i < kNumShapes; i++) {
    int x = X(), y = Y();
    // Each side takes its own R(), so (x, y) is rarely the middle. Corners reach from -40 to 359
    // across and from -40 to 279 down, so some shapes lie partly outside the display and clipping
    // is part of the cost.
    GUI_DrawRect(x - R(), y - R(), x + R(), y + R());
  }
}

void FilledRects() {
  for (int i = 0; i < kNumShapes; i++) {
    int x = X(), y = Y();
    GUI_FillRect(x - R(), y - R(), x + R(), y + R());
  }
}

void RoundedRects() {
  for (int i = 0; i < kNumShapes; i++) {
    int x = X(), y = Y();
    // With both radii at 1 the corners are only 2 apart, less than the corner radius of 8, so
    // rectangles too small for full corners are in the mix.
    GUI_DrawRoundedRect(x - R(), y - R(), x + R(), y + R(), 8);
  }
}

void FilledRoundedRects() {
  for (int i = 0; i < kNumShapes; i++) {
    int x = X(), y = Y();
    GUI_FillRoundedRect(x - R(), y - R(), x + R(), y + R(), 8);
  }
}

void Circles() {
  for (int i = 0; i < kNumShapes; i++) {
    int x = X(), y = Y();
    GUI_DrawCircle(x, y, R());
  }
}

void FilledCircles() {
  for (int i = 0; i < kNumShapes; i++) {
    int x = X(), y = Y();
    GUI_FillCircle(x, y, R());
  }
}

void Ellipses() {
  for (int i = 0; i < kNumShapes; i++) {
    int x = X(), y = Y(), rx = R();
    GUI_DrawEllipse(x, y, rx, R());
  }
}

void FilledEllipses() {
  for (int i = 0; i < kNumShapes; i++) {
    int x = X(), y = Y(), rx = R();
    GUI_FillEllipse(x, y, rx, R());
  }
}

// The points span 0 to 92 across and 0 to 45 down. Polygons and FilledPolygons subtract about half
// of that, 45 and 22, to centre the arrow on the random point; change those offsets and the count
// of 7 along with the points.
const GUI_POINT _aArrow[] = {{0, 20}, {40, 0}, {33, 15}, {90, 13}, {92, 31}, {35, 27}, {41, 45}};

void Polygons() {
  for (int i = 0; i < kNumShapes; i++) {
    int x = X(), y = Y();
    GUI_DrawPolygon(_aArrow, 7, x - 45, y - 22);
  }
}

void FilledPolygons() {
  for (int i = 0; i < kNumShapes; i++) {
    int x = X(), y = Y();
    GUI_FillPolygon(_aArrow, 7, x - 45, y - 22);
  }
}

void Arcs() {
  for (int i = 0; i < kNumShapes; i++) {
    int x = X(), y = Y(), r = R();
    int a0 = (int)(BENCH_Next() % 360);
    // The arc spans 90 to 269 degrees. Its end is not wrapped at 360: a start of 359 can give an
    // end of 628.
    GUI_DrawArc(x, y, r, r, a0, a0 + 90 + (int)(BENCH_Next() % 180));
  }
}

void EllipticArcs() {
  for (int i = 0; i < kNumShapes; i++) {
    int x = X(), y = Y(), rx = R(), ry = R();
    int a0 = (int)(BENCH_Next() % 360);
    GUI_DrawArc(x, y, rx, ry, a0, a0 + 90 + (int)(BENCH_Next() % 180));
  }
}

void Gradients() {
  for (int i = 0; i < kNumShapes; i++) {
    int x = X(), y = Y();
    // Each turn draws two gradients around the same point, 200 in the whole scene, and the second
    // takes new radii, so it covers the first only in part.
    GUI_DrawGradientV(x - R(), y - R(), x + R(), y + R(), GUI_BLUE, GUI_YELLOW);
    GUI_DrawGradientH(x - R(), y - R(), x + R(), y + R(), GUI_RED, GUI_GREEN);
  }
}

struct Scene {
  const char* pName;
  void (*pfDraw)(void);
  int PenSize;
  // The defaults let a row stop after the pen size. Rows are filled in member order, so one that
  // sets PenShape must give DrawMode too, as lines3square does.
  int DrawMode = GUI_DM_NORMAL;
  int PenShape = GUI_PS_ROUND;
};

// Rows that share a function differ only in pen and draw mode. BENCH_Run restarts the number
// source, so lines1 and lines3 get the same end points and their counts compare the pens alone.
const Scene _aScene[] = {
    {"lines1", Lines, 1},
    {"lines3", Lines, 3},
    {"lines3square", Lines, 3, GUI_DM_NORMAL, GUI_PS_SQUARE},
    {"hlines", HLines, 1},
    {"vlines", VLines, 1},
    {"rects", Rects, 1},
    {"fillrects", FilledRects, 1},
    {"roundedrects", RoundedRects, 1},
    {"fillroundedrects", FilledRoundedRects, 1},
    {"circles", Circles, 1},
    {"fillcircles", FilledCircles, 1},
    {"ellipses", Ellipses, 1},
    {"fillellipses", FilledEllipses, 1},
    {"polygons1", Polygons, 1},
    {"polygons3", Polygons, 3},
    {"polygons3xor", Polygons, 3, GUI_DM_XOR},
    {"polygons3flat", Polygons, 3, GUI_DM_NORMAL, GUI_PS_FLAT},
    {"fillpolygons", FilledPolygons, 1},
    {"arcs1", Arcs, 1},
    {"arcs3", Arcs, 3},
    {"ellipticarcs3", EllipticArcs, 3},
    {"gradients", Gradients, 1},
};

} // namespace

int main(int argc, char** argv) {
  const Scene* pScene = BENCH_Start(_aScene, argc, argv);
  // Reached for a missing or unknown scene name, and also when GUI_Init fails, in which case no
  // usage is printed.
  if (!pScene) {
    return 2;
  }
  GUI_SetColor(GUI_WHITE);
  GUI_SetPenSize((U8)pScene->PenSize);
  GUI_SetPenShape((U8)pScene->PenShape);
  GUI_SetDrawMode((GUI_DRAWMODE)pScene->DrawMode);
  BENCH_Run(pScene->pfDraw);
  printf("%s: %d shapes\n", pScene->pName, kNumShapes);
  return 0;
}
