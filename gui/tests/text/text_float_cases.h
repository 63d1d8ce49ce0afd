// Float output cases that the build machine and the Cortex-M targets must show alike.
// Several of them depend on each rounding step being done in the precision it is in:
// 2.675 rounds up only because its product with 100 is rounded to single precision, and
// 16777215 becomes 16777216 because the half is added in double and rounded to single.
#ifndef TEXT_FLOAT_CASES_H
#define TEXT_FLOAT_CASES_H

#include "GUI.h"

typedef enum { FLOAT_FIX, FLOAT_SFIX, FLOAT_MIN, FLOAT_SMIN, FLOAT_ANY } FLOAT_FUNC;

typedef struct {
  FLOAT_FUNC Func;
  float f;
  U8 Len;  // unused by the Min forms
  U8 Decs; // unused by GUI_DispFloat
  const char* sExpected;
} FLOAT_CASE;

static const FLOAT_CASE FLOAT_aCase[] = {
    // Halves go up towards plus infinity for both signs.
    {FLOAT_FIX, 1.25f, 3, 1, "1.3"},
    {FLOAT_FIX, -1.25f, 4, 1, "-1.2"},
    {FLOAT_FIX, -1.26f, 4, 1, "-1.3"},
    {FLOAT_FIX, 0.05f, 4, 1, "00.1"},
    {FLOAT_SFIX, 1.25f, 4, 1, "+1.3"},
    {FLOAT_SFIX, -1.25f, 4, 1, "-1.2"},
    // Precision of the single steps.
    {FLOAT_FIX, 2.675f, 4, 2, "2.68"},
    {FLOAT_FIX, 16777215.0f, 10, 0, "0016777216"},
    {FLOAT_FIX, 0.1f, 11, 9, "0.100000000"},
    // Lengths worked out by the Min forms and GUI_DispFloat.
    {FLOAT_MIN, -0.5f, 0, 1, "-0.5"},
    {FLOAT_MIN, 3.14159f, 0, 2, "3.14"},
    {FLOAT_MIN, 42.0f, 0, 0, "42"},
    {FLOAT_MIN, -12.345f, 0, 2, "-12.34"},
    {FLOAT_SMIN, 0.0f, 0, 1, "+.0"},
    {FLOAT_SMIN, 2.5f, 0, 1, "+2.5"},
    {FLOAT_SMIN, -2.5f, 0, 1, "-2.5"},
    {FLOAT_ANY, 3.14159f, 6, 0, "3.1416"},
    {FLOAT_ANY, -0.25f, 5, 0, "-0.25"},
    {FLOAT_ANY, 12345.0f, 4, 0, "2345"},
    // Beyond the table of powers and beyond the range of a 32-bit long.
    {FLOAT_FIX, 0.5f, 11, 12, "0.500000000"},
    {FLOAT_MIN, 1.0f, 0, 20, "1.000000000"},
    {FLOAT_FIX, 3e9f, 11, 0, "02147483647"},
    {FLOAT_FIX, -3e9f, 11, 0, "-2147483648"},
    {FLOAT_SFIX, -3e9f, 11, 0, "-2147483648"},
    {FLOAT_FIX, 1e30f, 5, 2, "36.47"},
    {FLOAT_SFIX, 5.0f, 0, 0, ""},
};

#define FLOAT_NUM_CASES (sizeof(FLOAT_aCase) / sizeof(FLOAT_aCase[0]))

static inline void FLOAT_Disp(const FLOAT_CASE* pCase) {
  switch (pCase->Func) {
  case FLOAT_FIX:
    GUI_DispFloatFix(pCase->f, pCase->Len, pCase->Decs);
    break;
  case FLOAT_SFIX:
    GUI_DispSFloatFix(pCase->f, pCase->Len, pCase->Decs);
    break;
  case FLOAT_MIN:
    GUI_DispFloatMin(pCase->f, pCase->Decs);
    break;
  case FLOAT_SMIN:
    GUI_DispSFloatMin(pCase->f, pCase->Decs);
    break;
  case FLOAT_ANY:
    GUI_DispFloat(pCase->f, pCase->Len);
    break;
  }
}

#endif
