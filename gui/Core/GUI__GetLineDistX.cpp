// Width of a piece of text in the current font: a font with a text encoding of its own
// measures it, other text is one character a byte. A carriage return is drawn as nothing
// and moves nothing, so it has no width, whatever advance the font would give its code.

#include "GUI_Private.h"

/*********************************************************************
 *       Defines
 */
#define CHAR_CARRIAGE_RETURN 13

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
      U8 c = (U8)*s++;
      if (c != CHAR_CARRIAGE_RETURN) {
        Dist += GUI_GetCharDistX(c);
      }
    }
  }
  return Dist;
}
