// Width of a piece of text in the current font: a font with a text encoding of its own
// measures it, other text is one character a byte.

#include "GUI_Private.h"

/*********************************************************************
 *       Public functions
 */
int GUI__GetLineDistX(const char* s, int Len) {
  const tGUI_ENC_APIList* pEnc = GUI_Context.pAFont->pafEncode;
  if (pEnc) {
    return pEnc->pfGetLineDistX(s, Len);
  }
  int Dist = 0;
  if (s) {
    for (; Len > 0 && *s; --Len) {
      Dist += GUI_GetCharDistX((U8)*s++);
    }
  }
  return Dist;
}
