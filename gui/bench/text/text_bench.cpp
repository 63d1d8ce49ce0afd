// 1000 characters of text, white on black into the 320 x 240 frame buffer, for callgrind:
// the default font and a 4-bpp antialiased one (DejaVu Sans at 11 px, 14 rows high, made
// by the font converter), each opaque and transparent. Lines as wide as fit, one after the
// other from the top, again from the top when the display is full, laid out beforehand.
// text_bench.sh counts the instructions of the second run of a scene alone
// (BENCH_Measure.h).
//
//   bench_text SCENE    SCENE: one of the names in _aScene

#include <stdio.h>
#include <string.h>

#include "BENCH_Measure.h"
#include "GUI.h"
#include "GUI_FontBench11_AA4.h"

namespace {

constexpr int kNumChars = 1000;
constexpr int kXSize = 320;
constexpr int kYSize = 240;
constexpr int kMaxLine = 80; // characters of one line, its end included

const char acText[] = "The quick brown fox jumps over the lazy dog. Pack my box with five dozen "
                      "liquor jugs! 0123456789 (x + y) * z = 42; ";

struct Line {
  char acText[kMaxLine];
  int y;
};

Line _aLine[kNumChars];
int _NumLines;

// Laid out in the current font before anything is counted: only the drawing is measured.
void MakeLines() {
  int NumDrawn = 0, Pos = 0, y = 0;
  const int TextLen = (int)strlen(acText);
  while (NumDrawn < kNumChars) {
    Line* pLine = &_aLine[_NumLines++];
    int n = 0, Width = 0;
    while (NumDrawn + n < kNumChars && n < kMaxLine - 1) {
      char c = acText[(Pos + n) % TextLen];
      int w = GUI_GetCharDistX((U16)(unsigned char)c);
      if (Width + w > kXSize) {
        break;
      }
      pLine->acText[n++] = c;
      Width += w;
    }
    pLine->acText[n] = 0;
    if (y + GUI_GetFontDistY() > kYSize) {
      y = 0;
    }
    pLine->y = y;
    y += GUI_GetFontDistY();
    Pos += n;
    NumDrawn += n;
  }
}

void DrawText() {
  for (int i = 0; i < _NumLines; i++) {
    GUI_DispStringAt(_aLine[i].acText, 0, _aLine[i].y);
  }
}

struct Scene {
  const char* pName;
  const GUI_FONT* pFont;
  int TextMode;
};

const Scene _aScene[] = {
    {"font6x8-opaque", &GUI_Font6x8, GUI_TM_NORMAL},
    {"font6x8-trans", &GUI_Font6x8, GUI_TM_TRANS},
    {"aa4-opaque", &GUI_FontBench11_AA4, GUI_TM_NORMAL},
    {"aa4-trans", &GUI_FontBench11_AA4, GUI_TM_TRANS},
};

} // namespace

int main(int argc, char** argv) {
  const Scene* pScene = BENCH_Start(_aScene, argc, argv);
  if (!pScene) {
    return 2;
  }
  GUI_SetColor(GUI_WHITE);
  GUI_SetFont(pScene->pFont);
  GUI_SetTextMode(pScene->TextMode);
  MakeLines();
  BENCH_Run(DrawText);
  printf("%s: %d characters, font %d pixels high\n", pScene->pName, kNumChars,
         pScene->pFont->YSize);
  return 0;
}
