// Draws a text at the text position, line by line. Each line is drawn once for every
// visible part of the active window that its band crosses; the text position is kept in
// window coordinates and moved to the screen only while the line is drawn.
//
// Each line is placed by the text alignment: its left end, centre or right end on the
// position's column, and its top row, the row GUI_GetYAdjust names, or its baseline on the
// position's row. The baseline is the bottom row of the letters that have no descender,
// one row above the font's Baseline, so fonts of any size share it.

#include "GUI_Private.h"

/*********************************************************************
 *       Defines
 */
#define CHAR_LINE_FEED '\n'
#define LINE_MAXLEN 0x7FFF

/*********************************************************************
 *       Static prototypes
 */
static int _GetLineLen(const char* s);
static void _DrawLine(const char* s, int Len);
static void _DispLine(const char* s, int Len);
static int _GetYAdjust(void);

/*********************************************************************
 *       Public functions
 */
void GUI_DispString(const char* s) {
  if (!s) {
    return;
  }
  GUI_LOCK();
  while (*s) {
    int Len = _GetLineLen(s);
    GUI__DispLine(s, Len);
    s += Len;
    if (*s == CHAR_LINE_FEED) {
      GL_DispChar(CHAR_LINE_FEED);
      ++s;
    }
  }
  GUI_UNLOCK();
}

/* The position moves to the line's right end, on the row it was on. */
void GUI__DispLine(const char* s, int Len) {
  int Align = GUI_Context.TextAlign & GUI_TA_HORIZONTAL;
  int y = GUI_Context.DispPosY;
  if (Align != GUI_TA_LEFT) {
    int Width = GUI__GetLineDistX(s, Len);
    GUI_Context.DispPosX =
        (I16)(GUI_Context.DispPosX - (Align == GUI_TA_RIGHT ? Width : Width / 2));
  }
  GUI_Context.DispPosY = (I16)(y - _GetYAdjust());
  _DispLine(s, Len);
  GUI_Context.DispPosY = (I16)y;
}

/*********************************************************************
 *       Static functions
 */
static int _GetLineLen(const char* s) {
  const tGUI_ENC_APIList* pEnc = GUI_Context.pAFont->pafEncode;
  if (pEnc) {
    return pEnc->pfGetLineLen(s, LINE_MAXLEN);
  }
  int Len = 0;
  while (s[Len] && s[Len] != CHAR_LINE_FEED && Len < LINE_MAXLEN) {
    ++Len;
  }
  return Len;
}

static void _DrawLine(const char* s, int Len) {
  const tGUI_ENC_APIList* pEnc = GUI_Context.pAFont->pafEncode;
  if (pEnc) {
    pEnc->pfDispLine(s, Len);
    return;
  }
  for (int i = 0; i < Len; ++i) {
    GL_DispChar((U8)s[i]);
  }
}

#if GUI_WINSUPPORT
static void _DispLine(const char* s, int Len) {
  const GUI_FONT* pFont = GUI_Context.pAFont;
  int x0 = GUI_Context.DispPosX + GUI_Context.xOff;
  int y0 = GUI_Context.DispPosY + GUI_Context.yOff;
  int NumRows = pFont->YDist > pFont->YSize ? pFont->YDist : pFont->YSize;
  // The band reaches one row below the line and to the right edge, so that the renderers'
  // gap fill and glyphs wider than their advance are clipped only by the window.
  GUI_RECT r;
  r.x0 = (I16)x0;
  r.y0 = (I16)y0;
  r.x1 = (I16)GUI_XMAX;
  r.y1 = (I16)(y0 + NumRows * pFont->YMag);
  int xEnd;
  if (!GUI__ForEachVisible(&r, [&] {
        GUI_Context.DispPosX = (I16)x0;
        GUI_Context.DispPosY = (I16)y0;
        _DrawLine(s, Len);
        xEnd = GUI_Context.DispPosX;
      })) {
    xEnd = x0 + GUI__GetLineDistX(s, Len);
  }
  GUI_Context.DispPosX = (I16)(xEnd - GUI_Context.xOff);
  GUI_Context.DispPosY = (I16)(y0 - GUI_Context.yOff);
}
#else
static void _DispLine(const char* s, int Len) {
  _DrawLine(s, Len);
}
#endif

static int _GetYAdjust(void) {
  const GUI_FONT* pFont = GUI_Context.pAFont;
  if ((GUI_Context.TextAlign & GUI_TA_VERTICAL) == GUI_TA_BASELINE) {
    return pFont->Baseline * pFont->YMag - 1;
  }
  return GUI_GetYAdjust();
}
