/*
 * GL_Sqrt: the integer square root that the line and arc primitives measure with; no
 * floating point on a core without a floating-point unit.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
/* Rounded down; digit by digit, two bits of v per step. */
unsigned long long GL_Sqrt64(unsigned long long v) {
  unsigned long long r = 0;
  unsigned long long Bit = 1ull << 62;
  while (Bit > v) {
    Bit >>= 2;
  }
  while (Bit) {
    if (v >= r + Bit) {
      v -= r + Bit;
      r = (r >> 1) + Bit;
    } else {
      r >>= 1;
    }
    Bit >>= 2;
  }
  return r;
}
