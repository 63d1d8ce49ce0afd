// Decimal output of integers: each function formats into a buffer of its own and draws it
// as one string, so that the number is drawn under a single lock.

#include "GUI_Private.h"

/*********************************************************************
 *       Defines
 */
#define BUFFER_SIZE (GUI_DEC_MAXLEN + 1)

/*********************************************************************
 *       Public functions
 */
void GUI_DispDecShift(long v, U8 Len, U8 Shift) {
  char ac[BUFFER_SIZE];
  char* s = ac;
  GUI_AddDecShift(v, Len, Shift, &s);
  GUI_DispString(ac);
}

void GUI_DispDec(long v, U8 Len) {
  GUI_DispDecShift(v, Len, 0);
}

void GUI_DispSDecShift(long v, U8 Len, U8 Shift) {
  char ac[BUFFER_SIZE];
  char* s = ac;
  ac[0] = 0;
  // A zero field has no place even for the sign; the sign's place counts for the buffer.
  // A negative field puts its minus sign in its first place by itself, the same text as a
  // sign followed by the magnitude, and one that keeps the digits of the most negative
  // value, whose magnitude is no long.
  if (Len > 0) {
    int NumPlaces = Len > GUI_DEC_MAXLEN ? GUI_DEC_MAXLEN : Len;
    if (v >= 0) {
      GUI_AddSign(v, &s);
      --NumPlaces;
    }
    GUI_AddDecShift(v, (U8)NumPlaces, Shift, &s);
  }
  GUI_DispString(ac);
}

void GUI_DispSDec(long v, U8 Len) {
  GUI_DispSDecShift(v, Len, 0);
}

void GUI_DispDecMin(long v) {
  char ac[BUFFER_SIZE];
  char* s = ac;
  GUI_AddDecMin(v, &s);
  GUI_DispString(ac);
}

void GUI_DispDecSpace(long v, U8 MaxDigits) {
  char ac[BUFFER_SIZE];
  char acNum[BUFFER_SIZE];
  char* s = ac;
  char* pNumEnd = acNum;
  // Formatted first, so that the most negative value keeps its digits.
  GUI_AddDecMin(v, &pNumEnd);
  int NumPlaces = MaxDigits > GUI_DEC_MAXLEN ? GUI_DEC_MAXLEN : MaxDigits;
  int HasSign = v < 0 && NumPlaces > 0;
  if (HasSign) {
    *s++ = '-';
    --NumPlaces;
  }
  const char* pNum = acNum + HasSign;
  for (int n = (int)(pNumEnd - pNum); n < NumPlaces; ++n) {
    *s++ = ' ';
  }
  // A value wider than its places is shown whole, as far as the buffer holds it.
  while (*pNum && s < ac + GUI_DEC_MAXLEN) {
    *s++ = *pNum++;
  }
  *s = 0;
  GUI_DispString(ac);
}

void GUI_DispDecAt(long v, I16 x, I16 y, U8 Len) {
  char ac[BUFFER_SIZE];
  char* s = ac;
  GUI_AddDecShift(v, Len, 0, &s);
  GUI_DispStringAt(ac, x, y);
}
