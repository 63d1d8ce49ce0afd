// The benches' counted run: a scene is drawn once to warm up (the first use of a path, the
// mixes and tables made on demand), the picture cleared, and the scene drawn again inside
// BENCH_Measured, the only function whose instructions the callgrind scripts count
// (--toggle-collect=BENCH_Measured). The number source restarts for both runs, so they
// draw the same. A bench picks its scene at run time, so that the compiler cannot make a
// copy of BENCH_Measured for one scene under another name.
#pragma once

#include "BENCH_Random.h"
#include "GUI.h"

extern "C" __attribute__((noinline)) inline void BENCH_Measured(void (*pfScene)(void)) {
  pfScene();
}

static inline void BENCH_Run(void (*pfScene)(void)) {
  BENCH_Seed();
  pfScene();
  GUI_Clear();
  BENCH_Seed();
  BENCH_Measured(pfScene);
}
