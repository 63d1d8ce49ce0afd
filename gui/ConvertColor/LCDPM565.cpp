/*
 * LCDPM565: colour to index for 16-bit pixels with blue in the low bits (5-6-5, red and
 * blue exchanged), the format of the configured display.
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
/* Truncates each channel to its top bits, as the 565 format does. */
unsigned LCD_Color2Index_M565(LCD_COLOR Color) {
  unsigned r = (Color & 0xFFu) >> (8 - R_BITS);
  unsigned g = ((Color >> 8) & 0xFFu) >> (8 - G_BITS);
  unsigned b = ((Color >> 16) & 0xFFu) >> (8 - B_BITS);
  return b + (g << B_BITS) + (r << (B_BITS + G_BITS));
}

unsigned LCD_GetIndexMask_M565(void) {
  return 0xFFFFu;
}
