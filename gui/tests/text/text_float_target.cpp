// Float output on the Cortex-M targets: the same cases as on the build machine, so both
// round alike with software and with hardware floating point.

#include "TARGET_Check.h"
#include "text_capture.h"
#include "text_float_cases.h"

#include <string.h>

static void _CheckString(const char* sWhat, unsigned i, const char* sExpected) {
  if (strcmp(TEXT_Captured(), sExpected) != 0) {
    ++TARGET_NumFailed;
    TARGET_Printf("%s %u: shows \"%s\", expected \"%s\"\n", sWhat, i, TEXT_Captured(), sExpected);
  }
}

static void _CheckFloatCases(void) {
  for (unsigned i = 0; i < FLOAT_NUM_CASES; ++i) {
    TEXT_StartCapture();
    FLOAT_Disp(&FLOAT_aCase[i]);
    _CheckString("float case", i, FLOAT_aCase[i].sExpected);
  }
}

// The integer path that every float ends in, with the fields that are too long or too
// short for their values.
static void _CheckDecimalFields(void) {
  TEXT_StartCapture();
  GUI_DispSDec(5, 30);
  _CheckString("signed field of 30", 0, "+0000000005");
  TEXT_StartCapture();
  GUI_DispDec(123456, 3);
  _CheckString("overlong value", 0, "456");
  TEXT_StartCapture();
  GUI_DispDecMin(-2147483647L - 1);
  _CheckString("most negative", 0, "-2147483648");
  TEXT_StartCapture();
  GUI_DispSDec(-2147483647L - 1, 11);
  _CheckString("most negative, signed", 0, "-2147483648");
  TEXT_StartCapture();
  GUI_DispSDecShift(-2147483647L - 1, 4, 1);
  _CheckString("most negative, signed, short", 0, "-4.8");
  TEXT_StartCapture();
  GUI_DispDecSpace(-2147483647L - 1, 11);
  _CheckString("most negative, spaces", 0, "-2147483648");
  TEXT_StartCapture();
  GUI_DispDecSpace(-5, 4);
  _CheckString("spaces", 0, "-  5");
}

int main() {
  GUI_Init();
  _CheckFloatCases();
  _CheckDecimalFields();
  return TARGET_Result("text_float");
}
