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

#ifdef __cplusplus
}
#endif

#endif /* LCD_PRIVATE_H */
