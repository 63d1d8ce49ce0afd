// The one formatter of every decimal field: the integer and float display functions all
// end here, so the rules for fields that are too short live in one place (see GUI.h).

#include "GUI_Private.h"

/*********************************************************************
 *       Public functions
 */
void GUI_AddDecShift(long v, U8 Len, U8 Shift, char** ps) {
  char* s = *ps;
  int NumPlaces = Len > GUI_DEC_MAXLEN ? GUI_DEC_MAXLEN : Len;
  unsigned long Mag = v < 0 ? 0ul - (unsigned long)v : (unsigned long)v;
  if (v < 0 && NumPlaces > 0) {
    *s++ = '-';
    --NumPlaces;
  }
  int HasSep = Shift > 0 && NumPlaces > 0;
  int NumDigits = NumPlaces - HasSep;
  int NumFract = Shift < NumDigits ? Shift : NumDigits;
  // Filled from the right: the low digits are always the ones that fit.
  char* pEnd = s + NumPlaces;
  char* p = pEnd;
  for (int i = 0; i < NumDigits; ++i) {
    if (HasSep && i == NumFract) {
      *--p = GUI_DecChar;
    }
    *--p = (char)('0' + Mag % 10u);
    Mag /= 10u;
  }
  if (HasSep && NumFract == NumDigits) {
    *--p = GUI_DecChar;
  }
  *pEnd = 0;
  *ps = pEnd;
}
