/*
 * LCD_Driver.h: the contract between the display layer and a display device.
 *
 * A device is the level-0 layer under the LCD_ functions: the frame buffer in RAM
 * (LCD_FrameBuffer), a controller with its own memory on a bus (LCD_Controller), bands in
 * RAM handed to the port (LCD_Flush), or one that an application brings along
 * (GUILIB_DRIVER=none). The build holds exactly one of them.
 *
 * What a device defines:
 *
 *   int LCD_L0_Init(void)          starts the controller: 0, or an LCD_ERR_ code. The
 *                                  display layer then clears the picture through the table.
 *   void LCD_L0_SetLUTEntry(U8 Pos, LCD_COLOR Color)
 *                                  one entry of the controller's lookup table (GUI_SetLUTEntry);
 *                                  may do nothing at 16 bits per pixel.
 *   const tLCDDEV_APIList LCD_L0_APIList
 *                                  its table, entry 0 of LCD_aAPI; LCD_L0_DEVICE_API below
 *                                  fills it in the right order.
 *
 * The table's entries, all called with the library lock held (the caller of every LCD_
 * function holds it), with screen coordinates inside the display and the context's
 * clipping rectangle, both ends inclusive, y0 <= y1 and x0 <= x1:
 *
 *   required   pfSetPixelIndex(x, y, Index)  one pixel to a device index
 *              pfGetPixelIndex(x, y)         the index of one pixel; the mixer of the
 *                                            antialiased shapes and fonts reads back this way
 *              pfSetLUTEntry(Pos, Color)     LCD_L0_SetLUTEntry, as a rule
 *   fast paths pfXorPixel, pfDrawHLine (fill a row), pfDrawVLine, pfFillRect,
 *              pfDrawBitmap (bitmap rows)
 *                                            a device without a quicker way names the
 *                                            LCD_L0_Generic_ function of the same job, which
 *                                            works through the two required pixel functions
 *
 * The fill functions and pfDrawBitmap draw with the context's draw mode (LCD_GetDrawMode):
 * XOR inverts every bit of the index, transparent leaves bitmap pixels of value 0 alone;
 * they fill with the foreground index (LCD_GetColorIndex), which the display layer has
 * exchanged with the background's for reverse mode. The converters and the rectangle come
 * from the library (LCD_L0_Color2Index ... LCD_L0_GetRect, bound to LCDConf.h).
 *
 * Rows in RAM, the one fast path outside the table: a device whose pixels lie in RAM one
 * row after the other may let the antialiasing mixer mix in place. Its header defines
 * LCD_L0_ROWS_IN_RAM and three functions, the first two inline (LCD_L0_GetpRow,
 * LCD_L0_RowChanged, LCD_L0_FillRow, see LCD_FrameBuffer.h); the build names that header in
 * LCD_L0_ROWS_HEADER. Every other device is mixed through pfGetPixelIndex and
 * pfSetPixelIndex, pixel by pixel.
 */
#ifndef LCD_DRIVER_H
#define LCD_DRIVER_H

#include "LCD.h"

#ifdef __cplusplus
extern "C" {
#endif

/*********************************************************************
 *
 *       What a device defines
 */
int LCD_L0_Init(void);
/* LCD_L0_SetLUTEntry: declared in LCD.h. */

/* What the port defines: the board's controller start routine that configuration A's
 * LCDConf.h names in LCD_INIT_CONTROLLER() (reset line, power-up sequence); 0 or an LCD_ERR_
 * code. The frame buffer device defines it itself. */
int ili9320_Initializtion(void);
extern const tLCDDEV_APIList LCD_L0_APIList;

/*********************************************************************
 *
 *       What the library gives a device
 */
/* Colour format and rectangle of LCDConf.h. */
unsigned LCD_L0_Color2Index(LCD_COLOR Color);
LCD_COLOR LCD_L0_Index2Color(int Index);
unsigned LCD_L0_GetIndexMask(void);
void LCD_L0_GetRect(LCD_RECT* pRect);

/* Pixel Pos of a packed bitmap row (1, 2, 4, 8 or 16 bits per pixel), leftmost in the most
 * significant bits; 16-bit pixels lie low byte first. */
unsigned LCD_L0_GetBitmapValue(const U8* pRow, int Pos, int BitsPerPixel);

/* The fast paths done through the table's pfSetPixelIndex and pfGetPixelIndex. */
void LCD_L0_Generic_XorPixel(int x, int y);
void LCD_L0_Generic_DrawHLine(int x0, int y, int x1);
void LCD_L0_Generic_DrawVLine(int x, int y0, int y1);
void LCD_L0_Generic_FillRect(int x0, int y0, int x1, int y1);
void LCD_L0_Generic_DrawBitmap(int x0, int y0, int xsize, int ysize, int BitsPerPixel,
                               int BytesPerLine, const U8* pData, int Diff, const void* pTrans);
/* One pixel value of a bitmap row as the draw mode wants it: written through the index
 * table, inverted in XOR mode, or left alone (value 0, transparent or XOR). */
void LCD_L0_Generic_PutValue(int x, int y, unsigned Value, const LCD_PIXELINDEX* pTrans);

#if GUI_SUPPORT_MEMDEV
/* The memory devices of the display's format. */
extern const tLCDDEV_APIList GUI_MEMDEV__APIList16;
#define LCD_L0_MEMDEV_API (&GUI_MEMDEV__APIList16)
#else
#define LCD_L0_MEMDEV_API 0
#endif

/* The table of a device from its functions, in the table's order. */
#if GUI_SUPPORT_DEVICES
#define LCD_L0_DEVICE_API_DEVICES                                                                  \
  , 0, /* polygons are filled through the line functions */                                        \
      0, LCD_L0_MEMDEV_API, LCD_BITSPERPIXEL
#else
#define LCD_L0_DEVICE_API_DEVICES
#endif
#define LCD_L0_DEVICE_API(DrawBitmap, DrawHLine, DrawVLine, FillRect, GetPixelIndex,               \
                          SetPixelIndex, XorPixel, SetLUTEntry)                                    \
  {                                                                                                \
    LCD_L0_Color2Index, LCD_L0_Index2Color, LCD_L0_GetIndexMask, DrawBitmap, DrawHLine, DrawVLine, \
        FillRect, GetPixelIndex, LCD_L0_GetRect, SetPixelIndex, XorPixel,                          \
        SetLUTEntry LCD_L0_DEVICE_API_DEVICES                                                      \
  }

#ifdef __cplusplus
}
#endif

/*********************************************************************
 *
 *       Rows in RAM
 */
#ifdef LCD_L0_ROWS_HEADER
#include LCD_L0_ROWS_HEADER
#endif

#endif /* LCD_DRIVER_H */
