/*
 * LCDP565: colour to index for 16-bit pixels with red in the low bits (5-6-5).
 */

#include "LCD.h"

/*********************************************************************
 *
 *       Defines
 */
#define R_BITS 5
#define G_BITS 6
#define B_BITS 5

/*********************************************************************
 *
 *       Public functions
 */
/* Truncates each channel to its top bits: no rounding, so 0x07 and 0x00 share an index. */
unsigned LCD_Color2Index_565(LCD_COLOR Color) {
  unsigned r = (Color & 0xFFu) >> (8 - R_BITS);
  unsigned g = ((Color >> 8) & 0xFFu) >> (8 - G_BITS);
  unsigned b = ((Color >> 16) & 0xFFu) >> (8 - B_BITS);
  return r + (g << R_BITS) + (b << (R_BITS + G_BITS));
}

unsigned LCD_GetIndexMask_565(void) {
  return 0xFFFFu;
}
