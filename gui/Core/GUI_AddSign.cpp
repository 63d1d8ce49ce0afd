// The sign character of the signed number forms.

#include "GUI_Private.h"

#include <limits.h>

/*********************************************************************
 *       Public functions
 */
long GUI_AddSign(long v, char** ps) {
  char* s = *ps;
  *s++ = v < 0 ? '-' : '+';
  *s = 0;
  *ps = s;
  if (v >= 0) {
    return v;
  }
  // The most negative value has no positive counterpart; the nearest one is shown.
  return v == LONG_MIN ? LONG_MAX : -v;
}
