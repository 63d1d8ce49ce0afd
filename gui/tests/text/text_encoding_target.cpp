// Double-byte text and GUI_AddDec on the Cortex-M4F board.

#include "TARGET_Check.h"
#include "text_capture.h"

#include <string.h>

static U16 _aDrawn[8];
static int _NumDrawn;

static const U8 _acGlyph[] = {0x80};
// A advances by 3, B by 4 and the kana by 7, so a sum shows which characters were counted.
static const GUI_CHARINFO _aInfoAB[] = {{1, 3, 1, _acGlyph}, {1, 4, 1, _acGlyph}};
static const GUI_CHARINFO _aInfoKana[] = {{1, 7, 1, _acGlyph}};
static const GUI_FONT_PROP _PropKana = {0x82A0, 0x82A0, _aInfoKana, 0};
static const GUI_FONT_PROP _PropAB = {'A', 'B', _aInfoAB, &_PropKana};

static void _RecordChar(U16 c) {
  if (_NumDrawn < 8) {
    _aDrawn[_NumDrawn++] = c;
  }
  GUI_Context.DispPosX = (I16)(GUI_Context.DispPosX + GUIPROP_GetCharDistX(c));
}

static const GUI_FONT _FontSJIS = {
    _RecordChar,
    GUIPROP_GetCharDistX,
    GUIPROP_GetFontInfo,
    GUIPROP_IsInFont,
    &GUI_ENC_APIList_SJIS,
    1,
    10,
    1,
    1,
    {&_PropAB},
    1,
    1,
    1,
};

// Codes with a zero byte must become two nonzero bytes, since zero ends a string: 0x3000 gives E1
// 30.
static void _CheckZeroFreeForm(void) {
  static const U16 aCode[] = {0x0041, 0x3000, 0x3042, 0xE000};
  static const U8 aByte[][2] = {{0xE0, 0x41}, {0xE1, 0x30}, {0x30, 0x42}, {0xE1, 0xE0}};
  for (unsigned i = 0; i < 4; ++i) {
    U8 ab[2];
    GUI_UC2DB(aCode[i], ab);
    TARGET_CHECK_EQ_INT(ab[0], aByte[i][0]);
    TARGET_CHECK_EQ_INT(ab[1], aByte[i][1]);
    TARGET_CHECK_EQ_INT(GUI_DB2UC(ab[0], ab[1]), aCode[i]);
  }
  TARGET_CHECK_EQ_INT(GUI_DB2UC(0x00, 0x41), 0);
}

static void _CheckDoubleByteText(void) {
  GUI_Context.pAFont = &_FontSJIS;
  TARGET_CHECK_EQ_INT(GUI__GetLineDistX("AB\nAB", 2), 7);
  // 3 + 7 + 4; the literal is split so that B is not read as a hex digit of the escape.
  TARGET_CHECK_EQ_INT(GUI_GetStringDistX("A\x82\xA0"
                                         "B"),
                      14);
  // A lead byte cut off by the terminator adds no width.
  TARGET_CHECK_EQ_INT(GUI_GetStringDistX("AB\x82"), 7);
  TARGET_CHECK_EQ_INT(GUI_ENC_APIList_SJIS.pfGetLineLen("AB\nAB", 100), 2);
  _NumDrawn = 0;
  // The unfinished 0x82 is not drawn, so three codes arrive. The newline returns x to 0 and moves
  // y down 10; B then advances x to 4.
  GUI_DispStringAt("A\x82\xA0\nB\x82", 0, 0);
  TARGET_CHECK_EQ_INT(_NumDrawn, 3);
  TARGET_CHECK_EQ_INT(_aDrawn[0], 'A');
  TARGET_CHECK_EQ_INT(_aDrawn[1], 0x82A0);
  TARGET_CHECK_EQ_INT(_aDrawn[2], 'B');
  TARGET_CHECK_EQ_INT(GUI_Context.DispPosX, 4);
  TARGET_CHECK_EQ_INT(GUI_Context.DispPosY, 10);
}

static void _CheckAddDec(void) {
  char ac[16];
  char* p = ac;
  GUI_AddDec(7, 2, &p);
  *p++ = ':';
  // The sign takes one of the three places.
  GUI_AddDec(-5, 3, &p);
  *p++ = ':';
  GUI_AddDec(123, 2, &p);
  TARGET_CHECK(strcmp(ac, "07:-05:23") == 0);
  TARGET_CHECK_EQ_INT(p - ac, 9);
  p = ac;
  // The width is cut to 11 characters, so text and terminator fit in the buffer.
  GUI_AddDec(1, 40, &p);
  TARGET_CHECK(strcmp(ac, "00000000001") == 0);
}

int main() {
  GUI_Init();
  _CheckZeroFreeForm();
  _CheckDoubleByteText();
  _CheckAddDec();
  return TARGET_Result("text_encoding");
}
