// xorshift32 for the benches' positions and sizes: the same numbers on every host and in
// every run, so that two counts of a scene draw the same shapes. A bench restarts it with
// BENCH_Seed before each scene it counts.
#pragma once

#define BENCH_SEED 0x12345678u

static unsigned BENCH_State;

static inline void BENCH_Seed(void) {
  BENCH_State = BENCH_SEED;
}

static inline unsigned BENCH_Next(void) {
  unsigned x = BENCH_State;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  BENCH_State = x;
  return x;
}
