// Width of a value in decimal, so that callers can size fields and padding.

#include "GUI_Private.h"

/*********************************************************************
 *       Public functions
 */
int GUI_Long2Len(long v) {
  // Unsigned, so that the most negative value has a magnitude too.
  unsigned long Mag = v < 0 ? 0ul - (unsigned long)v : (unsigned long)v;
  int Len = v < 0 ? 2 : 1;
  while (Mag >= 10u) {
    Mag /= 10u;
    ++Len;
  }
  return Len;
}
