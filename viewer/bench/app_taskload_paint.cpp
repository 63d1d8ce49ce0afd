// One paint of the CPU load diagram with a full table: 100 tasks of 2000 samples each and
// the total curve, into a client area of a typical window size.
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

static void BM_PaintFullTable(benchmark::State& State) {
  SETTINGS_InitDefaults(&Settings);
  Settings.cpuShowTotal = 1;
  Settings.cpuIgnoreLowestPrio = 1;
  QImage Image(int(State.range(0)), int(State.range(1)), QImage::Format_RGB32);
  for (auto _ : State) {
    ViewTaskLoad_Paint(&Image, {&_Snapshot, _aHistory});
    benchmark::DoNotOptimize(Image.constBits());
  }
}
BENCHMARK(BM_PaintFullTable)
    ->Args({410, 200})
    ->Args({1200, 600})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  QGuiApplication App(argc, argv);
  _FillTable();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
