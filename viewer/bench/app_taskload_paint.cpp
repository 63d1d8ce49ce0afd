// The CPU load diagram with a full table: 100 tasks of 2000 samples each and the total
// curve, 30 s of cycles of 250 ms shown, for a client area of a typical window size. The copy of
// the visible samples is what the window does under the task lock; the paint works on that copy
// without it.
#include "SETTINGS.h"
#include "ViewTaskLoad.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

static TARGET_SNAPSHOT _Snapshot;
static TASK_LOAD_HISTORY _aHistory[TASK_MAX_TASKS];
static TASK_CYCLE_TIMES _CycleTimes;
static const TASKLOAD_SPAN _Span = {TASKLOAD_DEFAULT_SPAN_MS * 10, TASKLOAD_DEFAULT_SPAN_MS};
#define _CYCLE_MS 250 // a cycle of 100 tasks at 115200 baud, roughly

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
  for (int i = 0; i < TASK_NUM_SAMPLES; i++) {
    _CycleTimes.aTimeMs[i] = uint32_t(_Span.RightMs - _CYCLE_MS * i);
  }
  _CycleTimes.NumTimes = TASK_NUM_SAMPLES;
}

static void _SetUp() {
  SETTINGS_InitDefaults(&Settings);
  Settings.cpuShowTotal = 1;
  Settings.cpuIgnoreLowestPrio = 1;
}

static void BM_CollectFullTable(benchmark::State& State) {
  _SetUp();
  for (auto _ : State) {
    TASKLOAD_DATA Data = ViewTaskLoad_Collect(_Snapshot, _aHistory, _CycleTimes, _Span.SpanMs);
    benchmark::DoNotOptimize(Data.aCurve.constData());
  }
}

static void BM_PaintFullTable(benchmark::State& State) {
  _SetUp();
  QImage Image(int(State.range(0)), int(State.range(1)), QImage::Format_RGB32);
  TASKLOAD_DATA Data = ViewTaskLoad_Collect(_Snapshot, _aHistory, _CycleTimes, _Span.SpanMs);
  for (auto _ : State) {
    ViewTaskLoad_Paint(&Image, Data, _Span);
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
