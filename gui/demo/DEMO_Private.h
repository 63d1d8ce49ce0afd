/*
 * DEMO_Private.h: what the screens of the demo share.
 *
 * A screen is a record of three functions. pfShow draws it from scratch and creates its
 * windows and timers (Mode says live or fixed); pfRun plays its fixed script, if it has
 * one; pfEnd deletes what pfShow created. The frame (DEMO__DrawFrame) is the same on
 * every screen: a title bar with the screen's title and the "Next" button, and the
 * content area below it.
 */
#ifndef DEMO_PRIVATE_H
#define DEMO_PRIVATE_H

#include "DEMO.h"

#ifdef __cplusplus
extern "C" {
#endif

#define DEMO_XSIZE 320
#define DEMO_YSIZE 240
#define DEMO_TITLE_YSIZE 20
#define DEMO_CONTENT_Y0 (DEMO_TITLE_YSIZE + 2)

#define DEMO_COLOR_BK 0x302010u    /* dark blue-grey behind everything */
#define DEMO_COLOR_TITLE 0x804020u /* title bar */
#define DEMO_COLOR_LABEL GUI_LIGHTGRAY
#define DEMO_COLOR_VALUE GUI_YELLOW

typedef struct {
  const char* pName;
  const char* pTitle;
  void (*pfShow)(int Mode);
  void (*pfRun)(void); /* null: nothing to play */
  void (*pfEnd)(void); /* null: nothing to delete */
} DEMO_SCREEN;

extern const DEMO_SCREEN DEMO_ScreenText;
extern const DEMO_SCREEN DEMO_ScreenNumbers;
extern const DEMO_SCREEN DEMO_ScreenColours;
extern const DEMO_SCREEN DEMO_ScreenAntialias;
extern const DEMO_SCREEN DEMO_ScreenBitmaps;
extern const DEMO_SCREEN DEMO_ScreenWindows;
extern const DEMO_SCREEN DEMO_ScreenTimers;

/* Double-byte (Shift-JIS) fonts of 1 and 4 bits a pixel; built by DEMO_Init. */
extern GUI_FONT DEMO_FontSJIS16;
extern GUI_FONT DEMO_FontSJIS16_AA4;

/* The demo's bitmap as a streamed block (DEMO_BadgeStream.cpp, made by assets/make-assets). */
extern const GUI_BITMAP_STREAM* const DEMO_pBadgeStream;

/* Clears the display and draws the title bar; leaves the desktop selected, the text
 * mode normal and the colours of a label. */
void DEMO__DrawFrame(const char* pTitle);

/* Writes Value as NumDigits upper-case hex digits and a terminating zero. */
void DEMO__Hex(char* pOut, unsigned Value, int NumDigits);

#ifdef __cplusplus
}
#endif

#endif /* DEMO_PRIVATE_H */
