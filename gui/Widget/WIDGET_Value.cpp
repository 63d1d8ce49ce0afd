/*
 * WIDGET_Value.cpp: a value kept within a range, for the widgets that show one, and the
 * rounding by which they place it on the screen.
 */

#include "GUI_Private.h"
#include "WIDGET.h"

#if GUI_WINSUPPORT

/*********************************************************************
 *
 *       Defines
 */
#define WIDGET_VALUE_MIN (-0x8000)
#define WIDGET_VALUE_MAX 0x7FFF

/*********************************************************************
 *
 *       Static prototypes
 */
static int _Clamp(const WIDGET_VALUE* pValue, int Value);

/*********************************************************************
 *
 *       Public functions
 */
int WIDGET__SetRange(WIDGET_VALUE* pValue, int Min, int Max) {
  if (Min >= Max || Min < WIDGET_VALUE_MIN || Max > WIDGET_VALUE_MAX ||
      (Min == pValue->Min && Max == pValue->Max)) {
    return 0;
  }
  pValue->Min = static_cast<I16>(Min);
  pValue->Max = static_cast<I16>(Max);
  pValue->Value = static_cast<I16>(_Clamp(pValue, pValue->Value));
  return 1;
}

int WIDGET__SetValue(WIDGET_VALUE* pValue, int Value) {
  Value = _Clamp(pValue, Value);
  if (Value == pValue->Value) {
    return 0;
  }
  pValue->Value = static_cast<I16>(Value);
  return 1;
}

int WIDGET__DivRound(int Num, int Den) {
  return (Num + Den / 2) / Den;
}

/*********************************************************************
 *
 *       Static functions
 */
static int _Clamp(const WIDGET_VALUE* pValue, int Value) {
  return Value < pValue->Min ? pValue->Min : Value > pValue->Max ? pValue->Max : Value;
}

#endif /* GUI_WINSUPPORT */
