// Fuzzer of the text paths that take arbitrary bytes and values: double-byte text drawn,
// measured and split into lines, and every number field with any value, length, shift
// and float. The sanitizers catch reads past the text and writes past the buffers; the
// checks below catch fields wider than the buffer.

#include "GUI_Private.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

static int _NumDrawn;

static void _CountChar(U16 c) {
  (void)c;
  ++_NumDrawn;
  ++GUI_Context.DispPosX;
}

static int _Dist(U16 c) {
  (void)c;
  return 1;
}

static const GUI_FONT _FontSJIS = {
    _CountChar,
    _Dist,
    GUIPROP_GetFontInfo,
    GUIPROP_IsInFont,
    &GUI_ENC_APIList_SJIS,
    1,
    1,
    1,
    1,
    {0},
    0,
    0,
    0,
};
static const GUI_FONT _FontSingle = {
    _CountChar, _Dist, GUIPROP_GetFontInfo, GUIPROP_IsInFont, 0, 1, 1, 1, 1, {0}, 0, 0, 0,
};

static void _CheckField(void (*pfDisp)(void)) {
  GUI_Context.DispPosX = 0;
  _NumDrawn = 0;
  pfDisp();
  if (_NumDrawn > GUI_DEC_MAXLEN) {
    abort();
  }
}

static long _v;
static U8 _Len, _Shift;
static float _f;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size) {
  static int IsInit;
  if (!IsInit) {
    GUI_Init();
    IsInit = 1;
  }
  if (Size < 10) {
    return 0;
  }
  int32_t v32;
  memcpy(&v32, pData, 4);
  memcpy(&_f, pData + 4, 4);
  _v = v32;
  _Len = pData[8];
  _Shift = pData[9];
  GUI_Context.pAFont = &_FontSingle;
  _CheckField([] { GUI_DispDecShift(_v, _Len, _Shift); });
  _CheckField([] { GUI_DispSDecShift(_v, _Len, _Shift); });
  _CheckField([] { GUI_DispDecSpace(_v, _Len); });
  _CheckField([] { GUI_DispDecMin(_v); });
  _CheckField([] { GUI_DispFloatFix(_f, _Len, _Shift); });
  _CheckField([] { GUI_DispSFloatFix(_f, _Len, _Shift); });
  _CheckField([] { GUI_DispFloatMin(_f, _Shift); });
  _CheckField([] { GUI_DispSFloatMin(_f, _Shift); });
  _CheckField([] { GUI_DispFloat(_f, _Len); });

  // The text exactly as long as the input, so that any read past its terminator is caught.
  size_t Len = Size - 10;
  char* s = (char*)malloc(Len + 1);
  memcpy(s, pData + 10, Len);
  s[Len] = 0;
  GUI_Context.pAFont = &_FontSJIS;
  GUI_DispStringAt(s, 0, 0);
  GUI_GetStringDistX(s);
  GUI_ENC_APIList_SJIS.pfGetLineLen(s, _Len);
  free(s);
  return 0;
}
