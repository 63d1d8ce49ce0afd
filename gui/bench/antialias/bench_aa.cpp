// Antialiased lines, filled circles and 4-bpp text, black on white into the 320 x 240
// frame buffer, for callgrind: each scene is a function of its own, and aa_bench.sh
// counts the instructions spent in it (--toggle-collect), so start-up does not count.
// Positions come from xorshift32 with the seed 0x12345678, restarted for every scene.
//
//   bench_aa SCENE     SCENE: lines1 lines3 circles text

#include <stdio.h>
#include <string.h>

#include "BENCH_Random.h"
#include "GUI.h"
#include "GUI_FontBench11_AA4.h"

namespace {

constexpr int kNumLines = 100;
constexpr int kNumCircles = 50;
constexpr int kCircleRadius = 20;
constexpr int kNumChars = 1000;
constexpr int kXSize = 320;
constexpr int kYSize = 240;

const char acText[] = "The quick brown fox jumps over the lazy dog. Pack my box with five dozen "
                      "liquor jugs! 0123456789 (x + y) * z = 42; ";

} // namespace

extern "C" {

__attribute__((noinline)) void BENCH_Lines(void) {
  for (int i = 0; i < kNumLines; i++) {
    int x0 = (int)(BENCH_Next() % kXSize), y0 = (int)(BENCH_Next() % kYSize);
    int x1 = (int)(BENCH_Next() % kXSize), y1 = (int)(BENCH_Next() % kYSize);
    GUI_AA_DrawLine(x0, y0, x1, y1);
  }
}

__attribute__((noinline)) void BENCH_Circles(void) {
  for (int i = 0; i < kNumCircles; i++) {
    int x = 20 + (int)(BENCH_Next() % 280);
    int y = 20 + (int)(BENCH_Next() % 200);
    GUI_AA_FillCircle(x, y, kCircleRadius);
  }
}

// Lines of text as wide as fit, one after the other from the top, again from the top when
// the display is full.
__attribute__((noinline)) int BENCH_Text(void) {
  int NumDrawn = 0, Pos = 0, y = 0;
  const int TextLen = (int)strlen(acText);
  char acLine[80];
  while (NumDrawn < kNumChars) {
    int n = 0, Width = 0;
    while (NumDrawn + n < kNumChars && n < (int)sizeof(acLine) - 1) {
      char c = acText[(Pos + n) % TextLen];
      int w = GUI_GetCharDistX((U16)(unsigned char)c);
      if (Width + w > kXSize) {
        break;
      }
      acLine[n++] = c;
      Width += w;
    }
    acLine[n] = 0;
    if (y + GUI_GetFontDistY() > kYSize) {
      y = 0;
    }
    GUI_DispStringAt(acLine, 0, y);
    y += GUI_GetFontDistY();
    Pos += n;
    NumDrawn += n;
  }
  return NumDrawn;
}
}

int main(int argc, char** argv) {
  if (argc < 2 || GUI_Init() != 0) {
    fprintf(stderr, "usage: %s lines1|lines3|circles|text\n", argv[0]);
    return 2;
  }
  GUI_SetBkColor(GUI_WHITE);
  GUI_Clear();
  GUI_SetColor(GUI_BLACK);
  BENCH_Seed();
  if (strcmp(argv[1], "lines1") == 0 || strcmp(argv[1], "lines3") == 0) {
    GUI_SetPenSize(argv[1][5] == '3' ? 3 : 1);
    BENCH_Lines();
  } else if (strcmp(argv[1], "circles") == 0) {
    BENCH_Circles();
  } else if (strcmp(argv[1], "text") == 0) {
    GUI_SetFont(&GUI_FontBench11_AA4);
    printf("%d characters, font %d pixels high\n", BENCH_Text(), GUI_FontBench11_AA4.YSize);
  } else {
    return 2;
  }
  return 0;
}
