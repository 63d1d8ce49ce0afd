// Length of a text in bytes; a missing text is empty.

#include "GUI_Private.h"

/*********************************************************************
 *       Public functions
 */
int GUI__strlen(const char* s) {
  int Len = 0;
  if (s) {
    while (s[Len]) {
      ++Len;
    }
  }
  return Len;
}
