/*
 * GUI_DispStringInRect: text laid out in a rectangle, aligned, wrapped and spaced (GUI.h,
 * text layout).
 *
 * The lines are found twice, once to count them for the vertical alignment and once to
 * draw them, so nothing is stored: a line is measured one character at a time while it is
 * scanned, and the whole layout costs two passes over the text. The rectangle becomes the
 * user clipping rectangle for the drawing, so every visible part of the window is cut to it.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define CHAR_LINE_FEED '\n'
#define CHAR_SPACE ' '

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  int NumDraw; /* bytes of the line that are drawn */
  int NumUsed; /* bytes up to the next line's first, break included */
  int Width;   /* pixels of the drawn bytes */
} LAYOUT_LINE;

/*********************************************************************
 *
 *       Static prototypes
 */
static LAYOUT_LINE _GetLine(const char* s, int xSize, GUI_WRAPMODE WrapMode);
static LAYOUT_LINE _Take(const char* s, int NumDraw, int NumUsed, int AtSpace);
static int _CountLines(const char* s, int xSize, GUI_WRAPMODE WrapMode);
static int _GetTop(const GUI_RECT* pRect, int TextAlign, int NumLines, int LineDist);
static int _FloorHalf(int v);

/*********************************************************************
 *
 *       Public functions
 */
void GUI_DispStringInRect(const char* s, const GUI_RECT* pRect, int TextAlign) {
  GUI_DispStringInRectEx(s, pRect, TextAlign, GUI_WRAPMODE_NONE, 0);
}

void GUI_DispStringInRectWrap(const char* s, const GUI_RECT* pRect, int TextAlign,
                              GUI_WRAPMODE WrapMode) {
  GUI_DispStringInRectEx(s, pRect, TextAlign, WrapMode, 0);
}

void GUI_DispStringInRectEx(const char* s, const GUI_RECT* pRect, int TextAlign,
                            GUI_WRAPMODE WrapMode, int LineSpacing) {
  if (!s || !pRect || pRect->x1 < pRect->x0 || pRect->y1 < pRect->y0) {
    return;
  }
  GUI_LOCK();
  const GUI_FONT* pFont = GUI_Context.pAFont;
  int xSize = pRect->x1 - pRect->x0 + 1;
  int LineDist = pFont->YDist * pFont->YMag + LineSpacing;
  int y = _GetTop(pRect, TextAlign, _CountLines(s, xSize, WrapMode), LineDist);
  /* Cut to the rectangle, inside any user clipping rectangle already set. */
  const GUI_RECT* pOldClip = GUI_Context.WM__pUserClipRect;
  GUI_RECT Clip = *pRect;
  if (pOldClip) {
    Clip.x0 = pOldClip->x0 > Clip.x0 ? pOldClip->x0 : Clip.x0;
    Clip.y0 = pOldClip->y0 > Clip.y0 ? pOldClip->y0 : Clip.y0;
    Clip.x1 = pOldClip->x1 < Clip.x1 ? pOldClip->x1 : Clip.x1;
    Clip.y1 = pOldClip->y1 < Clip.y1 ? pOldClip->y1 : Clip.y1;
  }
  GUI_Context.WM__pUserClipRect = &Clip;
  int OldAlign = GUI_Context.TextAlign;
  GUI_Context.TextAlign = GUI_TA_LEFT | GUI_TA_TOP;
  int Horizontal = TextAlign & GUI_TA_HORIZONTAL;
  while (*s) {
    LAYOUT_LINE Line = _GetLine(s, xSize, WrapMode);
    int Free = xSize - Line.Width;
    int x = pRect->x0 + (Horizontal == GUI_TA_RIGHT  ? Free
                         : Horizontal == GUI_TA_LEFT ? 0
                                                     : _FloorHalf(Free));
    GUI_Context.DispPosX = (I16)x;
    GUI_Context.DispPosY = (I16)y;
    GUI__DispLine(s, Line.NumDraw);
    s += Line.NumUsed;
    y += LineDist;
  }
  GUI_Context.TextAlign = (I16)OldAlign;
  GUI_Context.WM__pUserClipRect = pOldClip;
  GUI_UNLOCK();
}

int GUI_WrapGetNumLines(const char* s, int xSize, GUI_WRAPMODE WrapMode) {
  if (!s) {
    return 0;
  }
  GUI_LOCK();
  int NumLines = _CountLines(s, xSize, WrapMode);
  GUI_UNLOCK();
  return NumLines;
}

/*********************************************************************
 *
 *       Static functions
 */
static int _CountLines(const char* s, int xSize, GUI_WRAPMODE WrapMode) {
  int NumLines = 0;
  while (*s) {
    s += _GetLine(s, xSize, WrapMode).NumUsed;
    NumLines++;
  }
  return NumLines;
}

/* The first line's top row. The block is (NumLines - 1) line distances and one font
 * height high; the baseline form puts the first line's baseline row on the middle row. */
static int _GetTop(const GUI_RECT* pRect, int TextAlign, int NumLines, int LineDist) {
  const GUI_FONT* pFont = GUI_Context.pAFont;
  int ySize = pRect->y1 - pRect->y0 + 1;
  int Height = (NumLines > 0 ? NumLines - 1 : 0) * LineDist + pFont->YSize * pFont->YMag;
  switch (TextAlign & GUI_TA_VERTICAL) {
  case GUI_TA_BOTTOM:
    return pRect->y1 + 1 - Height;
  case GUI_TA_VCENTER:
    return pRect->y0 + _FloorHalf(ySize - Height);
  case GUI_TA_BASELINE:
    return _FloorHalf(pRect->y0 + pRect->y1) - (pFont->Baseline * pFont->YMag - 1);
  default:
    return pRect->y0;
  }
}

/*
 * One line from s: up to a line feed, or, when wrapping, up to where the width runs out.
 * Widths are summed character by character, so a line costs one pass; a font with an
 * encoding of its own is measured at each space instead and breaks only there.
 */
static LAYOUT_LINE _GetLine(const char* s, int xSize, GUI_WRAPMODE WrapMode) {
  int End = 0;
  while (s[End] && s[End] != CHAR_LINE_FEED) {
    End++;
  }
  int NumUsed = End + (s[End] == CHAR_LINE_FEED);
  if (WrapMode == GUI_WRAPMODE_NONE) {
    return _Take(s, End, NumUsed, 0);
  }
  int Encoded = GUI_Context.pAFont->pafEncode != 0;
  int Width = 0, LastSpace = -1, NumFit = End;
  for (int i = 0; i < End; i++) {
    if (s[i] == CHAR_SPACE && (Encoded ? GUI__GetLineDistX(s, i) : Width) <= xSize) {
      LastSpace = i;
    }
    if (!Encoded) {
      Width += GUI__GetLineDistX(s + i, 1);
      if (Width > xSize) {
        NumFit = i;
        break;
      }
    }
  }
  if (Encoded) {
    NumFit = GUI__GetLineDistX(s, End) <= xSize ? End : 0;
  }
  if (NumFit == End) {
    return _Take(s, End, NumUsed, 0);
  }
  if ((WrapMode == GUI_WRAPMODE_WORD || Encoded) && LastSpace > 0) {
    int Next = LastSpace;
    while (s[Next] == CHAR_SPACE) {
      Next++;
    }
    return _Take(s, LastSpace, Next, 1);
  }
  if (Encoded) {
    return _Take(s, End, NumUsed, 0); /* no space to break at: cut by the clipping */
  }
  NumFit = NumFit > 0 ? NumFit : 1; /* a character wider than the rectangle still moves on */
  return _Take(s, NumFit, NumFit, 0);
}

/* A line of NumDraw bytes (less the spaces before a break at a space) and the bytes it
 * uses up. */
static LAYOUT_LINE _Take(const char* s, int NumDraw, int NumUsed, int AtSpace) {
  LAYOUT_LINE Line;
  while (AtSpace && NumDraw > 0 && s[NumDraw - 1] == CHAR_SPACE) {
    NumDraw--;
  }
  Line.NumDraw = NumDraw;
  Line.NumUsed = NumUsed;
  Line.Width = GUI__GetLineDistX(s, NumDraw);
  return Line;
}

/* v / 2 rounded toward minus infinity, for a free space that may be negative. */
static int _FloorHalf(int v) {
  return v >= 0 ? v / 2 : -((1 - v) / 2);
}
