/*
 * LCD_Protected.h: what the library's own modules share about the display layer beyond
 * LCD.h.
 */
#ifndef LCD_PROTECTED_H
#define LCD_PROTECTED_H

#include "LCD.h"

#ifdef __cplusplus
extern "C" {
#endif

/*********************************************************************
 *
 *       Display layer internals
 */
/* The conversion table of a palette holds at most this many entries. */
#define LCD_MAX_PALCONV LCD_MAX_LOG_COLORS

/* Reverse mode, for code that calls a device function: the devices fill with the
 * foreground index, so in reverse mode the two indices of the context are exchanged for the
 * call. LCD__BeginRev returns nonzero when it exchanged them; LCD__EndRev undoes that.
 *   int Rev = LCD__BeginRev(); GUI__pDeviceAPI->pfDrawVLine(x, y0, y1); LCD__EndRev(Rev); */
int LCD__BeginRev(void);
void LCD__EndRev(int Rev);

/* Fills the rectangle, cut to the clipping rectangle, with Index in the draw mode in use (the
 * bitmap drawers' runs of one pixel value); reverse mode is the caller's, as for LCD__BeginRev. */
void LCD__FillIndex(int x0, int y0, int x1, int y1, unsigned Index);
/* Nonzero when the draw mode leaves bitmap pixels of value 0 alone. */
int LCD__SkipsZero(int BitsPerPixel);

/* Cuts the inclusive rectangle to the context's clipping rectangle; returns 0 when nothing
 * of it is left. */
int LCD__ClipRect(int* px0, int* py0, int* px1, int* py1);

/*********************************************************************
 *
 *       Lookup table and physical palette
 */
/* The copy of a layer's physical palette kept in RAM; none (null, 0) when the physical
 * colours are not kept there. */
typedef struct {
  LCD_COLOR* paColor;
  I16 NumEntries;
} LCD_LUT_INFO;

#ifdef __cplusplus
}
#endif

#endif /* LCD_PROTECTED_H */
