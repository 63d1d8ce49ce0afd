/*
 * LCD_Flush.h: the display device for a panel fed from RAM by a DMA or an LCD controller
 * of the microcontroller, when a whole frame buffer does not fit (GUILIB_DRIVER=flush).
 *
 * The library draws into one band of LCD_FLUSH_BAND_LINES full rows (LCD_ConfDefaults.h):
 * LCD_FLUSH_Render runs the application's drawing once a band, top to bottom, every device
 * function cut to the band's rows, and hands each finished band with its dirty rectangle to
 * the port's LCD_X_FlushBand, which sends those pixels to the panel. The band's RAM is used
 * again for the next band as soon as LCD_X_FlushBand returns.
 *
 * What a pass draws must cover every pixel of the rectangle it is given, its background
 * included: the band holds nothing of the picture before the pass, so a pixel of the dirty
 * rectangle that the pass leaves alone is sent as the band left it. A drawing call outside
 * LCD_FLUSH_Render is a pass of its own over the bands it touches (the start's clear, a
 * filled rectangle); what reads the picture back (XOR, transparent bitmaps, antialiasing)
 * draws right only inside LCD_FLUSH_Render.
 */
#ifndef LCD_FLUSH_H
#define LCD_FLUSH_H

#include "LCD_Driver.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LCD_FLUSH_NUM_BANDS ((LCD_YSIZE + LCD_FLUSH_BAND_LINES - 1) / LCD_FLUSH_BAND_LINES)

/* A finished band: the pixels of its dirty rectangle (screen coordinates, inclusive) start at
 * pPixel, the pixel (x0, y0); a row of it is PixelsPerLine pixels after the one above. */
typedef struct {
  int x0, y0, x1, y1;
  const LCD_PIXELINDEX* pPixel;
  int PixelsPerLine;
} LCD_FLUSH_BAND;

/* What the port defines: sends the band's dirty pixels to the panel before it returns. Called
 * with the library lock held; a band that nothing drew into is not handed over. */
void LCD_X_FlushBand(const LCD_FLUSH_BAND* pBand);

/* Draws the rectangle pRect of the picture (null: the whole display) band by band: pfDraw
 * runs once for each band that pRect touches and must paint all of pRect. Takes the lock. */
void LCD_FLUSH_Render(const GUI_RECT* pRect, void (*pfDraw)(void* pData), void* pData);

/* The device's functions, its table's entries. */
void LCD_FLUSH_SetPixelIndex(int x, int y, int Index);
unsigned LCD_FLUSH_GetPixelIndex(int x, int y);
void LCD_FLUSH_FillRect(int x0, int y0, int x1, int y1);
void LCD_FLUSH_DrawBitmap(int x0, int y0, int xsize, int ysize, int BitsPerPixel, int BytesPerLine,
                          const U8* pData, int Diff, const void* pTrans);

#ifdef __cplusplus
}
#endif

#endif /* LCD_FLUSH_H */
