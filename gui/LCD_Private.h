/*
 * LCD_Private.h: the level-0 functions of the display device. They take coordinates that
 * the display layer has already clipped and never look at the draw mode's clipping; only
 * the display layer and the device tables call them.
 */
#ifndef LCD_PRIVATE_H
#define LCD_PRIVATE_H

#include "LCD_Protected.h"

#ifdef __cplusplus
extern "C" {
#endif

/*********************************************************************
 *
 *       Colour format of the display (LCD_L0_Generic)
 */
/* LCD_L0_COLOR_CONV(LCD_Index2Color) names the converter of the configured format, for the
 * device tables whose entries must be the format's own functions. */
/* The palette number names the converters; with red and blue swapped the M form. */
#if LCD_SWAP_RB
#if LCD_FIXEDPALETTE == 565
#define LCD_L0_COLOR_CONV(Name) Name##_M565
#elif LCD_FIXEDPALETTE == 555
#define LCD_L0_COLOR_CONV(Name) Name##_M555
#elif LCD_FIXEDPALETTE == 556
#define LCD_L0_COLOR_CONV(Name) Name##_M556
#elif LCD_FIXEDPALETTE == 655
#define LCD_L0_COLOR_CONV(Name) Name##_M655
#elif LCD_FIXEDPALETTE == 44412
#define LCD_L0_COLOR_CONV(Name) Name##_M444_12
#elif LCD_FIXEDPALETTE == 44416
#define LCD_L0_COLOR_CONV(Name) Name##_M444_16
#elif LCD_FIXEDPALETTE == 332
#define LCD_L0_COLOR_CONV(Name) Name##_M332
#elif LCD_FIXEDPALETTE == 233
#define LCD_L0_COLOR_CONV(Name) Name##_M233
#elif LCD_FIXEDPALETTE == 323
#define LCD_L0_COLOR_CONV(Name) Name##_M323
#elif LCD_FIXEDPALETTE == 222
#define LCD_L0_COLOR_CONV(Name) Name##_M222
#elif LCD_FIXEDPALETTE == 111
#define LCD_L0_COLOR_CONV(Name) Name##_M111
#else
#error "this fixed palette has no form with red and blue swapped"
#endif
#else
#if LCD_FIXEDPALETTE == 565
#define LCD_L0_COLOR_CONV(Name) Name##_565
#elif LCD_FIXEDPALETTE == 555
#define LCD_L0_COLOR_CONV(Name) Name##_555
#elif LCD_FIXEDPALETTE == 556
#define LCD_L0_COLOR_CONV(Name) Name##_556
#elif LCD_FIXEDPALETTE == 655
#define LCD_L0_COLOR_CONV(Name) Name##_655
#elif LCD_FIXEDPALETTE == 44412
#define LCD_L0_COLOR_CONV(Name) Name##_444_12
#elif LCD_FIXEDPALETTE == 444121
#define LCD_L0_COLOR_CONV(Name) Name##_444_12_1
#elif LCD_FIXEDPALETTE == 44416
#define LCD_L0_COLOR_CONV(Name) Name##_444_16
#elif LCD_FIXEDPALETTE == 332
#define LCD_L0_COLOR_CONV(Name) Name##_332
#elif LCD_FIXEDPALETTE == 233
#define LCD_L0_COLOR_CONV(Name) Name##_233
#elif LCD_FIXEDPALETTE == 323
#define LCD_L0_COLOR_CONV(Name) Name##_323
#elif LCD_FIXEDPALETTE == 222
#define LCD_L0_COLOR_CONV(Name) Name##_222
#elif LCD_FIXEDPALETTE == 111
#define LCD_L0_COLOR_CONV(Name) Name##_111
#elif LCD_FIXEDPALETTE == 8666
#define LCD_L0_COLOR_CONV(Name) Name##_8666
#elif LCD_FIXEDPALETTE == 86661
#define LCD_L0_COLOR_CONV(Name) Name##_8666_1
#elif LCD_FIXEDPALETTE == 1
#define LCD_L0_COLOR_CONV(Name) Name##_1
#elif LCD_FIXEDPALETTE == 2
#define LCD_L0_COLOR_CONV(Name) Name##_2
#elif LCD_FIXEDPALETTE == 4
#define LCD_L0_COLOR_CONV(Name) Name##_4
#else
#error "unknown fixed palette"
#endif
#endif

unsigned LCD_L0_Color2Index(LCD_COLOR Color);
LCD_COLOR LCD_L0_Index2Color(int Index);
unsigned LCD_L0_GetIndexMask(void);
void LCD_L0_GetRect(LCD_RECT* pRect);

/*********************************************************************
 *
 *       Display device (gui/Driver)
 */
int LCD_L0_Init(void);
void LCD_L0_DrawBitmap(int x0, int y0, int xsize, int ysize, int BitsPerPixel, int BytesPerLine,
                       const U8* pData, int Diff, const void* pTrans);
void LCD_L0_DrawHLine(int x0, int y, int x1);
void LCD_L0_DrawVLine(int x, int y0, int y1);
void LCD_L0_FillRect(int x0, int y0, int x1, int y1);
unsigned LCD_L0_GetPixelIndex(int x, int y);
void LCD_L0_SetPixelIndex(int x, int y, int Index);
void LCD_L0_XorPixel(int x, int y);

/* The display's device table, entry 0 of LCD_aAPI. */
extern const tLCDDEV_APIList LCD_L0_APIList;

/* Rows of the display for the antialiased mixer (LCD_L0_GetpRow and LCD_L0_RowChanged are
 * inline in Driver/LCD_FrameBuffer.h): LCD_L0_FillRow sets NumPixels pixels of a row from
 * pRow to one index, a machine word at a time. Only for the display's own table,
 * LCD_L0_APIList. */
void LCD_L0_FillRow(LCD_PIXELINDEX* pRow, unsigned Index, int NumPixels);

#if GUI_SUPPORT_MEMDEV
/* The memory devices of the display's format (GUI_MemDev), named by the display's table. */
extern const tLCDDEV_APIList GUI_MEMDEV__APIList16;
#endif

#ifdef __cplusplus
}
#endif

#endif /* LCD_PRIVATE_H */
