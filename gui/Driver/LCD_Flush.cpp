/*
 * LCD_Flush: the level-0 functions of a display drawn one band of rows at a time.
 *
 * The band is a small frame buffer of its own whose first row is the band's top row on the
 * screen; the device cuts every call to the band and to the rectangle being drawn, and widens
 * the dirty rectangle by what it drew, so that the port sends no more than changed.
 */

#include "GUI_Private.h"
#include "LCD_Flush.h"

/*********************************************************************
 *
 *       Defines
 */
#define FLUSH_LINES LCD_FLUSH_BAND_LINES

static_assert(FLUSH_LINES > 0 && FLUSH_LINES <= LCD_YSIZE, "a band is 1 to LCD_YSIZE rows");

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  int Active;     /* a pass is drawing into the band */
  GUI_RECT Limit; /* the band's rows within the rectangle of the pass */
  GUI_RECT Dirty; /* what the pass drew; empty while x1 < x0 */
} FLUSH_PASS;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _Begin(int Band, const GUI_RECT* pRect);
static void _End(void);
static int _Cut(int* px0, int* py0, int* px1, int* py1);
static int _IsInside(int x, int y);
static void _AddDirty(int x0, int y0, int x1, int y1);
static LCD_PIXELINDEX* _GetpPixel(int x, int y);

/*********************************************************************
 *
 *       Static data
 */
static LCD_PIXELINDEX _aBand[FLUSH_LINES][LCD_XSIZE];
static FLUSH_PASS _Pass;

/*********************************************************************
 *
 *       Public data
 */
const tLCDDEV_APIList LCD_L0_APIList = LCD_L0_DEVICE_API(
    LCD_FLUSH_DrawBitmap, LCD_L0_Generic_DrawHLine, LCD_L0_Generic_DrawVLine, LCD_FLUSH_FillRect,
    LCD_FLUSH_GetPixelIndex, LCD_FLUSH_SetPixelIndex, LCD_L0_Generic_XorPixel, LCD_L0_SetLUTEntry);

/*********************************************************************
 *
 *       Public functions
 */
/* A call outside a pass is a pass of its own over the bands of its rows. */
#define FLUSH_ALONE(x0, y0, x1, y1, Call)                                                          \
  if (!_Pass.Active) {                                                                             \
    GUI_RECT Rect = {(I16)(x0), (I16)(y0), (I16)(x1), (I16)(y1)};                                  \
    for (int Band = (y0) / FLUSH_LINES; Band <= (y1) / FLUSH_LINES; Band++) {                      \
      _Begin(Band, &Rect);                                                                         \
      Call;                                                                                        \
      _End();                                                                                      \
    }                                                                                              \
    return;                                                                                        \
  }

int LCD_L0_Init(void) {
  _Pass.Active = 0;
  return LCD_INIT_CONTROLLER();
}

void LCD_FLUSH_Render(const GUI_RECT* pRect, void (*pfDraw)(void* pData), void* pData) {
  GUI_RECT All = {0, 0, LCD_XSIZE - 1, LCD_YSIZE - 1};
  const GUI_RECT* p = pRect ? pRect : &All;
  GUI_LOCK();
  for (int Band = p->y0 / FLUSH_LINES; Band <= p->y1 / FLUSH_LINES && Band < LCD_FLUSH_NUM_BANDS;
       Band++) {
    _Begin(Band, p);
    pfDraw(pData);
    _End();
  }
  GUI_UNLOCK();
}

void LCD_FLUSH_SetPixelIndex(int x, int y, int Index) {
  FLUSH_ALONE(x, y, x, y, LCD_FLUSH_SetPixelIndex(x, y, Index));
  if (_IsInside(x, y)) {
    *_GetpPixel(x, y) = (LCD_PIXELINDEX)Index;
    _AddDirty(x, y, x, y);
  }
}

/* Outside the band the picture is not at hand: it reads as index 0. */
unsigned LCD_FLUSH_GetPixelIndex(int x, int y) {
  if (!_Pass.Active || !_IsInside(x, y)) {
    return 0;
  }
  return *_GetpPixel(x, y);
}

void LCD_FLUSH_FillRect(int x0, int y0, int x1, int y1) {
  FLUSH_ALONE(x0, y0, x1, y1, LCD_FLUSH_FillRect(x0, y0, x1, y1));
  if (!_Cut(&x0, &y0, &x1, &y1)) {
    return;
  }
  if (LCD_GetDrawMode() & LCD_DRAWMODE_XOR) {
    LCD_L0_Generic_FillRect(x0, y0, x1, y1);
    return;
  }
  LCD_PIXELINDEX Index = (LCD_PIXELINDEX)LCD_GetColorIndex();
  for (int y = y0; y <= y1; y++) {
    LCD_PIXELINDEX* p = _GetpPixel(x0, y);
    for (int x = x0; x <= x1; x++) {
      *p++ = Index;
    }
  }
  _AddDirty(x0, y0, x1, y1);
}

/* The rows of the band only; the generic drawer writes them through the pixel function. */
void LCD_FLUSH_DrawBitmap(int x0, int y0, int xsize, int ysize, int BitsPerPixel, int BytesPerLine,
                          const U8* pData, int Diff, const void* pTrans) {
  FLUSH_ALONE(
      x0, y0, x0 + xsize - 1, y0 + ysize - 1,
      LCD_FLUSH_DrawBitmap(x0, y0, xsize, ysize, BitsPerPixel, BytesPerLine, pData, Diff, pTrans));
  int yBand0 = y0, yBand1 = y0 + ysize - 1, x1 = x0 + xsize - 1, x = x0;
  if (!_Cut(&x, &yBand0, &x1, &yBand1)) {
    return;
  }
  LCD_L0_Generic_DrawBitmap(x0, yBand0, xsize, yBand1 - yBand0 + 1, BitsPerPixel, BytesPerLine,
                            pData + (yBand0 - y0) * BytesPerLine, Diff, pTrans);
}

/* The display shows 16-bit colours directly. */
void LCD_L0_SetLUTEntry(U8 Pos, LCD_COLOR Color) {
  (void)Pos;
  (void)Color;
}

/*********************************************************************
 *
 *       Static functions
 */
static void _Begin(int Band, const GUI_RECT* pRect) {
  int y0 = Band * FLUSH_LINES;
  int y1 = y0 + FLUSH_LINES - 1 < LCD_YSIZE - 1 ? y0 + FLUSH_LINES - 1 : LCD_YSIZE - 1;
  _Pass.Limit.x0 = pRect->x0 > 0 ? pRect->x0 : 0;
  _Pass.Limit.x1 = pRect->x1 < LCD_XSIZE - 1 ? pRect->x1 : (I16)(LCD_XSIZE - 1);
  _Pass.Limit.y0 = (I16)(pRect->y0 > y0 ? pRect->y0 : y0);
  _Pass.Limit.y1 = (I16)(pRect->y1 < y1 ? pRect->y1 : y1);
  _Pass.Dirty.x0 = 1;
  _Pass.Dirty.x1 = 0;
  _Pass.Active = 1;
}

static void _End(void) {
  _Pass.Active = 0;
  if (_Pass.Dirty.x1 < _Pass.Dirty.x0) {
    return;
  }
  LCD_FLUSH_BAND Band = {_Pass.Dirty.x0,
                         _Pass.Dirty.y0,
                         _Pass.Dirty.x1,
                         _Pass.Dirty.y1,
                         _GetpPixel(_Pass.Dirty.x0, _Pass.Dirty.y0),
                         LCD_XSIZE};
  LCD_X_FlushBand(&Band);
}

/* Cuts the rectangle to the pass's limit; 0 when nothing of it is left. */
static int _Cut(int* px0, int* py0, int* px1, int* py1) {
  const GUI_RECT* p = &_Pass.Limit;
  *px0 = *px0 > p->x0 ? *px0 : p->x0;
  *py0 = *py0 > p->y0 ? *py0 : p->y0;
  *px1 = *px1 < p->x1 ? *px1 : p->x1;
  *py1 = *py1 < p->y1 ? *py1 : p->y1;
  return *px0 <= *px1 && *py0 <= *py1;
}

static int _IsInside(int x, int y) {
  const GUI_RECT* p = &_Pass.Limit;
  return x >= p->x0 && x <= p->x1 && y >= p->y0 && y <= p->y1;
}

static void _AddDirty(int x0, int y0, int x1, int y1) {
  GUI_RECT* p = &_Pass.Dirty;
  if (p->x1 < p->x0) {
    *p = GUI_RECT{(I16)x0, (I16)y0, (I16)x1, (I16)y1};
    return;
  }
  p->x0 = (I16)(x0 < p->x0 ? x0 : p->x0);
  p->y0 = (I16)(y0 < p->y0 ? y0 : p->y0);
  p->x1 = (I16)(x1 > p->x1 ? x1 : p->x1);
  p->y1 = (I16)(y1 > p->y1 ? y1 : p->y1);
}

/* Row y of the screen is row y - the band's top of the band. */
static LCD_PIXELINDEX* _GetpPixel(int x, int y) {
  return &_aBand[y % FLUSH_LINES][x];
}
