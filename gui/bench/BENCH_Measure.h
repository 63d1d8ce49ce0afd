// The benches' counted run: a scene is drawn once to warm up (the first use of a path, the
// mixes and tables made on demand), the picture cleared, and the scene drawn again inside
// BENCH_Measured, the only function whose instructions the callgrind scripts count
// (--toggle-collect=BENCH_Measured). The number source restarts for both runs, so they
// draw the same. A bench picks its scene at run time, so that the compiler cannot make a
// copy of BENCH_Measured for one scene under another name.
#pragma once

#include <stddef.h>
#include <stdio.h>
#include <string.h>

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

// As BENCH_Run for scenes of windows, which repaint themselves: nothing is cleared between
// the runs, so what the windows hold carries over as it does on a screen.
static inline void BENCH_RunWindows(void (*pfScene)(void)) {
  BENCH_Seed();
  pfScene();
  BENCH_Seed();
  BENCH_Measured(pfScene);
}

// The scene of a bench's table (records with a pName) that the first argument names, the
// library started for it; nullptr, the usage told, when there is none.
template <typename SCENE, size_t N>
const SCENE* BENCH_Start(const SCENE (&aScene)[N], int argc, char** argv) {
  for (const SCENE& s : aScene) {
    if (argc > 1 && strcmp(argv[1], s.pName) == 0) {
      return GUI_Init() == 0 ? &s : nullptr;
    }
  }
  fprintf(stderr, "usage: %s SCENE\n", argv[0]);
  return nullptr;
}
