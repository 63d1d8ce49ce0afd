/*
 * LCD_L0_Generic: the level-0 functions that do not depend on the display device: the
 * display rectangle and the colour format, bound at build time to the converters of the
 * configured fixed palette; and the fast paths of a device that has none of its own, done
 * through its two required pixel functions (Driver/LCD_Driver.h).
 */

#include <string.h>

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
void LCD_L0_GetRect(LCD_RECT* pRect) {
  pRect->x0 = 0;
  pRect->y0 = 0;
  pRect->x1 = LCD_XSIZE - 1;
  pRect->y1 = LCD_YSIZE - 1;
}

unsigned LCD_L0_Color2Index(LCD_COLOR Color) {
  return LCD_L0_COLOR_CONV(LCD_Color2Index)(Color);
}

LCD_COLOR LCD_L0_Index2Color(int Index) {
  return LCD_L0_COLOR_CONV(LCD_Index2Color)(Index);
}

unsigned LCD_L0_GetIndexMask(void) {
  return LCD_L0_COLOR_CONV(LCD_GetIndexMask)();
}

unsigned LCD_L0_GetBitmapValue(const U8* pRow, int Pos, int BitsPerPixel) {
  if (BitsPerPixel == 16) {
    U16 Value;
    memcpy(&Value, pRow + 2 * Pos, sizeof(Value));
    return Value;
  }
  int PixelsPerByte = 8 / BitsPerPixel;
  int Shift = 8 - BitsPerPixel * (Pos % PixelsPerByte + 1);
  return (pRow[Pos / PixelsPerByte] >> Shift) & ((1u << BitsPerPixel) - 1);
}

void LCD_L0_Generic_XorPixel(int x, int y) {
  unsigned Index = LCD_L0_APIList.pfGetPixelIndex(x, y);
  LCD_L0_APIList.pfSetPixelIndex(x, y, (int)(Index ^ LCD_L0_GetIndexMask()));
}

void LCD_L0_Generic_DrawHLine(int x0, int y, int x1) {
  LCD_L0_APIList.pfFillRect(x0, y, x1, y);
}

void LCD_L0_Generic_DrawVLine(int x, int y0, int y1) {
  LCD_L0_APIList.pfFillRect(x, y0, x, y1);
}

void LCD_L0_Generic_FillRect(int x0, int y0, int x1, int y1) {
  int Xor = LCD_GetDrawMode() & LCD_DRAWMODE_XOR;
  int Index = (int)LCD_GetColorIndex();
  for (int y = y0; y <= y1; y++) {
    for (int x = x0; x <= x1; x++) {
      if (Xor) {
        LCD_L0_APIList.pfXorPixel(x, y);
      } else {
        LCD_L0_APIList.pfSetPixelIndex(x, y, Index);
      }
    }
  }
}

/* Left to right, so that a device which streams consecutive pixels of a row can. */
void LCD_L0_Generic_DrawBitmap(int x0, int y0, int xsize, int ysize, int BitsPerPixel,
                               int BytesPerLine, const U8* pData, int Diff, const void* pTrans) {
  const LCD_PIXELINDEX* paTrans = BitsPerPixel < 16 ? (const LCD_PIXELINDEX*)pTrans : NULL;
  int Xor = LCD_GetDrawMode() & LCD_DRAWMODE_XOR;
  for (int y = 0; y < ysize; y++, pData += BytesPerLine) {
    for (int i = 0; i < xsize; i++) {
      unsigned Value = LCD_L0_GetBitmapValue(pData, Diff + i, BitsPerPixel);
      if (BitsPerPixel < 16) {
        LCD_L0_Generic_PutValue(x0 + i, y0 + y, Value, paTrans);
      } else if (!Xor) {
        LCD_L0_APIList.pfSetPixelIndex(x0 + i, y0 + y, (int)Value); /* device indices */
      } else if (Value) {
        LCD_L0_APIList.pfXorPixel(x0 + i, y0 + y);
      }
    }
  }
}

void LCD_L0_Generic_PutValue(int x, int y, unsigned Value, const LCD_PIXELINDEX* pTrans) {
  LCD_DRAWMODE DrawMode = LCD_GetDrawMode();
  if (DrawMode & (LCD_DRAWMODE_TRANS | LCD_DRAWMODE_XOR)) {
    if (Value == 0) {
      return;
    }
    if (DrawMode & LCD_DRAWMODE_XOR) {
      LCD_L0_APIList.pfXorPixel(x, y);
      return;
    }
  }
  LCD_L0_APIList.pfSetPixelIndex(x, y, (int)(pTrans ? pTrans[Value] : Value));
}
