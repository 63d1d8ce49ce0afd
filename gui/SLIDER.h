/*
 * SLIDER.h: a horizontal slider. A press on it captures the pointer (released by itself
 * on release), so the knob follows the pointer wherever it goes until it is lifted, and
 * the value is the one whose knob centre lies nearest the pointer's column, cut to the
 * range: past either end of the track the value stays at that end. The value at the
 * release is the value kept. The parent is told WM_NOTIFICATION_CLICKED on the press,
 * WM_NOTIFICATION_VALUE_CHANGED on every change the pointer makes and
 * WM_NOTIFICATION_RELEASED at the end (WM_NOTIFICATION_MOVED_OUT instead when another
 * window took the capture and the pointer then left). Only a press that begins on the
 * slider moves it: a pointer pressed elsewhere and slid onto it, or released over it,
 * does nothing. Disabled, it takes no input, lets go of a press and of the capture
 * (WM_NOTIFICATION_MOVED_OUT), and draws its knob in SLIDER_COLOR_KNOB_DISABLED.
 *
 * Inside its widget effect's frame, on the look's background: the track, a bar of
 * SLIDER_TRACK_YSIZE rows across the middle, SLIDER_COLOR_FILL left of the knob and
 * SLIDER_COLOR_TRACK right of it; the knob, SLIDER_KNOB_XSIZE columns by the whole height,
 * a rounded rectangle in SLIDER_COLOR_KNOB (SLIDER_COLOR_KNOB_PRESSED while it is held)
 * with a SLIDER_COLOR_OUTLINE outline. With the inside x0 .. x1 the knob of value v covers
 * the columns from x0 + (v - Min) * (x1 - x0 + 1 - SLIDER_KNOB_XSIZE) / (Max - Min),
 * rounded to nearest.
 *
 * RAM: 60 bytes a slider on the Cortex-M3 (80 on a 64-bit host), a SLIDER_Obj in the
 * memory pool beside the pool's block header; no static data.
 */
#ifndef SLIDER_H
#define SLIDER_H

#include "WIDGET.h"

#ifdef __cplusplus
extern "C" {
#endif

#if GUI_WINSUPPORT

#define SLIDER_KNOB_XSIZE 10
#define SLIDER_KNOB_RADIUS 2
#define SLIDER_TRACK_YSIZE 4
#define SLIDER_COLOR_TRACK GUI_GRAY
#define SLIDER_COLOR_FILL 0xE0A040u
#define SLIDER_COLOR_KNOB GUI_LIGHTGRAY
#define SLIDER_COLOR_KNOB_PRESSED GUI_YELLOW
#define SLIDER_COLOR_KNOB_DISABLED GUI_GRAY
#define SLIDER_COLOR_OUTLINE GUI_WHITE

typedef WM_HWIN SLIDER_Handle;

/* x0, y0 relative to the parent (0: the desktop); Style: WM_CF_ flags. Range 0 to 100,
 * value 0; 0 when the pool is full or the window is narrower than the knob. */
SLIDER_Handle SLIDER_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id,
                                   U16 Style);
/* Min below Max, both signed 16-bit, else nothing changes; the value is cut to the range. */
void SLIDER_SetRange(SLIDER_Handle hObj, int Min, int Max);
/* Cut to the range; the parent is not told. */
void SLIDER_SetValue(SLIDER_Handle hObj, int Value);
int SLIDER_GetValue(SLIDER_Handle hObj); /* 0 when hObj is no slider */

#endif /* GUI_WINSUPPORT */

#ifdef __cplusplus
}
#endif

#endif /* SLIDER_H */
