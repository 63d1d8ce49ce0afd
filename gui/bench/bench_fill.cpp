// Full-screen clears and fills against memset of the same bytes, for callgrind: each
// measured case is a function of its own, and the script counts the instructions spent in
// it (--toggle-collect), so start-up, the loop around it and a first run of the case that
// warms up do not count.
//
//   bench_fill CASE [REPEATS]    CASE: clear-black clear-blue fillrect memset

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Driver/LCD_FrameBuffer.h"
#include "GUI.h"

extern "C" {

// Black has two equal bytes per pixel, dark blue two different ones: the two ways a span
// can be filled.
__attribute__((noinline)) void BENCH_ClearBlack(int Repeats) {
  for (int i = 0; i < Repeats; i++) {
    GUI_Clear();
  }
}

__attribute__((noinline)) void BENCH_ClearBlue(int Repeats) {
  for (int i = 0; i < Repeats; i++) {
    GUI_Clear();
  }
}

__attribute__((noinline)) void BENCH_FillRect(int Repeats) {
  for (int i = 0; i < Repeats; i++) {
    GUI_FillRect(0, 0, LCD_FB_XSIZE - 1, LCD_FB_YSIZE - 1);
  }
}

__attribute__((noinline)) void BENCH_Memset(int Repeats) {
  for (int i = 0; i < Repeats; i++) {
    memset(LCD_FrameBuffer.aPixel, i & 0xFF, sizeof(LCD_FrameBuffer.aPixel));
    __asm__ volatile("" ::: "memory"); // keeps every memset
  }
}
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s clear-black|clear-blue|fillrect|memset [REPEATS]\n", argv[0]);
    return 2;
  }
  int Repeats = argc > 2 ? atoi(argv[2]) : 100;
  if (GUI_Init() != 0) {
    return 1;
  }
  if (strcmp(argv[1], "clear-black") == 0) {
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    BENCH_ClearBlack(Repeats);
  } else if (strcmp(argv[1], "clear-blue") == 0) {
    GUI_SetBkColor(GUI_DARKBLUE);
    GUI_Clear();
    BENCH_ClearBlue(Repeats);
  } else if (strcmp(argv[1], "fillrect") == 0) {
    GUI_SetColor(GUI_DARKGREEN);
    GUI_FillRect(0, 0, LCD_FB_XSIZE - 1, LCD_FB_YSIZE - 1);
    BENCH_FillRect(Repeats);
  } else if (strcmp(argv[1], "memset") == 0) {
    memset(LCD_FrameBuffer.aPixel, 0, sizeof(LCD_FrameBuffer.aPixel));
    BENCH_Memset(Repeats);
  } else {
    return 2;
  }
  printf("%d pixels x %d\n", LCD_FB_NUM_PIXELS, Repeats);
  return 0;
}
