// The CPU load diagram with a full table: 100 tasks of 2000 samples each and the total
// curve, for a client area of a typical window size. The copy of the visible samples is
// what the window does under the task lock; the paint works on that copy without it.
#include "SETTINGS.h"
#include "ViewTaskLoad.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

static TARGET_SNAPSHOT _Snapshot;
static TASK_LOAD_HISTORY _aHistory[TASK_MAX_TASKS];

static void _FillTable() {
  uint32_t x = 0x12345678;
  _Snapshot.NumTasks = TASK_MAX_TASKS;
  for (int Slot = 0; Slot < TASK_MAX_TASKS; Slot++) {
    _Snapshot.Tasks[Slot].Id = 0x1000 + uint32_t(Slot);
    _Snapshot.Tasks[Slot].Prio = Slot;
    snprintf(_Snapshot.Tasks[Slot].Name, TASK_NAME_SIZE, "Task%d", Slot);
    for (int i = 0; i < TASK_NUM_SAMPLES; i++) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      _aHistory[Slot].Samples[i] = int32_t(x % 200);
    }
    _aHistory[Slot].NumSamples = TASK_NUM_SAMPLES;
  }
}

static void _SetUp() {
  SETTINGS_InitDefaults(&Settings);
  Settings.cpuShowTotal = 1;
  Settings.cpuIgnoreLowestPrio = 1;
}

static void BM_CollectFullTable(benchmark::State& State) {
  _SetUp();
  int NumVisible = ViewTaskLoad_NumVisible(int(State.range(0)));
  for (auto _ : State) {
    QList<TASKLOAD_CURVE> aCurve = ViewTaskLoad_Collect(_Snapshot, _aHistory, NumVisible);
    benchmark::DoNotOptimize(aCurve.constData());
  }
}

static void BM_PaintFullTable(benchmark::State& State) {
  _SetUp();
  QImage Image(int(State.range(0)), int(State.range(1)), QImage::Format_RGB32);
  QList<TASKLOAD_CURVE> aCurve =
      ViewTaskLoad_Collect(_Snapshot, _aHistory, ViewTaskLoad_NumVisible(Image.width()));
  for (auto _ : State) {
    ViewTaskLoad_Paint(&Image, aCurve);
    benchmark::DoNotOptimize(Image.constBits());
  }
}

#define _WINDOW_SIZES(b)                                                                           \
  b->Args({410, 200})                                                                              \
      ->Args({1200, 600})                                                                          \
      ->Unit(benchmark::kMicrosecond)                                                              \
      ->Repetitions(15)                                                                            \
      ->ReportAggregatesOnly(true)
_WINDOW_SIZES(BENCHMARK(BM_CollectFullTable));
_WINDOW_SIZES(BENCHMARK(BM_PaintFullTable));

int main(int argc, char** argv) {
  QGuiApplication App(argc, argv);
  _FillTable();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
