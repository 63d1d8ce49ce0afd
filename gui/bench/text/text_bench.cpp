// 1000 characters of the default font drawn opaque and transparent: 25 lines of 40
// characters. Run under callgrind (text_bench.sh), which counts the instructions of each
// drawing function alone; the program itself measures nothing.

#include "GUI_Private.h"

#include <stdio.h>

/*********************************************************************
 *       Defines
 */
#define NUM_LINES 25
#define NUM_COLUMNS 40
#define NUM_CHARS (NUM_LINES * NUM_COLUMNS)

/*********************************************************************
 *       Static data
 */
static char _aacLine[NUM_LINES][NUM_COLUMNS + 1];

/*********************************************************************
 *       Static functions
 */
static void _MakeText(void) {
  int c = ' ';
  for (int y = 0; y < NUM_LINES; ++y) {
    for (int x = 0; x < NUM_COLUMNS; ++x) {
      _aacLine[y][x] = (char)c;
      c = c == '~' ? ' ' : c + 1;
    }
    _aacLine[y][NUM_COLUMNS] = 0;
  }
}

static void _DrawText(void) {
  for (int y = 0; y < NUM_LINES; ++y) {
    GUI_DispStringAt(_aacLine[y], 0, y * GUI_GetFontDistY());
  }
}

// Named for callgrind's --toggle-collect; kept out of line so that each is counted alone.
extern "C" __attribute__((noinline)) void BENCH_DrawOpaque(void) {
  GUI_SetTextMode(GUI_TM_NORMAL);
  _DrawText();
}

extern "C" __attribute__((noinline)) void BENCH_DrawTrans(void) {
  GUI_SetTextMode(GUI_TM_TRANS);
  _DrawText();
}

/*********************************************************************
 *       Public functions
 */
int main(void) {
  GUI_Init();
  _MakeText();
  BENCH_DrawOpaque();
  BENCH_DrawTrans();
  printf("%d characters drawn opaque and transparent\n", NUM_CHARS);
  return 0;
}
