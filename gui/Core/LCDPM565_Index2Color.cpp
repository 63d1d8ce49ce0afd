/*
 * LCDPM565_Index2Color: index to colour for 16-bit pixels with blue in the low bits, the
 * format of the configured display.
 */

#include "LCD.h"

/*********************************************************************
 *
 *       Defines
 */
#define R_BITS 5
#define G_BITS 6
#define B_BITS 5
#define R_MASK ((1u << R_BITS) - 1)
#define G_MASK ((1u << G_BITS) - 1)
#define B_MASK ((1u << B_BITS) - 1)

/*********************************************************************
 *
 *       Public functions
 */
/* Same expansion as the 565 format, with the red and blue fields exchanged. */
LCD_COLOR LCD_Index2Color_M565(int Index) {
  unsigned u = (unsigned)Index;
  unsigned b = u & B_MASK;
  unsigned g = (u >> B_BITS) & G_MASK;
  unsigned r = (u >> (B_BITS + G_BITS)) & R_MASK;
  r = r * 255u / R_MASK;
  g = g * 255u / G_MASK;
  b = b * 255u / B_MASK;
  return r + (g << 8) + (b << 16);
}
