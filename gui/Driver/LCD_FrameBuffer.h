/*
 * LCD_FrameBuffer.h: the display device of the library, a frame buffer in RAM.
 *
 * The device stores one colour index (LCD_PIXELINDEX, 16 bits) per pixel, LCD_XSIZE pixels a
 * row, rows from top to bottom, in the display's colour format (LCD_L0_Index2Color turns an
 * index into its colour). Whoever shows or checks the picture reads it from here: tests, a
 * simulation window on the PC, a DMA that feeds a panel.
 *
 *  - LCD_FrameBuffer.aPixel[y][x]: the pixels. Guard words of LCD_FB_GUARD lie right before
 *    and after them; a write outside the picture changes them (LCD_FB_CheckGuards).
 *  - LCD_FB_ChangeCount: counts the drawing calls that reached the device, so a viewer can
 *    tell cheaply whether the picture changed since it last looked.
 *  - LCD_FB_aLUT: the controller's lookup table as LCD_L0_SetLUTEntry left it; at 16 bits per
 *    pixel the pixels do not go through it.
 *  - LCD_FB_SetInitResult: what the next start of the controller reports, so that a
 *    controller which does not answer can be played (LCD_ERR_CONTROLLER_NOT_FOUND): this
 *    device defines configuration A's start routine, ili9320_Initializtion, for it.
 *
 * The device functions get coordinates already clipped by the display layer and do not
 * check them again, except LCD_L0_GetPixelIndex, which reads 0 outside the picture.
 */
#ifndef LCD_FRAMEBUFFER_H
#define LCD_FRAMEBUFFER_H

#include "LCD_Driver.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LCD_FB_XSIZE LCD_XSIZE
#define LCD_FB_YSIZE LCD_YSIZE
#define LCD_FB_NUM_PIXELS (LCD_FB_XSIZE * LCD_FB_YSIZE)
#define LCD_FB_NUM_GUARDS 8
#define LCD_FB_GUARD 0xA5C3E1F0u
#define LCD_FB_LUT_SIZE LCD_MAX_LOG_COLORS

typedef struct {
  U32 aGuardBefore[LCD_FB_NUM_GUARDS];
  LCD_PIXELINDEX aPixel[LCD_FB_YSIZE][LCD_FB_XSIZE];
  U32 aGuardAfter[LCD_FB_NUM_GUARDS];
} LCD_FRAMEBUFFER;

extern LCD_FRAMEBUFFER LCD_FrameBuffer;
extern volatile U32 LCD_FB_ChangeCount;
extern LCD_COLOR LCD_FB_aLUT[LCD_FB_LUT_SIZE];

void LCD_FB_SetInitResult(int Result); /* 0 or an LCD_ERR_ code; stays until changed */
int LCD_FB_CheckGuards(void);          /* 1 while every guard word is intact */

/* The device's functions, its table's entries. */
void LCD_L0_DrawBitmap(int x0, int y0, int xsize, int ysize, int BitsPerPixel, int BytesPerLine,
                       const U8* pData, int Diff, const void* pTrans);
void LCD_L0_DrawHLine(int x0, int y, int x1);
void LCD_L0_DrawVLine(int x, int y0, int y1);
void LCD_L0_FillRect(int x0, int y0, int x1, int y1);
unsigned LCD_L0_GetPixelIndex(int x, int y);
void LCD_L0_SetPixelIndex(int x, int y, int Index);
void LCD_L0_XorPixel(int x, int y);

/* Rows in RAM (Driver/LCD_Driver.h), for its own functions and the antialiased mixer: the
 * address of pixel (x, y), inside the picture, and its row's pixels follow it; after changing
 * them the mixer reports the change once. An antialiased line's row has two or three pixels, so
 * two calls a row cost about as much as mixing them: inline, they cost nothing.
 * LCD_L0_FillRow sets NumPixels pixels from pRow on to one index, a machine word at a time. */
#define LCD_L0_ROWS_IN_RAM

static inline LCD_PIXELINDEX* LCD_L0_GetpRow(int x, int y) {
  return &LCD_FrameBuffer.aPixel[y][x];
}

static inline void LCD_L0_RowChanged(void) {
  LCD_FB_ChangeCount = LCD_FB_ChangeCount + 1;
}

void LCD_L0_FillRow(LCD_PIXELINDEX* pRow, unsigned Index, int NumPixels);

#ifdef __cplusplus
}
#endif

#endif /* LCD_FRAMEBUFFER_H */
