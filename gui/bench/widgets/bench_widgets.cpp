// The widgets, for callgrind: each scene is 100 steps of input or new values, each step
// followed by the WM_Exec that repaints what it changed. Each scene runs once to warm up,
// then once inside BENCH_Measured, the only function whose instructions widgets_bench.sh
// counts (--toggle-collect).
//
//   bench_widgets SCENE    SCENE: one of the names in _aScene

#include <stdio.h>

#include "BENCH_Measure.h"
#include "BUTTON.h"
#include "CHECKBOX.h"
#include "Fonts/GUI_FontDejaVuSans13.h"
#include "GRAPH.h"
#include "PROGBAR.h"
#include "SLIDER.h"

namespace {

constexpr int kNumSteps = 100;
constexpr int kNumSeries = 3;
constexpr int kNumPoints = 60;

WM_HWIN _hButton, _hCheckbox, _hSlider, _hProgbar, _hGraph;

void _Touch(int x, int y, int Pressed) {
  GUI_PID_STATE State = {x, y, static_cast<U8>(Pressed)};
  GUI_PID_StoreState(&State);
  WM_HandlePID();
  WM_Exec();
}

void _CreateWidgets() {
  WIDGET_SetDefaultFont(&GUI_FontDejaVuSans13);
  _hButton = BUTTON_CreateAsChild(10, 10, 100, 28, 0, 0, WM_CF_SHOW, "Press me");
  _hCheckbox = CHECKBOX_CreateAsChild(130, 14, 120, 20, 0, 0, WM_CF_SHOW, "Option");
  _hSlider = SLIDER_CreateAsChild(10, 50, 210, 24, 0, 0, WM_CF_SHOW);
  _hProgbar = PROGBAR_CreateAsChild(230, 50, 80, 24, 0, 0, WM_CF_SHOW);
  _hGraph = GRAPH_CreateAsChild(10, 90, 300, 140, 0, 0, WM_CF_SHOW, kNumSeries, kNumPoints);
  GRAPH_SetRange(_hGraph, 0, kNumPoints);
  WM_SetDesktopColor(GUI_BLACK);
  WM_Exec();
}

// Press and release, 50 clicks: every step repaints the button, its text included.
void Button() {
  for (int i = 0; i < kNumSteps; i++) {
    _Touch(60, 24, i % 2 == 0);
  }
}

// 50 clicks, each release toggling the mark.
void Checkbox() {
  for (int i = 0; i < kNumSteps; i++) {
    _Touch(137, 24, i % 2 == 0);
  }
}

// One long drag to and fro across the track, the knob following.
void Slider() {
  _Touch(15, 62, 1);
  for (int i = 0; i < kNumSteps - 2; i++) {
    int Phase = i % 50;
    _Touch(15 + 4 * (Phase < 25 ? Phase : 50 - Phase), 62, 1);
  }
  _Touch(15, 62, 0);
}

// A new value each step, its percentage drawn again.
void Progbar() {
  for (int i = 0; i < kNumSteps; i++) {
    PROGBAR_SetValue(_hProgbar, i);
    WM_Exec();
  }
}

// A new point each step: the whole graph, every series, drawn again.
void Graph() {
  for (int i = 0; i < kNumSteps; i++) {
    I16 aValue[kNumSeries] = {static_cast<I16>(i % kNumPoints),
                              static_cast<I16>((i * 7) % kNumPoints),
                              static_cast<I16>(kNumPoints - i % kNumPoints)};
    GRAPH_AddValues(_hGraph, aValue);
    WM_Exec();
  }
}

struct Scene {
  const char* pName;
  void (*pfRun)(void);
};

const Scene _aScene[] = {
    {"button", Button},   {"checkbox", Checkbox}, {"slider", Slider},
    {"progbar", Progbar}, {"graph", Graph},
};

} // namespace

int main(int argc, char** argv) {
  const Scene* pScene = BENCH_Start(_aScene, argc, argv);
  if (!pScene) {
    return 2;
  }
  _CreateWidgets();
  BENCH_RunWindows(pScene->pfRun);
  printf("%s: %d steps\n", pScene->pName, kNumSteps);
  return 0;
}
