// Antialiased lines and filled circles, black on white into the 320 x 240 frame buffer,
// for callgrind: aa_bench.sh counts the instructions of the second run of a scene alone
// (BENCH_Measure.h). Positions come from xorshift32 with the seed 0x12345678. The 4-bpp
// text is measured by the text bench.
//
//   bench_aa SCENE     SCENE: lines1 lines3 circles

#include <stdio.h>

#include "BENCH_Measure.h"
#include "GUI.h"

namespace {

constexpr int kNumLines = 100;
constexpr int kNumCircles = 50;
constexpr int kCircleRadius = 20;
constexpr int kXSize = 320;
constexpr int kYSize = 240;

void Lines() {
  for (int i = 0; i < kNumLines; i++) {
    int x0 = (int)(BENCH_Next() % kXSize), y0 = (int)(BENCH_Next() % kYSize);
    int x1 = (int)(BENCH_Next() % kXSize), y1 = (int)(BENCH_Next() % kYSize);
    GUI_AA_DrawLine(x0, y0, x1, y1);
  }
}

void Circles() {
  for (int i = 0; i < kNumCircles; i++) {
    int x = 20 + (int)(BENCH_Next() % 280);
    int y = 20 + (int)(BENCH_Next() % 200);
    GUI_AA_FillCircle(x, y, kCircleRadius);
  }
}

struct Scene {
  const char* pName;
  void (*pfDraw)(void);
  int PenSize;
};

const Scene _aScene[] = {
    {"lines1", Lines, 1},
    {"lines3", Lines, 3},
    {"circles", Circles, 1},
};

} // namespace

int main(int argc, char** argv) {
  const Scene* pScene = BENCH_Start(_aScene, argc, argv);
  if (!pScene) {
    return 2;
  }
  GUI_SetBkColor(GUI_WHITE);
  GUI_Clear();
  GUI_SetColor(GUI_BLACK);
  GUI_SetPenSize((U8)pScene->PenSize);
  BENCH_Run(pScene->pfDraw);
  return 0;
}
