/*
 * LCD_FrameBuffer: the level-0 functions of the display, working on a frame buffer in RAM.
 *
 * Spans are filled a machine word at a time and bitmap rows are walked inside the device,
 * so neither a fill nor a line nor a bitmap costs a function call per pixel.
 */

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "GUI_Private.h"
#include "LCD_FrameBuffer.h"

/*********************************************************************
 *
 *       Defines
 */
#define XSIZE LCD_FB_XSIZE
#define YSIZE LCD_FB_YSIZE
#define PIXEL_MASK 0xFFFFu /* every index bit of a 16-bit pixel */

/*********************************************************************
 *
 *       Types
 */
/* The widest store the processor does in one instruction. */
typedef uintptr_t FB_WORD;
#define PIXELS_PER_WORD (sizeof(FB_WORD) / sizeof(LCD_PIXELINDEX))

/* A write just past either end of the picture must land on a guard word. */
static_assert(offsetof(LCD_FRAMEBUFFER, aPixel) == sizeof(U32) * LCD_FB_NUM_GUARDS,
              "guard words right before the pixels");
static_assert(offsetof(LCD_FRAMEBUFFER, aGuardAfter) ==
                  offsetof(LCD_FRAMEBUFFER, aPixel) + sizeof(LCD_FrameBuffer.aPixel),
              "guard words right after the pixels");

/*********************************************************************
 *
 *       Static prototypes
 */
static FB_WORD _Replicate(unsigned Index);
static void _XorSpan(LCD_PIXELINDEX* p, int NumPixels);
static void _DrawRow1(LCD_PIXELINDEX* pDest, const U8* pData, int Diff, int NumPixels,
                      const LCD_PIXELINDEX* pTrans);
static void _DrawRowPacked(LCD_PIXELINDEX* pDest, const U8* pData, int Diff, int NumPixels,
                           int BitsPerPixel, const LCD_PIXELINDEX* pTrans);
static void _DrawRow8(LCD_PIXELINDEX* pDest, const U8* pData, int NumPixels,
                      const LCD_PIXELINDEX* pTrans);
static void _DrawRow16(LCD_PIXELINDEX* pDest, const U8* pData, int NumPixels);
static void _PutPixel(LCD_PIXELINDEX* p, unsigned Value, const LCD_PIXELINDEX* pTrans);

/*********************************************************************
 *
 *       Static data
 */
static int _InitResult;

/*********************************************************************
 *
 *       Public data
 */
LCD_FRAMEBUFFER LCD_FrameBuffer;
volatile U32 LCD_FB_ChangeCount;
LCD_COLOR LCD_FB_aLUT[LCD_FB_LUT_SIZE];

const tLCDDEV_APIList LCD_L0_APIList = LCD_L0_DEVICE_API(
    LCD_L0_DrawBitmap, LCD_L0_DrawHLine, LCD_L0_DrawVLine, LCD_L0_FillRect, LCD_L0_GetPixelIndex,
    LCD_L0_SetPixelIndex, LCD_L0_XorPixel, LCD_L0_SetLUTEntry);

/*********************************************************************
 *
 *       Public functions
 */
void LCD_FB_SetInitResult(int Result) {
  _InitResult = Result;
}

int LCD_FB_CheckGuards(void) {
  for (int i = 0; i < LCD_FB_NUM_GUARDS; i++) {
    if (LCD_FrameBuffer.aGuardBefore[i] != LCD_FB_GUARD ||
        LCD_FrameBuffer.aGuardAfter[i] != LCD_FB_GUARD) {
      return 0;
    }
  }
  return 1;
}

int ili9320_Initializtion(void) {
  return _InitResult;
}

/* The panel's memory holds whatever it held; only the guards are set, and the display layer
 * clears the picture once the controller has answered. */
int LCD_L0_Init(void) {
  for (int i = 0; i < LCD_FB_NUM_GUARDS; i++) {
    LCD_FrameBuffer.aGuardBefore[i] = LCD_FB_GUARD;
    LCD_FrameBuffer.aGuardAfter[i] = LCD_FB_GUARD;
  }
  return LCD_INIT_CONTROLLER();
}

void LCD_L0_SetPixelIndex(int x, int y, int Index) {
  *LCD_L0_GetpRow(x, y) = (LCD_PIXELINDEX)Index;
  LCD_FB_ChangeCount = LCD_FB_ChangeCount + 1;
}

unsigned LCD_L0_GetPixelIndex(int x, int y) {
  if (x < 0 || x >= XSIZE || y < 0 || y >= YSIZE) {
    return 0;
  }
  return *LCD_L0_GetpRow(x, y);
}

void LCD_L0_XorPixel(int x, int y) {
  LCD_PIXELINDEX* p = LCD_L0_GetpRow(x, y);
  *p = (LCD_PIXELINDEX)(*p ^ PIXEL_MASK);
  LCD_FB_ChangeCount = LCD_FB_ChangeCount + 1;
}

void LCD_L0_DrawHLine(int x0, int y, int x1) {
  LCD_L0_FillRect(x0, y, x1, y);
}

void LCD_L0_DrawVLine(int x, int y0, int y1) {
  LCD_PIXELINDEX* p = LCD_L0_GetpRow(x, y0);
  int xor_ = GUI_Context.DrawMode & LCD_DRAWMODE_XOR;
  LCD_PIXELINDEX Index = GUI_Context.LCD.aColorIndex16[1];
  for (int y = y0; y <= y1; y++, p += XSIZE) {
    *p = xor_ ? (LCD_PIXELINDEX)(*p ^ PIXEL_MASK) : Index;
  }
  LCD_FB_ChangeCount = LCD_FB_ChangeCount + 1;
}

/* Full-width rectangles are one contiguous span; the whole-screen clear is one of them. */
void LCD_L0_FillRect(int x0, int y0, int x1, int y1) {
  int NumPixels = x1 - x0 + 1;
  int NumRows = y1 - y0 + 1;
  LCD_PIXELINDEX* p = LCD_L0_GetpRow(x0, y0);
  if (NumPixels == XSIZE) {
    NumPixels *= NumRows;
    NumRows = 1;
  }
  if (GUI_Context.DrawMode & LCD_DRAWMODE_XOR) {
    for (; NumRows > 0; NumRows--, p += XSIZE) {
      _XorSpan(p, NumPixels);
    }
  } else {
    unsigned Index = GUI_Context.LCD.aColorIndex16[1];
    for (; NumRows > 0; NumRows--, p += XSIZE) {
      LCD_L0_FillRow(p, Index, NumPixels);
    }
  }
  LCD_FB_ChangeCount = LCD_FB_ChangeCount + 1;
}

void LCD_L0_DrawBitmap(int x0, int y0, int xsize, int ysize, int BitsPerPixel, int BytesPerLine,
                       const U8* pData, int Diff, const void* pTrans) {
  const LCD_PIXELINDEX* paTrans = (const LCD_PIXELINDEX*)pTrans;
  LCD_PIXELINDEX* pDest = LCD_L0_GetpRow(x0, y0);
  for (int y = 0; y < ysize; y++, pDest += XSIZE, pData += BytesPerLine) {
    switch (BitsPerPixel) {
    case 1:
      _DrawRow1(pDest, pData, Diff, xsize, paTrans);
      break;
    case 2:
    case 4:
      _DrawRowPacked(pDest, pData, Diff, xsize, BitsPerPixel, paTrans);
      break;
    case 8:
      _DrawRow8(pDest, pData, xsize, paTrans);
      break;
    case 16:
      _DrawRow16(pDest, pData, xsize);
      break;
    default:
      return;
    }
  }
  LCD_FB_ChangeCount = LCD_FB_ChangeCount + 1;
}

/* The display shows 16-bit colours directly; the table is kept for those who read it. */
void LCD_L0_SetLUTEntry(U8 Pos, LCD_COLOR Color) {
  LCD_FB_aLUT[Pos] = Color;
}

void LCD_L0_FillRow(LCD_PIXELINDEX* p, unsigned Index, int NumPixels) {
  if ((Index & 0xFFu) == ((Index >> 8) & 0xFFu)) {
    memset(p, (int)(Index & 0xFFu), (size_t)NumPixels * sizeof(LCD_PIXELINDEX));
    return;
  }
  for (; NumPixels > 0 && ((uintptr_t)p % sizeof(FB_WORD)) != 0; NumPixels--) {
    *p++ = (LCD_PIXELINDEX)Index;
  }
  FB_WORD w = _Replicate(Index);
  for (; NumPixels >= (int)(4 * PIXELS_PER_WORD); NumPixels -= (int)(4 * PIXELS_PER_WORD)) {
    memcpy(p, &w, sizeof(w));
    memcpy(p + PIXELS_PER_WORD, &w, sizeof(w));
    memcpy(p + 2 * PIXELS_PER_WORD, &w, sizeof(w));
    memcpy(p + 3 * PIXELS_PER_WORD, &w, sizeof(w));
    p += 4 * PIXELS_PER_WORD;
  }
  for (; NumPixels > 0; NumPixels--) {
    *p++ = (LCD_PIXELINDEX)Index;
  }
}

/*********************************************************************
 *
 *       Static functions
 */
static FB_WORD _Replicate(unsigned Index) {
  return (FB_WORD)(Index & PIXEL_MASK) * (FB_WORD)0x0001000100010001ull;
}

static void _XorSpan(LCD_PIXELINDEX* p, int NumPixels) {
  for (; NumPixels > 0 && ((uintptr_t)p % sizeof(FB_WORD)) != 0; NumPixels--, p++) {
    *p = (LCD_PIXELINDEX)(*p ^ PIXEL_MASK);
  }
  FB_WORD Mask = _Replicate(PIXEL_MASK);
  for (; NumPixels >= (int)PIXELS_PER_WORD; NumPixels -= (int)PIXELS_PER_WORD) {
    FB_WORD w;
    memcpy(&w, p, sizeof(w));
    w ^= Mask;
    memcpy(p, &w, sizeof(w));
    p += PIXELS_PER_WORD;
  }
  for (; NumPixels > 0; NumPixels--, p++) {
    *p = (LCD_PIXELINDEX)(*p ^ PIXEL_MASK);
  }
}

/* Pixel value 0 is left out in transparent and XOR mode; in XOR mode every other value
 * inverts the display pixel, otherwise it is written through the index table. */
static void _PutPixel(LCD_PIXELINDEX* p, unsigned Value, const LCD_PIXELINDEX* pTrans) {
  U8 DrawMode = GUI_Context.DrawMode;
  if (DrawMode & (LCD_DRAWMODE_TRANS | LCD_DRAWMODE_XOR)) {
    if (Value == 0) {
      return;
    }
    if (DrawMode & LCD_DRAWMODE_XOR) {
      *p = (LCD_PIXELINDEX)(*p ^ PIXEL_MASK);
      return;
    }
  }
  *p = pTrans ? pTrans[Value] : (LCD_PIXELINDEX)Value;
}

/* Fonts come this way: a whole byte of eight pixels is written without looking at modes
 * again when the row is drawn opaque. */
static void _DrawRow1(LCD_PIXELINDEX* pDest, const U8* pData, int Diff, int NumPixels,
                      const LCD_PIXELINDEX* pTrans) {
  LCD_PIXELINDEX aIndex[2] = {0, 1};
  if (pTrans) {
    aIndex[0] = pTrans[0];
    aIndex[1] = pTrans[1];
  }
  if (GUI_Context.DrawMode & (LCD_DRAWMODE_TRANS | LCD_DRAWMODE_XOR)) {
    int Xor = GUI_Context.DrawMode & LCD_DRAWMODE_XOR;
    for (int i = 0; i < NumPixels; i++, pDest++) {
      int Bit = Diff + i;
      if (pData[Bit >> 3] & (0x80u >> (Bit & 7))) {
        *pDest = Xor ? (LCD_PIXELINDEX)(*pDest ^ PIXEL_MASK) : aIndex[1];
      }
    }
    return;
  }
  int i = 0;
  for (; i < NumPixels && ((Diff + i) & 7) != 0; i++) {
    int Bit = Diff + i;
    *pDest++ = aIndex[(pData[Bit >> 3] >> (7 - (Bit & 7))) & 1];
  }
  const U8* p = pData + ((Diff + i) >> 3);
  for (; i + 8 <= NumPixels; i += 8, pDest += 8) {
    unsigned Byte = *p++;
    pDest[0] = aIndex[(Byte >> 7) & 1];
    pDest[1] = aIndex[(Byte >> 6) & 1];
    pDest[2] = aIndex[(Byte >> 5) & 1];
    pDest[3] = aIndex[(Byte >> 4) & 1];
    pDest[4] = aIndex[(Byte >> 3) & 1];
    pDest[5] = aIndex[(Byte >> 2) & 1];
    pDest[6] = aIndex[(Byte >> 1) & 1];
    pDest[7] = aIndex[Byte & 1];
  }
  for (int Bit = 0; i < NumPixels; i++, Bit++) {
    *pDest++ = aIndex[(*p >> (7 - Bit)) & 1];
  }
}

static void _DrawRowPacked(LCD_PIXELINDEX* pDest, const U8* pData, int Diff, int NumPixels,
                           int BitsPerPixel, const LCD_PIXELINDEX* pTrans) {
  int PixelsPerByte = 8 / BitsPerPixel;
  unsigned Mask = (1u << BitsPerPixel) - 1;
  for (int i = 0; i < NumPixels; i++, pDest++) {
    int Pos = Diff + i;
    int Shift = 8 - BitsPerPixel * (Pos % PixelsPerByte + 1);
    _PutPixel(pDest, (pData[Pos / PixelsPerByte] >> Shift) & Mask, pTrans);
  }
}

static void _DrawRow8(LCD_PIXELINDEX* pDest, const U8* pData, int NumPixels,
                      const LCD_PIXELINDEX* pTrans) {
  for (int i = 0; i < NumPixels; i++) {
    _PutPixel(pDest + i, pData[i], pTrans);
  }
}

/* 16-bit data are device indices: copied as they are, or inverted where not 0 in XOR mode. */
static void _DrawRow16(LCD_PIXELINDEX* pDest, const U8* pData, int NumPixels) {
  if (!(GUI_Context.DrawMode & LCD_DRAWMODE_XOR)) {
    memcpy(pDest, pData, (size_t)NumPixels * sizeof(LCD_PIXELINDEX));
    return;
  }
  for (int i = 0; i < NumPixels; i++) {
    U16 Value;
    memcpy(&Value, pData + 2 * i, sizeof(Value));
    if (Value) {
      pDest[i] = (LCD_PIXELINDEX)(pDest[i] ^ PIXEL_MASK);
    }
  }
}
