// Width of a whole text as one line.

#include "GUI_Private.h"

/*********************************************************************
 *       Public functions
 */
int GUI_GetStringDistX(const char* s) {
  return GUI__GetLineDistX(s, GUI__strlen(s));
}
