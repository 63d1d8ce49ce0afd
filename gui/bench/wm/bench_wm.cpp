// Repainting, for callgrind: twelve overlapping windows (four with a child) that fill
// themselves on WM_PAINT, changed and repainted 100 times a scene. Each scene runs once to
// warm up, then once inside BENCH_Measured, the only function whose instructions
// wm_bench.sh counts (--toggle-collect). Positions come from xorshift32 with the seed
// 0x12345678, restarted for every run.
//
//   bench_wm SCENE    SCENE: one of the names in _aScene

#include <stdio.h>

#include "BENCH_Measure.h"
#include "WM.h"

namespace {

constexpr int kNumSteps = 100;
constexpr int kNumWindows = 12;
constexpr int kInvalidSize = 16;

WM_HWIN _ahWin[kNumWindows];

void _cbFill(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId == WM_PAINT) {
    GUI_SetBkColor(0x102030u * (U32)(pMsg->hWin & 7));
    GUI_Clear();
  }
}

void _CreateWindows() {
  for (int i = 0; i < kNumWindows; i++) {
    _ahWin[i] = WM_CreateWindow(10 + 20 * i, 10 + 12 * i, 100, 80, WM_CF_SHOW, _cbFill, 0);
    if (i % 3 == 0) {
      WM_CreateWindowAsChild(10, 10, 40, 30, _ahWin[i], WM_CF_SHOW, _cbFill, 0);
    }
  }
  WM_SetDesktopColor(GUI_BLACK);
  WM_Exec();
}

// Nothing is invalid: the cost of looking.
void Idle() {
  for (int i = 0; i < kNumSteps; i++) {
    WM_Exec();
  }
}

// A window in the middle of the stack wanders over the others.
void Move() {
  for (int i = 0; i < kNumSteps; i++) {
    WM_MoveWindow(_ahWin[kNumWindows / 2], (int)(BENCH_Next() % 21) - 10,
                  (int)(BENCH_Next() % 15) - 7);
    WM_Exec();
  }
}

// A small area of the lowest window, mostly covered by the others.
void Invalidate() {
  for (int i = 0; i < kNumSteps; i++) {
    int x = (int)(BENCH_Next() % (100 - kInvalidSize));
    int y = (int)(BENCH_Next() % (80 - kInvalidSize));
    GUI_RECT r = {(I16)x, (I16)y, (I16)(x + kInvalidSize - 1), (I16)(y + kInvalidSize - 1)};
    WM_InvalidateRect(_ahWin[0], &r);
    WM_Exec();
  }
}

// The topmost window hidden and shown again.
void HideShow() {
  for (int i = 0; i < kNumSteps; i++) {
    if (i % 2) {
      WM_ShowWindow(_ahWin[kNumWindows - 1]);
    } else {
      WM_HideWindow(_ahWin[kNumWindows - 1]);
    }
    WM_Exec();
  }
}

struct Scene {
  const char* pName;
  void (*pfRun)(void);
};

const Scene _aScene[] = {
    {"idle", Idle},
    {"move", Move},
    {"invalidate", Invalidate},
    {"hideshow", HideShow},
};

} // namespace

int main(int argc, char** argv) {
  const Scene* pScene = BENCH_Start(_aScene, argc, argv);
  if (!pScene) {
    return 2;
  }
  _CreateWindows();
  BENCH_RunWindows(pScene->pfRun);
  printf("%s: %d steps\n", pScene->pName, kNumSteps);
  return 0;
}
