/*
 * LCD_DrawBitmap_565: bitmaps whose pixels are 16-bit 565 indices (red in the low bits), and
 * the drawer that the M565 format shares with them.
 *
 * Data that already has the destination's format goes to the display layer in one call.
 * Anything else is converted pixel by pixel through the foreground colour, so that the
 * destination's own conversion decides the index; a run of equal values costs one
 * conversion.
 */

#include <string.h>

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define BMP16_FIXED_PALETTE 565 /* the display format whose indices the data holds */
#define BMP16_BYTES_PER_PIXEL 2
#define BMP16_NO_VALUE (-1) /* no pixel value converted yet */

/*********************************************************************
 *
 *       Static prototypes
 */
static void _Draw565(int x0, int y0, int xsize, int ysize, const U8* pPixel,
                     const LCD_LOGPALETTE* pLogPal, int xMag, int yMag);
static int _IsUnchanged(tLCDDEV_Index2Color* pfIndex2Color, int SwapRB);
static void _DrawConverted(int x0, int y0, int xsize, int ysize, const U8* pPixel, int BytesPerLine,
                           tLCDDEV_Index2Color* pfIndex2Color);
static void _DrawMagnified(int x0, int y0, int xsize, int ysize, const U8* pPixel, int xMag,
                           int yMag, tLCDDEV_Index2Color* pfIndex2Color);
static unsigned _GetValue(const U8* pPixel, int x);
static void _SetColorOf(unsigned Value, int* pLast, tLCDDEV_Index2Color* pfIndex2Color);

/*********************************************************************
 *
 *       Public data
 */
const GUI_BITMAP_METHODS GUI_BitmapMethods565 = {_Draw565, LCD_Index2Color_565};

/*********************************************************************
 *
 *       Public functions
 */
void LCD__DrawBitmap16(int x0, int y0, int xsize, int ysize, const U8* pPixel, int xMag, int yMag,
                       tLCDDEV_Index2Color* pfIndex2Color, int SwapRB) {
  unsigned OldIndex = LCD_GetColorIndex();
  int Mag = xMag | yMag;
  int BytesPerLine = BMP16_BYTES_PER_PIXEL * xsize;
  if (Mag == 1 && _IsUnchanged(pfIndex2Color, SwapRB)) {
    LCD_DrawBitmap(x0, y0, xsize, ysize, 1, 1, 16, BytesPerLine, pPixel, 0);
    return;
  }
  if (Mag == 1) {
    const LCD_RECT* pClip = &GUI_Context.ClipRect;
    int x1 = x0 + xsize - 1;
    int y1 = y0 + ysize - 1;
    if (pClip->y0 > y0) {
      int Diff = pClip->y0 - y0;
      pPixel += Diff * BytesPerLine;
      y0 = pClip->y0;
      ysize -= Diff;
    }
    if (y1 > pClip->y1) {
      ysize -= y1 - pClip->y1;
    }
    if (ysize <= 0) {
      return;
    }
    if (x1 > pClip->x1) {
      xsize -= x1 - pClip->x1;
    }
    if (pClip->x0 > x0) {
      int Diff = pClip->x0 - x0;
      xsize -= Diff;
      pPixel += Diff * BMP16_BYTES_PER_PIXEL;
      x0 = pClip->x0;
    }
    if (xsize <= 0) {
      return;
    }
    _DrawConverted(x0, y0, xsize, ysize, pPixel, BytesPerLine, pfIndex2Color);
  } else {
    _DrawMagnified(x0, y0, xsize, ysize, pPixel, xMag, yMag, pfIndex2Color);
  }
  GUI_SetColorIndex(OldIndex);
}

/*********************************************************************
 *
 *       Static functions
 */
static void _Draw565(int x0, int y0, int xsize, int ysize, const U8* pPixel,
                     const LCD_LOGPALETTE* pLogPal, int xMag, int yMag) {
  (void)pLogPal; /* the pixels are colours, not palette indices */
  LCD__DrawBitmap16(x0, y0, xsize, ysize, pPixel, xMag, yMag, LCD_Index2Color_565, 0);
}

/* A memory device tells its format by the converter of the table it names; the display by
 * its fixed palette. */
static int _IsUnchanged(tLCDDEV_Index2Color* pfIndex2Color, int SwapRB) {
#if GUI_SUPPORT_DEVICES
  const tLCDDEV_APIList* pMemDevAPI = GUI_Context.pDeviceAPI->pMemDevAPI;
  if (pMemDevAPI == 0) {
    return 0;
  }
  if (GUI_Context.hDevData) {
    return pMemDevAPI->pfIndex2Color == pfIndex2Color;
  }
#else
  (void)pfIndex2Color;
#endif
  int Layer = GUI_Context.SelLayer;
  return LCD_GetFixedPaletteEx(Layer) == BMP16_FIXED_PALETTE &&
         (LCD_GetSwapRBEx(Layer) != 0) == (SwapRB != 0);
}

/* Already clipped; rows keep the pitch of the whole width, whatever was cut off. The first
 * value of a call is always converted. */
static void _DrawConverted(int x0, int y0, int xsize, int ysize, const U8* pPixel, int BytesPerLine,
                           tLCDDEV_Index2Color* pfIndex2Color) {
  tLCDDEV_SetPixelIndex* pfSetPixelIndex = GUI__pDeviceAPI->pfSetPixelIndex;
  int Last = BMP16_NO_VALUE;
  for (int y = y0; y < y0 + ysize; y++, pPixel += BytesPerLine) {
    for (int x = 0; x < xsize; x++) {
      _SetColorOf(_GetValue(pPixel, x), &Last, pfIndex2Color);
      pfSetPixelIndex(x0 + x, y, GUI_Context.LCD.aColorIndex16[1]);
    }
  }
}

static void _DrawMagnified(int x0, int y0, int xsize, int ysize, const U8* pPixel, int xMag,
                           int yMag, tLCDDEV_Index2Color* pfIndex2Color) {
  const LCD_RECT* pClip = &GUI_Context.ClipRect;
  int BytesPerLine = BMP16_BYTES_PER_PIXEL * xsize;
  int Last = BMP16_NO_VALUE;
  for (int yi = 0; yi < ysize; yi++, pPixel += BytesPerLine) {
    int y = y0 + yi * yMag;
    int yMax = y + yMag - 1;
    if (yMax < pClip->y0 || y > pClip->y1) {
      continue;
    }
    for (int xi = 0; xi < xsize; xi++) {
      int x = x0 + xi * xMag;
      _SetColorOf(_GetValue(pPixel, xi), &Last, pfIndex2Color);
      LCD_FillRect(x, y, x + xMag - 1, yMax);
    }
  }
}

static unsigned _GetValue(const U8* pPixel, int x) {
  U16 Value;
  memcpy(&Value, pPixel + BMP16_BYTES_PER_PIXEL * x, sizeof(Value));
  return Value;
}

static void _SetColorOf(unsigned Value, int* pLast, tLCDDEV_Index2Color* pfIndex2Color) {
  if ((int)Value != *pLast) {
    LCD_SetColor(pfIndex2Color((int)Value));
    *pLast = (int)Value;
  }
}
