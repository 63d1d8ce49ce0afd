// Float output: the value is scaled to a whole number and drawn by the decimal functions
// with a separator, so floats and integers share one formatter. The rounding steps are
// written out one by one because their precision decides which halves go up, and the
// targets with and without a floating-point unit must round alike.

#include "GUI_Private.h"

#include <math.h>

/*********************************************************************
 *       Defines
 */
#define MAX_DECS (GUI_POW10_NUM - 1)

// Limits of the library's 32-bit long, also where the build machine's long is wider.
#define FIX_MAX 2147483647L
#define FIX_MIN (-FIX_MAX - 1)
#define FIX_RANGE 2147483648.0f

/*********************************************************************
 *       Static prototypes
 */
static long _Whole2Long(float f);
static U8 _LimitDecs(int Decs);
static U8 _LimitLen(int Len);
static int _IntLen(float f);
static void _DispFix(float f, U8 Len, U8 Decs, int WithSign);

/*********************************************************************
 *       Public functions
 */
void GUI_DispFloatFix(float f, U8 Len, U8 Decs) {
  _DispFix(f, Len, _LimitDecs(Decs), 0);
}

void GUI_DispSFloatFix(float f, U8 Len, U8 Fract) {
  _DispFix(f, Len, _LimitDecs(Fract), 1);
}

void GUI_DispFloatMin(float f, U8 Fract) {
  U8 Decs = _LimitDecs(Fract);
  int Len = _IntLen(f) + Decs + (Decs ? 1 : 0);
  _DispFix(f, _LimitLen(Len), Decs, 0);
}

void GUI_DispSFloatMin(float f, U8 Fract) {
  U8 Decs = _LimitDecs(Fract);
  int Len = _IntLen(f) + (f > 0 ? 1 : 0) + Decs + (Decs ? 1 : 0);
  _DispFix(f, _LimitLen(Len), Decs, 1);
}

void GUI_DispFloat(float f, U8 Len) {
  int Decs = Len - _IntLen(f) - 1;
  _DispFix(f, Len, _LimitDecs(Decs < 0 ? 0 : Decs), 0);
}

/*********************************************************************
 *       Static functions
 */
// f is whole already; beyond the 32-bit range it saturates, and NaN gives 0.
static long _Whole2Long(float f) {
  if (f >= FIX_RANGE) {
    return FIX_MAX;
  }
  if (f < -FIX_RANGE) {
    return FIX_MIN;
  }
  if (f != f) {
    return 0;
  }
  return (long)f;
}

static U8 _LimitDecs(int Decs) {
  return (U8)(Decs > MAX_DECS ? MAX_DECS : Decs);
}

static U8 _LimitLen(int Len) {
  return (U8)(Len > GUI_DEC_MAXLEN ? GUI_DEC_MAXLEN : Len);
}

// Places of the integer part; a value between -1 and 0 truncates to 0 but still shows
// its minus sign.
static int _IntLen(float f) {
  int Len = GUI_Long2Len(_Whole2Long(truncf(f)));
  return (f > -1 && f < 0) ? Len + 1 : Len;
}

static void _DispFix(float f, U8 Len, U8 Decs, int WithSign) {
  float Scaled = f * (float)GUI_Pow10[Decs];
  float Rounded = (float)((double)Scaled + 0.5);
  float Whole = (float)floor((double)Rounded);
  long v = _Whole2Long(Whole);
  if (WithSign) {
    GUI_DispSDecShift(v, Len, Decs);
  } else {
    GUI_DispDecShift(v, Len, Decs);
  }
}
