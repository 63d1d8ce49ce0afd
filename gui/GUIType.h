/*
 * GUIType.h: the fixed-width integers and the records that every part of the library
 * shares (rectangles, colours, palettes, bitmaps, fonts, encodings, pointer input).
 *
 * Needs no configuration, so that it can be included before GUIConf.h.
 */
#ifndef GUITYPE_H
#define GUITYPE_H

#include <stddef.h>

#ifdef __cplusplus
#define GUI__STATIC_ASSERT(Cond, Text) static_assert(Cond, Text)
#else
#define GUI__STATIC_ASSERT(Cond, Text) _Static_assert(Cond, Text)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*********************************************************************
 *
 *       Integers
 */
typedef signed char I8;
typedef unsigned char U8;
typedef signed short I16;
typedef unsigned short U16;
typedef signed int I32;
typedef unsigned int U32;
GUI__STATIC_ASSERT(sizeof(int) == 4 && sizeof(U16) == 2, "int is 32 bits, short 16");

/* Lets font and bitmap data be placed in flash; the compiler does that for const data. */
#define GUI_CONST_STORAGE const

/*********************************************************************
 *
 *       Geometry
 */
typedef struct {
  I16 x, y;
} GUI_POINT;

/* Both corners are inside the rectangle. */
typedef struct {
  I16 x0, y0, x1, y1;
} LCD_RECT;
typedef LCD_RECT GUI_RECT;

/*********************************************************************
 *
 *       Colours and palettes
 */
/* 0x00BBGGRR: red in the low byte. */
typedef U32 LCD_COLOR;
typedef LCD_COLOR GUI_COLOR;

typedef int LCD_DRAWMODE;
typedef LCD_DRAWMODE GUI_DRAWMODE;

typedef struct {
  int NumEntries;
  char HasTrans;
  const LCD_COLOR* pPalEntries;
} LCD_LOGPALETTE;
typedef LCD_LOGPALETTE GUI_LOGPALETTE;

typedef struct {
  int NumEntries;
  const LCD_COLOR* pPalEntries;
} LCD_PHYSPALETTE;

/* Element 0 is the background index, element 1 the foreground index. */
typedef union {
  U8 aColorIndex8[2];
  U16 aColorIndex16[2];
} LCD_COLORINDEX_UNION;

/*********************************************************************
 *
 *       Bitmaps
 */
typedef void GUI_DRAWBITMAP_FUNC(int x0, int y0, int xsize, int ysize, const U8* pPixel,
                                 const LCD_LOGPALETTE* pLogPal, int xMag, int yMag);
typedef GUI_COLOR GUI_INDEX2COLOR_FUNC(int Index);

typedef struct {
  GUI_DRAWBITMAP_FUNC* pfDraw;
  GUI_INDEX2COLOR_FUNC* pfIndex2Color;
} GUI_BITMAP_METHODS;

typedef struct {
  U16 XSize;
  U16 YSize;
  U16 BytesPerLine;
  U16 BitsPerPixel;
  const U8* pData;
  const GUI_LOGPALETTE* pPal;
  const GUI_BITMAP_METHODS* pMethods; /* null: the display layer's generic bitmap code */
} GUI_BITMAP;

typedef struct {
  U16 ID;
  U16 Version;
  U16 XSize;
  U16 YSize;
  U16 BytesPerLine;
  U16 BitsPerPixel;
  U16 NumColors;
  U16 HasTrans;
} GUI_BITMAP_STREAM;

/* The header of a streamed bitmap is read in place from a block of bytes. */
GUI__STATIC_ASSERT(sizeof(GUI_BITMAP_STREAM) == 16, "streamed bitmap header is 16 bytes");
GUI__STATIC_ASSERT(offsetof(GUI_BITMAP_STREAM, ID) == 0, "ID at 0");
GUI__STATIC_ASSERT(offsetof(GUI_BITMAP_STREAM, Version) == 2, "Version at 2");
GUI__STATIC_ASSERT(offsetof(GUI_BITMAP_STREAM, XSize) == 4, "XSize at 4");
GUI__STATIC_ASSERT(offsetof(GUI_BITMAP_STREAM, YSize) == 6, "YSize at 6");
GUI__STATIC_ASSERT(offsetof(GUI_BITMAP_STREAM, BytesPerLine) == 8, "BytesPerLine at 8");
GUI__STATIC_ASSERT(offsetof(GUI_BITMAP_STREAM, BitsPerPixel) == 10, "BitsPerPixel at 10");
GUI__STATIC_ASSERT(offsetof(GUI_BITMAP_STREAM, NumColors) == 12, "NumColors at 12");
GUI__STATIC_ASSERT(offsetof(GUI_BITMAP_STREAM, HasTrans) == 14, "HasTrans at 14");

/*********************************************************************
 *
 *       Fonts
 */
typedef struct {
  U8 XSize;
  U8 XDist;
  U8 BytesPerLine;
  const U8* pData;
} GUI_CHARINFO;

typedef struct GUI_FONT_PROP {
  U16 First;
  U16 Last;
  const GUI_CHARINFO* paCharInfo;
  const struct GUI_FONT_PROP* pNext;
} GUI_FONT_PROP;
typedef GUI_FONT_PROP GUI_FONT_INFO;

typedef struct {
  I16 c0;
  I16 c1;
} GUI_FONT_TRANSLIST;

typedef struct {
  U16 FirstChar;
  U16 LastChar;
  const GUI_FONT_TRANSLIST* pList;
} GUI_FONT_TRANSINFO;

typedef struct {
  const U8* pData;
  const U8* pTransData;
  const GUI_FONT_TRANSINFO* pTrans;
  U16 FirstChar;
  U16 LastChar;
  U8 XSize;
  U8 XDist;
  U8 BytesPerLine;
} GUI_FONT_MONO;

typedef struct {
  U16 Flags;
  U8 Baseline;
  U8 LHeight;
  U8 CHeight;
} GUI_FONTINFO;

typedef struct {
  int (*pfGetLineDistX)(const char* s, int Len);
  int (*pfGetLineLen)(const char* s, int MaxLen);
  void (*pfDispLine)(const char* s, int Len);
} tGUI_ENC_APIList;

typedef struct {
  U16 (*pfGetCharCode)(const char* s);
  int (*pfGetCharSize)(const char* s);
  int (*pfCalcSizeOfChar)(U16 Char);
  int (*pfEncode)(char* s, U16 Char);
} GUI_UC_ENC_APILIST;

typedef struct GUI_FONT GUI_FONT;

typedef void GUI_DISPCHAR(U16 c);
typedef int GUI_GETCHARDISTX(U16 c);
typedef void GUI_GETFONTINFO(const GUI_FONT* pFont, GUI_FONTINFO* pfi);
typedef char GUI_ISINFONT(const GUI_FONT* pFont, U16 c);

struct GUI_FONT {
  GUI_DISPCHAR* pfDispChar;
  GUI_GETCHARDISTX* pfGetCharDistX;
  GUI_GETFONTINFO* pfGetFontInfo;
  GUI_ISINFONT* pfIsInFont;
  const tGUI_ENC_APIList* pafEncode; /* null: plain single-byte text */
  U8 YSize;
  U8 YDist;
  U8 XMag;
  U8 YMag;
  union {
    const void* pFontData;
    const GUI_FONT_MONO* pMono;
    const GUI_FONT_PROP* pProp;
  } p;
  U8 Baseline;
  U8 LHeight;
  U8 CHeight;
};

/*********************************************************************
 *
 *       Windows and pointer input
 */
typedef I16 GUI_HWIN; /* 0: no window */

typedef struct {
  int x, y;
  U8 Pressed;
} GUI_PID_STATE;

#ifdef __cplusplus
}
#endif

#endif /* GUITYPE_H */
