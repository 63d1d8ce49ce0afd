/*
 * DEMO.h: the demonstration application of the library, one source for the PC simulation
 * and for the board.
 *
 * The demo is a set of screens, each a full picture of the 320 x 240 display that shows
 * one area of the library. A screen is shown in one of two modes:
 *
 *  - DEMO_MODE_LIVE: as a person uses it. Timers run on the real clock and the windows
 *    react to the touch screen; the "Next" button in the title bar moves on.
 *  - DEMO_MODE_FIXED: from a fixed state, so that the same code gives the same picture
 *    on every machine. DEMO_Render draws a screen this way and then plays its fixed
 *    script (a fixed number of timer steps, a fixed sequence of touches) to the end;
 *    nothing drawn depends on the clock.
 *
 * Every function takes the library lock itself; the application's task calls DEMO_Exec
 * in its loop. DEMO_RequestScreen may be called from any task.
 */
#ifndef DEMO_H
#define DEMO_H

#include "GUI.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  DEMO_SCREEN_TEXT,
  DEMO_SCREEN_NUMBERS,
  DEMO_SCREEN_COLOURS,
  DEMO_SCREEN_ANTIALIAS,
  DEMO_SCREEN_BITMAPS,
  DEMO_SCREEN_WINDOWS,
  DEMO_SCREEN_TIMERS,
  DEMO_NUM_SCREENS
};

#define DEMO_MODE_LIVE 0
#define DEMO_MODE_FIXED 1

/* Once after GUI_Init. */
void DEMO_Init(void);

/* Short name of a screen, usable in a file name ("text", "numbers", ...); null when the
 * index names no screen. */
const char* DEMO_GetName(int Screen);

/* Ends the current screen (its windows and timers) and shows Screen. */
void DEMO_Show(int Screen, int Mode);
int DEMO_GetScreen(void); /* -1 before the first DEMO_Show */

/* DEMO_Show in the fixed mode, then the screen's fixed script to its end. */
void DEMO_Render(int Screen);

/* One pass of the live loop: pointer input, due timers, what is to be repainted, a
 * requested screen change. Returns nonzero when anything ran. */
int DEMO_Exec(void);

/* Asks the next DEMO_Exec to show Screen live. */
void DEMO_RequestScreen(int Screen);

#ifdef __cplusplus
}
#endif

#endif /* DEMO_H */
