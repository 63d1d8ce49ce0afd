/*
 * PROGBAR.h: a horizontal progress bar with its percentage. It takes no input.
 *
 * Inside its widget effect's frame: a one-pixel PROGBAR_COLOR_FRAME border; within it the
 * first (v - Min) * w / (Max - Min) columns (w the width within the border, rounded down)
 * in PROGBAR_COLOR_BAR and the rest in the look's background; over both, centred, the
 * percentage (v - Min) * 100 / (Max - Min), rounded down, followed by '%', in the look's
 * text colour and font.
 *
 * RAM: 60 bytes a progress bar on the Cortex-M3 (80 on a 64-bit host), a PROGBAR_Obj in
 * the memory pool beside the pool's block header; no static data.
 */
#ifndef PROGBAR_H
#define PROGBAR_H

#include "WIDGET.h"

#ifdef __cplusplus
extern "C" {
#endif

#if GUI_WINSUPPORT

#define PROGBAR_COLOR_FRAME GUI_GRAY
#define PROGBAR_COLOR_BAR 0x30A030u

typedef WM_HWIN PROGBAR_Handle;

/* x0, y0 relative to the parent (0: the desktop); Style: WM_CF_ flags. Range 0 to 100,
 * value 0; 0 when the pool is full. */
PROGBAR_Handle PROGBAR_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id,
                                     U16 Style);
/* Min below Max, both signed 16-bit, else nothing changes; the value is cut to the range. */
void PROGBAR_SetRange(PROGBAR_Handle hObj, int Min, int Max);
void PROGBAR_SetValue(PROGBAR_Handle hObj, int Value); /* cut to the range */
int PROGBAR_GetValue(PROGBAR_Handle hObj);             /* 0 when hObj is no progress bar */

#endif /* GUI_WINSUPPORT */

#ifdef __cplusplus
}
#endif

#endif /* PROGBAR_H */
