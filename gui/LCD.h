/*
 * LCD.h: the display layer. Device function tables, colour conversion of the pixel
 * formats, and the LCD_ functions that draw with the current colours and draw mode of the
 * context, clipped to its clipping rectangle. All coordinates here are screen coordinates.
 *
 * Sections per family; a module's declarations go into the section of its family.
 */
#ifndef LCD_H
#define LCD_H

#include "GUIType.h"
#include "GUI_ConfDefaults.h"
#include "LCD_ConfDefaults.h"

#ifdef __cplusplus
extern "C" {
#endif

/*********************************************************************
 *
 *       Constants
 */
#define LCD_DRAWMODE_NORMAL (0)
#define LCD_DRAWMODE_XOR (1 << 0)
#define LCD_DRAWMODE_TRANS (1 << 1)
#define LCD_DRAWMODE_REV (1 << 2)

/* Start-up results of the display layer; 0 is success. */
#define LCD_ERR0 (0x10)
#define LCD_ERR_CONTROLLER_NOT_FOUND (LCD_ERR0 + 1)
#define LCD_ERR_MEMORY (LCD_ERR0 + 2)

/*********************************************************************
 *
 *       Device function table
 */
typedef unsigned tLCDDEV_Color2Index(LCD_COLOR Color);
typedef LCD_COLOR tLCDDEV_Index2Color(int Index);
typedef unsigned tLCDDEV_GetIndexMask(void);

/* Diff: pixels to skip in the first byte of each row (bitmaps of less than 8 bpp). */
typedef void tLCDDEV_DrawBitmap(int x0, int y0, int xsize, int ysize, int BitsPerPixel,
                                int BytesPerLine, const U8* pData, int Diff, const void* pTrans);
typedef void tLCDDEV_DrawHLine(int x0, int y, int x1);
typedef void tLCDDEV_DrawVLine(int x, int y0, int y1);
typedef void tLCDDEV_FillRect(int x0, int y0, int x1, int y1);
typedef unsigned tLCDDEV_GetPixelIndex(int x, int y);
typedef void tLCDDEV_GetRect(LCD_RECT* pRect);
typedef void tLCDDEV_SetPixelIndex(int x, int y, int Index);
typedef void tLCDDEV_XorPixel(int x, int y);
typedef void tLCDDEV_SetLUTEntry(U8 Pos, LCD_COLOR Color);
typedef void tLCDDEV_FillPolygon(const GUI_POINT* pPoints, int NumPoints, int x0, int y0);
typedef void tLCDDEV_FillPolygonAA(const GUI_POINT* pPoints, int NumPoints, int x0, int y0);

/* The functions of a device get coordinates already clipped by the display layer. */
typedef struct tLCDDEV_APIList_struct {
  tLCDDEV_Color2Index* pfColor2Index;
  tLCDDEV_Index2Color* pfIndex2Color;
  tLCDDEV_GetIndexMask* pfGetIndexMask;
  tLCDDEV_DrawBitmap* pfDrawBitmap;
  tLCDDEV_DrawHLine* pfDrawHLine;
  tLCDDEV_DrawVLine* pfDrawVLine;
  tLCDDEV_FillRect* pfFillRect;
  tLCDDEV_GetPixelIndex* pfGetPixelIndex;
  tLCDDEV_GetRect* pfGetRect;
  tLCDDEV_SetPixelIndex* pfSetPixelIndex;
  tLCDDEV_XorPixel* pfXorPixel;
  tLCDDEV_SetLUTEntry* pfSetLUTEntry;
#if GUI_SUPPORT_DEVICES
  tLCDDEV_FillPolygon* pfFillPolygon;
  tLCDDEV_FillPolygonAA* pfFillPolygonAA;
  const struct tLCDDEV_APIList_struct* pMemDevAPI; /* memory devices of the same format */
  unsigned BitsPerPixel;
#endif
} tLCDDEV_APIList;

/* One pixel format: the first three slots of a device table. */
typedef struct {
  tLCDDEV_Color2Index* pfColor2Index;
  tLCDDEV_Index2Color* pfIndex2Color;
  tLCDDEV_GetIndexMask* pfGetIndexMask;
} LCD_API_COLOR_CONV;

/* Line and pixel functions of the high-level drawing code. */
typedef struct {
  void (*pfDrawHLine)(int x0, int y, int x1);
  void (*pfDrawPixel)(int x, int y);
} tLCD_HL_APIList;

/* Drawing functions of a display rotation. */
typedef void tLCD_DrawBitmap(int x0, int y0, int xsize, int ysize, int xMul, int yMul,
                             int BitsPerPixel, int BytesPerLine, const U8* pPixel,
                             const void* pTrans);
typedef void tRect2TextRect(LCD_RECT* pRect);
typedef struct {
  tLCD_DrawBitmap* pfDrawBitmap;
  tRect2TextRect* pfRect2TextRect;
} tLCD_APIList;

extern const tLCD_APIList LCD_APIListCCW;
extern const tLCD_APIList LCD_APIListCW;
extern const tLCD_APIList LCD_APIList180;

/* One device table per layer; entry 0 is the display. */
extern const tLCDDEV_APIList* LCD_aAPI[GUI_NUM_LAYERS];

/*********************************************************************
 *
 *       Display layer: start-up, draw mode and colours
 */
int LCD_Init(void);
LCD_DRAWMODE LCD_SetDrawMode(LCD_DRAWMODE dm); /* returns the previous mode */
LCD_DRAWMODE LCD_GetDrawMode(void);
void LCD_SetColor(LCD_COLOR Color);
void LCD_SetBkColor(LCD_COLOR Color);
void LCD_SetColorIndex(unsigned Index);
void LCD_SetBkColorIndex(unsigned Index);
unsigned LCD_GetColorIndex(void);
unsigned LCD_GetBkColorIndex(void);
LCD_COLOR LCD_Index2Color(int Index);
unsigned LCD_Color2Index(LCD_COLOR Color);
int LCD_GetFixedPaletteEx(int LayerIndex);
int LCD_GetSwapRBEx(int LayerIndex);

/*********************************************************************
 *
 *       Display layer: drawing (screen coordinates, clipped)
 */
LCD_COLOR LCD_GetPixelColor(int x, int y);
unsigned LCD_GetPixelIndex(int x, int y);
void LCD_DrawPixel(int x, int y);
void LCD_DrawHLine(int x0, int y, int x1);
void LCD_DrawVLine(int x, int y0, int y1);
void LCD_FillRect(int x0, int y0, int x1, int y1);
void LCD_SetPixelIndex(int x, int y, int Index);
/* Packed pixels, leftmost in the most significant bits, each row starting on a new byte;
 * each pixel becomes xMul x yMul display pixels. pTrans (LCD_PIXELINDEX[]) maps pixel values
 * to device indices; 16-bpp data is taken as device indices and needs none. */
void LCD_DrawBitmap(int x0, int y0, int xsize, int ysize, int xMul, int yMul, int BitsPerPixel,
                    int BytesPerLine, const U8* pPixel, const void* pTrans);

/*********************************************************************
 *
 *       Display layer: palette conversion tables and lookup table
 */
/* Device index per palette entry, in the colour format of the device in use; null: the
 * bitmap cannot be drawn (no palette, no entries, more than LCD_MAX_LOG_COLORS). The table
 * is the library's one buffer: valid until the next call, to be used under the lock. The
 * cached form converts again only for another palette object or another colour format. */
LCD_PIXELINDEX* LCD_GetpPalConvTable(const LCD_LOGPALETTE* pLogPal);
LCD_PIXELINDEX* LCD_GetpPalConvTableUncached(const LCD_LOGPALETTE* pLogPal);
void LCD_L0_SetLUTEntry(U8 Pos, LCD_COLOR Color);

/*********************************************************************
 *
 *       Display information and device table
 */
int LCD_GetXSize(void);
int LCD_GetYSize(void);
int LCD_GetVXSize(void);
int LCD_GetVYSize(void);
int LCD_GetBitsPerPixel(void);
U32 LCD_GetNumColors(void);
int LCD_GetXMag(void);
int LCD_GetYMag(void);
int LCD_GetFixedPalette(void);

/* What LCD_GetDevCap tells; LCD_DEVCAP_COLOR + i gives the colour of index i. */
#define LCD_DEVCAP_NUMCOLORS 0x0
#define LCD_DEVCAP_XSIZE 0x1
#define LCD_DEVCAP_YSIZE 0x2
#define LCD_DEVCAP_VXSIZE 0x3
#define LCD_DEVCAP_VYSIZE 0x4
#define LCD_DEVCAP_XORG 0x5
#define LCD_DEVCAP_YORG 0x6
#define LCD_DEVCAP_CONTROLLER 0x7
#define LCD_DEVCAP_BITSPERPIXEL 0x8
#define LCD_DEVCAP_NUMPAGES 0x10
#define LCD_DEVCAP_COLOR 0x1000
long LCD_GetDevCap(int Index); /* 0 for anything it does not know */

/* Returns the layer's previous table; Index must be below GUI_NUM_LAYERS. */
const tLCDDEV_APIList* LCD_SetAPI(const tLCDDEV_APIList* pAPI, int Index);

/*********************************************************************
 *
 *       Antialiased pixels
 */

/*********************************************************************
 *
 *       Colour conversion of the pixel formats
 */
unsigned LCD_Color2Index_565(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_565(int Index);
unsigned LCD_GetIndexMask_565(void);
unsigned LCD_Color2Index_M565(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_M565(int Index);
unsigned LCD_GetIndexMask_M565(void);
unsigned LCD_Color2Index_555(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_555(int Index);
unsigned LCD_GetIndexMask_555(void);
unsigned LCD_Color2Index_M555(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_M555(int Index);
unsigned LCD_GetIndexMask_M555(void);
unsigned LCD_Color2Index_556(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_556(int Index);
unsigned LCD_GetIndexMask_556(void);
unsigned LCD_Color2Index_M556(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_M556(int Index);
unsigned LCD_GetIndexMask_M556(void);
unsigned LCD_Color2Index_655(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_655(int Index);
unsigned LCD_GetIndexMask_655(void);
unsigned LCD_Color2Index_M655(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_M655(int Index);
unsigned LCD_GetIndexMask_M655(void);
unsigned LCD_Color2Index_444_12(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_444_12(int Index);
unsigned LCD_GetIndexMask_444_12(void);
unsigned LCD_Color2Index_M444_12(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_M444_12(int Index);
unsigned LCD_GetIndexMask_M444_12(void);
unsigned LCD_Color2Index_444_12_1(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_444_12_1(int Index);
unsigned LCD_GetIndexMask_444_12_1(void);
unsigned LCD_Color2Index_444_16(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_444_16(int Index);
unsigned LCD_GetIndexMask_444_16(void);
unsigned LCD_Color2Index_M444_16(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_M444_16(int Index);
unsigned LCD_GetIndexMask_M444_16(void);
unsigned LCD_Color2Index_332(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_332(int Index);
unsigned LCD_GetIndexMask_332(void);
unsigned LCD_Color2Index_M332(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_M332(int Index);
unsigned LCD_GetIndexMask_M332(void);
unsigned LCD_Color2Index_233(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_233(int Index);
unsigned LCD_GetIndexMask_233(void);
unsigned LCD_Color2Index_M233(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_M233(int Index);
unsigned LCD_GetIndexMask_M233(void);
unsigned LCD_Color2Index_323(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_323(int Index);
unsigned LCD_GetIndexMask_323(void);
unsigned LCD_Color2Index_M323(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_M323(int Index);
unsigned LCD_GetIndexMask_M323(void);
unsigned LCD_Color2Index_222(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_222(int Index);
unsigned LCD_GetIndexMask_222(void);
unsigned LCD_Color2Index_M222(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_M222(int Index);
unsigned LCD_GetIndexMask_M222(void);
unsigned LCD_Color2Index_111(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_111(int Index);
unsigned LCD_GetIndexMask_111(void);
unsigned LCD_Color2Index_M111(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_M111(int Index);
unsigned LCD_GetIndexMask_M111(void);
unsigned LCD_Color2Index_8666(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_8666(int Index);
unsigned LCD_GetIndexMask_8666(void);
unsigned LCD_Color2Index_8666_1(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_8666_1(int Index);
unsigned LCD_GetIndexMask_8666_1(void);
unsigned LCD_Color2Index_1(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_1(int Index);
unsigned LCD_GetIndexMask_1(void);
unsigned LCD_Color2Index_2(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_2(int Index);
unsigned LCD_GetIndexMask_2(void);
unsigned LCD_Color2Index_4(LCD_COLOR Color);
LCD_COLOR LCD_Index2Color_4(int Index);
unsigned LCD_GetIndexMask_4(void);
/* The physical-palette format looks colours up in the palette passed. */
unsigned LCD_Color2Index_0(LCD_COLOR Color, const LCD_PHYSPALETTE* pPhysPal);
LCD_COLOR LCD_Index2Color_0(int Index, const LCD_PHYSPALETTE* pPhysPal);
unsigned LCD_GetIndexMask_0(void);

extern const LCD_API_COLOR_CONV LCD_API_ColorConv_1;
extern const LCD_API_COLOR_CONV LCD_API_ColorConv_2;
extern const LCD_API_COLOR_CONV LCD_API_ColorConv_4;
extern const LCD_API_COLOR_CONV LCD_API_ColorConv_8666;
#define GUI_COLOR_CONV_1 (&LCD_API_ColorConv_1)
#define GUI_COLOR_CONV_2 (&LCD_API_ColorConv_2)
#define GUI_COLOR_CONV_4 (&LCD_API_ColorConv_4)
#define GUI_COLOR_CONV_8666 (&LCD_API_ColorConv_8666)

#ifdef __cplusplus
}
#endif

#endif /* LCD_H */
