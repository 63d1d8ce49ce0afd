// Cost of the display's colour conversion per pixel and of one pass of the software timers
// over 100 due timers.

#include "GUI_Protected.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int NUM_TIMERS = 100;

void BM_Color2Index_M565(benchmark::State& state) {
  LCD_COLOR Color = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LCD_Color2Index_M565(Color));
    // The step is odd, so Color runs through all 2^24 values before one repeats, and the
    // conversion is not measured on a single constant input.
    Color = (Color + 0x010305u) & 0xFFFFFFu;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Color2Index_M565);

void BM_Index2Color_M565(benchmark::State& state) {
  int Index = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LCD_Index2Color_M565(Index));
    Index = (Index + 0x0123) & 0xFFFF;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Index2Color_M565);

int _NumCalls;

void _cbCount(GUI_TIMER_MESSAGE* pTM) {
  benchmark::DoNotOptimize(pTM->Context);
  _NumCalls++;
}

// Only GUI_TIMER_Exec is timed; re-arming the 100 timers between passes is not.
void BM_TIMER_Exec_100Due(benchmark::State& state) {
  GUI_TIMER_HANDLE ahTimer[NUM_TIMERS];
  for (int i = 0; i < NUM_TIMERS; i++) {
    ahTimer[i] = GUI_TIMER_Create(_cbCount, 0, static_cast<U32>(i), 0);
    if (ahTimer[i] == 0) {
      state.SkipWithError("memory pool too small for the timers");
      return;
    }
  }
  for (auto _ : state) {
    for (int i = 0; i < NUM_TIMERS; i++) {
      // Timer 0 is set one tick before the current time and timer 99 a hundred ticks before it, so
      // all are overdue, each by a different amount.
      GUI_TIMER_SetDelay(ahTimer[i], GUI_GetTime() - 1 - i);
    }
    _NumCalls = 0;
    auto t0 = std::chrono::steady_clock::now();
    GUI_TIMER_Exec();
    auto t1 = std::chrono::steady_clock::now();
    // A pass that ran fewer callbacks would report too short a time. The break still leads to the
    // deletions below, so the timers are given back.
    if (_NumCalls != NUM_TIMERS) {
      state.SkipWithError("not every timer ran");
      break;
    }
    // UseManualTime makes this the only time that counts, which keeps the re-arming loop out of
    // the result.
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  for (int i = 0; i < NUM_TIMERS; i++) {
    GUI_TIMER_Delete(ahTimer[i]);
  }
  // Counted per timer, not per pass: 10 iterations give 1000 items.
  state.SetItemsProcessed(state.iterations() * NUM_TIMERS);
}
BENCHMARK(BM_TIMER_Exec_100Due)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
  GUI_Init();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
