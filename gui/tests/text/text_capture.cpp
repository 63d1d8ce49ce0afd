/*
 * Text functions reach the buffer through the current font's callbacks. Tests start a capture,
 * print, then read; the buffer is shared, and restarting overwrites it.
 */
#include "text_capture.h"

char TEXT_acCaptured[TEXT_CAPTURE_SIZE];
static int _NumCaptured;

static void _DispChar(U16 c) {
  // Keeps room for the terminator: at most 63 characters are stored, later ones only advance the
  // position.
  if (_NumCaptured < TEXT_CAPTURE_SIZE - 1) {
    TEXT_acCaptured[_NumCaptured++] = (char)c;
    TEXT_acCaptured[_NumCaptured] = 0;
  }
  ++GUI_Context.DispPosX;
}

static int _GetCharDistX(U16 c) {
  (void)c;
  return 1;
}

static void _GetFontInfo(const GUI_FONT* pFont, GUI_FONTINFO* pfi) {
  (void)pFont;
  pfi->Flags = 0;
}

static char _IsInFont(const GUI_FONT* pFont, U16 c) {
  (void)pFont;
  (void)c;
  return 1;
}

static const GUI_FONT _FontCapture = {
    _DispChar, _GetCharDistX, _GetFontInfo, _IsInFont, 0, 1, 1, 1, 1, {0}, 0, 0, 0,
};

void TEXT_StartCapture(void) {
  GUI_Context.pAFont = &_FontCapture;
  GUI_Context.DispPosX = 0;
  GUI_Context.DispPosY = 0;
  _NumCaptured = 0;
  TEXT_acCaptured[0] = 0;
}

const char* TEXT_Captured(void) {
  return TEXT_acCaptured;
}
