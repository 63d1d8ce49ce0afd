/*
 * LCDP565_Index2Color: index to colour for 16-bit pixels with red in the low bits. A module
 * of its own because the 16-bpp bitmap drawer needs only this direction.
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
/* Expands by multiplying with 255 and dividing by the field maximum, truncating: 0 and the
 * maximum map exactly to 0 and 255, the steps in between are not bit-replicated. */
LCD_COLOR LCD_Index2Color_565(int Index) {
  unsigned u = (unsigned)Index;
  unsigned r = u & R_MASK;
  unsigned g = (u >> R_BITS) & G_MASK;
  unsigned b = (u >> (R_BITS + G_BITS)) & B_MASK;
  r = r * 255u / R_MASK;
  g = g * 255u / G_MASK;
  b = b * 255u / B_MASK;
  return r + (g << 8) + (b << 16);
}
