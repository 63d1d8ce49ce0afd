/*
 * LCDAA: a colour at a coverage of 0 to 15, over what the display shows or over the
 * context's background colour.
 *
 * Both colours come from the context's indices through the device's conversion, not from
 * the colour values of the context, so the mix starts from what the device really shows.
 * The row function of the antialiasing engine keeps the last mixes: a shape drawn in one
 * colour over one background needs at most fifteen conversions however many pixels it has.
 *
 * Every device is mixed through its table, a pixel read back and written at a time; a display
 * whose rows lie in RAM (LCD_L0_ROWS_IN_RAM, Driver/LCD_Driver.h) is mixed where its rows lie.
 */

#include <stddef.h>
#include <string.h>

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define LCDAA_INTENS_FULL 15
#define LCDAA_INTENS_HALF 8
#define LCDAA_NUM_INTENS 16
#define LCDAA_NO_INDEX 0xFFFFFFFFu       /* no index of the display: more than 16 bits */
#define LCDAA_NUM_SETS LCD_AA_CACHE_SETS /* LCD_ConfDefaults.h */
#define LCDAA_NUM_WAYS 2                 /* backgrounds of one hash */
#define LCDAA_HASH_SHIFT (32 - __builtin_ctz(LCDAA_NUM_SETS))
#define LCDAA_HASH_MUL 0x9E3779B1u
#define LCDAA_CHUNK 32 /* intensities made at a time off the display */

#define RETURN_IF_Y_OUT()                                                                          \
  if (y < GUI_Context.ClipRect.y0 || y > GUI_Context.ClipRect.y1)                                  \
  return
#define RETURN_IF_X_OUT()                                                                          \
  if (x < GUI_Context.ClipRect.x0 || x > GUI_Context.ClipRect.x1)                                  \
  return

/*********************************************************************
 *
 *       Types
 */
/* The mixes of the foreground over one background index. Those at 0 and 15 are the two
 * indices themselves, so a row looks every pixel up alike. Which ones are made is kept in
 * a mask: every index of the display is a colour, so no index is free to mark a mix not
 * made, and wider entries for a marker would cost 2 KB more RAM for about 1 % of the
 * instructions. */
typedef struct {
  unsigned BkIndex;
  LCD_COLOR BkColor;
  U16 ValidMask; /* bit i: aIndex[i] holds the mix at intensity i */
  LCD_PIXELINDEX aIndex[LCDAA_NUM_INTENS];
} LCDAA_MIX;

/* The mixes of one foreground index on one device over the backgrounds met lately, two
 * entries per hash of the background index: where shapes cross or touch, pixels alternate
 * between the plain background and earlier mixes. The colours of a device's indices are
 * fixed, so the mixes stay valid from call to call. A hundred crossing antialiased lines
 * meet about 60 backgrounds (the mixes of each other's edges). With one entry per hash,
 * 64 entries (2.8 KB) took in 1,137 backgrounds for 61 different ones, each time making
 * their mixes again; two entries per hash, the older one giving way, take in 197. */
typedef struct {
  const tLCDDEV_APIList* pDevice;
  unsigned FgIndex;
  LCD_COLOR FgColor;
  LCDAA_MIX aaMix[LCDAA_NUM_SETS][LCDAA_NUM_WAYS];
  U8 aNextWay[LCDAA_NUM_SETS]; /* the way that gives way next */
  LCDAA_MIX* pLast;            /* the entry used last: the next row most likely starts over it */
} LCDAA_MIX_CACHE;

static_assert(LCDAA_NUM_WAYS == 2, "a set is searched by two comparisons");
static_assert(LCDAA_NUM_SETS > 0 && (LCDAA_NUM_SETS & (LCDAA_NUM_SETS - 1)) == 0,
              "the hash picks a set by its top bits: a power of 2");
static_assert(sizeof(GUI_RECT) == sizeof(unsigned long long),
              "a rectangle is compared as one word");

/*********************************************************************
 *
 *       Static prototypes
 */
static inline unsigned _HashBackground(unsigned BkIndex);
static inline LCDAA_MIX* _FindBackground(unsigned BkIndex);
static inline LCDAA_MIX* _SelectBackground(const tLCDDEV_APIList* pDevice, unsigned BkIndex);
static LCDAA_MIX* _LoadBackground(const tLCDDEV_APIList* pDevice, unsigned BkIndex)
    __attribute__((noinline));
static inline void _SelectDeviceForeground(const tLCDDEV_APIList* pDevice, unsigned FgIndex);
static void _SelectForeground(const tLCDDEV_APIList* pDevice, unsigned FgIndex);
static void _MixPixelsOfDevice(const tLCDDEV_APIList* pDevice, int x0, int y, const U8* paIntens,
                               int NumPixels);
static void _MixNibblesOfDevice(const tLCDDEV_APIList* pDevice, int x0, int y, const U8* pRow,
                                int Begin, int End);
static inline U8 _GetNibble(const U8* pRow, int i);
static void _MixCountsInChunks(int x0, int y, I16* paDelta, int NumPixels, const U8* paCov2Intens);
static unsigned _GetFgIndex(U8 DrawMode);
static inline unsigned _GetMix(LCDAA_MIX* pMix, unsigned Intens);
static unsigned _MakeMix(LCDAA_MIX* pMix, unsigned Intens) __attribute__((noinline));
#ifdef LCD_L0_ROWS_IN_RAM
static void _MixRowOfDisplay(int x0, int y, const U8* paIntens, int NumPixels);
static void _MixPixelsLearning(LCD_PIXELINDEX* pRow, const U8* paIntens, int NumPixels)
    __attribute__((noinline));
static void _MixNibblesOfDisplay(LCD_PIXELINDEX* pPixel, const U8* pRow, int Begin, int End);
static inline LCDAA_MIX* _MixPixelOfDisplay(LCD_PIXELINDEX* pPixel, unsigned Intens,
                                            LCDAA_MIX* pMix);
static inline void _MixCountsOfDisplay(LCD_PIXELINDEX* pRow, I16* paDelta, int NumPixels,
                                       const U8* paCov2Intens) __attribute__((always_inline));
static void _MixCountsLearning(LCD_PIXELINDEX* pRow, I16* paDelta, int NumPixels, unsigned Count,
                               const U8* paCov2Intens) __attribute__((noinline));
static inline LCDAA_MIX* _LearnPixel(LCD_PIXELINDEX* pPixel, unsigned Intens, LCDAA_MIX* pMix);
static inline int _IsDirect(int x0, int y, int NumPixels, U8 ModesNotDirect,
                            const GUI_RECT* pInside);
static inline int _IsClipRect(const GUI_RECT* pRect);
static inline unsigned _SelectMixes(void);
#endif

/*********************************************************************
 *
 *       Static data
 */
static LCDAA_MIX_CACHE _Cache;
/* _Cache.FgIndex while the mixes are the display's, else LCDAA_NO_INDEX: one test for both
 * on every engine row. Apart from _Cache, which then stays out of the initialised data. */
static unsigned _DisplayFgIndex = LCDAA_NO_INDEX;

/*********************************************************************
 *
 *       Public functions
 */
/* Red and blue are mixed in one multiplication: each product stays below 2^12, so the
 * two channels, 16 bits apart, cannot carry into each other. */
LCD_COLOR LCD_AA_MixColors(LCD_COLOR Color, LCD_COLOR BkColor, U8 Intens) {
  U32 Inv = LCDAA_INTENS_FULL - Intens;
  U32 RB = (Color & 0xFF00FFu) * Intens + (BkColor & 0xFF00FFu) * Inv;
  U32 G = ((Color >> 8) & 0xFFu) * Intens + ((BkColor >> 8) & 0xFFu) * Inv;
  U32 R = (RB & 0xFFFFu) / LCDAA_INTENS_FULL;
  U32 B = (RB >> 16) / LCDAA_INTENS_FULL;
  return R | ((G / LCDAA_INTENS_FULL) << 8) | (B << 16);
}

void LCD_SetPixelAA(int x, int y, U8 Intens) {
  if (Intens == 0) {
    return;
  }
  RETURN_IF_Y_OUT();
  RETURN_IF_X_OUT();
  const tLCDDEV_APIList* pDevice = GUI__pDeviceAPI;
  unsigned FgIndex = GUI_Context.LCD.aColorIndex16[1];
  if (Intens >= LCDAA_INTENS_FULL) {
    pDevice->pfSetPixelIndex(x, y, (int)FgIndex);
    return;
  }
  LCD_COLOR Color = LCD_Index2Color((int)FgIndex);
  LCD_COLOR BkColor = LCD_GetPixelColor(x, y);
  LCD_COLOR Mixed = LCD_AA_MixColors(Color, BkColor, Intens);
  pDevice->pfSetPixelIndex(x, y, (int)LCD_Color2Index(Mixed));
}

void LCD_SetPixelAA_NoTrans(int x, int y, U8 Intens) {
  RETURN_IF_Y_OUT();
  RETURN_IF_X_OUT();
  const tLCDDEV_APIList* pDevice = GUI__pDeviceAPI;
  if (Intens == 0) {
    pDevice->pfSetPixelIndex(x, y, GUI_Context.LCD.aColorIndex16[0]);
    return;
  }
  if (Intens == LCDAA_INTENS_FULL) {
    pDevice->pfSetPixelIndex(x, y, GUI_Context.LCD.aColorIndex16[1]);
    return;
  }
  LCD_COLOR BkColor = LCD_Index2Color(GUI_Context.LCD.aColorIndex16[0]);
  LCD_COLOR Color = LCD_Index2Color(GUI_Context.LCD.aColorIndex16[1]);
  pDevice->pfSetPixelIndex(x, y, (int)LCD_Color2Index(LCD_AA_MixColors(Color, BkColor, Intens)));
}

void LCD_SetPixelsAA(int x0, int y, const U8* paIntens, int NumPixels) {
  const LCD_RECT* pClip = &GUI_Context.ClipRect;
  if (y < pClip->y0 || y > pClip->y1) {
    return;
  }
  if (x0 < pClip->x0) {
    paIntens += pClip->x0 - x0;
    NumPixels -= pClip->x0 - x0;
    x0 = pClip->x0;
  }
  if (x0 + NumPixels - 1 > pClip->x1) {
    NumPixels = pClip->x1 - x0 + 1;
  }
  const tLCDDEV_APIList* pDevice = GUI__pDeviceAPI;
  U8 DrawMode = GUI_Context.DrawMode;
  if (DrawMode & LCD_DRAWMODE_XOR) {
    for (int i = 0; i < NumPixels; i++) {
      if (paIntens[i] >= LCDAA_INTENS_HALF) {
        pDevice->pfXorPixel(x0 + i, y);
      }
    }
    return;
  }
  _SelectDeviceForeground(pDevice, _GetFgIndex(DrawMode));
#ifdef LCD_L0_ROWS_IN_RAM
  if (pDevice == &LCD_L0_APIList) {
    _MixRowOfDisplay(x0, y, paIntens, NumPixels);
    return;
  }
#endif
  _MixPixelsOfDevice(pDevice, x0, y, paIntens, NumPixels);
}

/* Glyphs are small and mostly uncovered, so they are clipped once, not pixel by pixel, and
 * on the display a byte of no coverage is passed over as a whole. */
void LCD_SetGlyphAA4(int x0, int y0, int XSize, int YSize, int BytesPerLine, const U8* pData) {
  const LCD_RECT* pClip = &GUI_Context.ClipRect;
  int Begin = pClip->x0 > x0 ? pClip->x0 - x0 : 0;
  int End = pClip->x1 - x0 < XSize ? pClip->x1 - x0 + 1 : XSize;
  int yBegin = pClip->y0 > y0 ? pClip->y0 - y0 : 0;
  int yEnd = pClip->y1 - y0 < YSize ? pClip->y1 - y0 + 1 : YSize;
  if (Begin >= End || yBegin >= yEnd) {
    return;
  }
  const tLCDDEV_APIList* pDevice = GUI__pDeviceAPI;
  _SelectDeviceForeground(pDevice, GUI_Context.LCD.aColorIndex16[1]);
  const U8* pRow = pData + yBegin * BytesPerLine;
#ifdef LCD_L0_ROWS_IN_RAM
  if (pDevice == &LCD_L0_APIList) {
    for (int y = yBegin; y < yEnd; y++, pRow += BytesPerLine) {
      _MixNibblesOfDisplay(LCD_L0_GetpRow(x0 + Begin, y0 + y), pRow, Begin, End);
    }
    LCD_L0_RowChanged();
    return;
  }
#endif
  for (int y = yBegin; y < yEnd; y++, pRow += BytesPerLine) {
    _MixNibblesOfDevice(pDevice, x0, y0 + y, pRow, Begin, End);
  }
}

/* The engine's rows come one after the other in one colour and mostly lie inside the
 * clipping rectangle on the display in normal mode: such a row is mixed at once, without
 * the clipping of LCD_SetPixelsAA, and its counts become intensities as it is mixed. The
 * first row of a new colour, and any other row, goes through LCD_SetPixelsAA, which makes
 * the colour's mixes, so that this path calls nothing but the mixer of the display. */
void LCD_MixCountsAA(int x0, int y, I16* paDelta, int NumPixels, const U8* paCov2Intens,
                     const GUI_RECT* pInside) {
  if (NumPixels <= 0) {
    return;
  }
#ifdef LCD_L0_ROWS_IN_RAM
  if (_IsDirect(x0, y, NumPixels, LCD_DRAWMODE_XOR | LCD_DRAWMODE_REV, pInside) &&
      GUI_Context.LCD.aColorIndex16[1] == _DisplayFgIndex) {
    _MixCountsOfDisplay(LCD_L0_GetpRow(x0, y), paDelta, NumPixels, paCov2Intens);
    LCD_L0_RowChanged();
    return;
  }
#else
  (void)pInside; /* rows are clipped pixel by pixel */
#endif
  _MixCountsInChunks(x0, y, paDelta, NumPixels, paCov2Intens);
}

/* Inside the clipping rectangle on the display, the row is looked up and its change
 * reported once for all three parts; otherwise each part goes its own way. */
void LCD_SetCountsAA(int x0, int y, I16* paDelta, const U8* paCov2Intens, const GUI_RECT* pInside,
                     int NumLeft, int NumFull, int NumRight) {
  int xFull = x0 + NumLeft, xRight = xFull + NumFull;
  I16* paRight = paDelta + NumLeft + NumFull;
#ifdef LCD_L0_ROWS_IN_RAM
  if (_IsDirect(x0, y, NumLeft + NumFull + NumRight, LCD_DRAWMODE_XOR, pInside)) {
    unsigned FgIndex = _SelectMixes();
    LCD_PIXELINDEX* pRow = LCD_L0_GetpRow(x0, y);
    _MixCountsOfDisplay(pRow, paDelta, NumLeft, paCov2Intens);
    LCD_L0_FillRow(pRow + NumLeft, FgIndex, NumFull);
    _MixCountsOfDisplay(pRow + NumLeft + NumFull, paRight, NumRight, paCov2Intens);
    LCD_L0_RowChanged();
    return;
  }
#else
  (void)pInside; /* rows are clipped pixel by pixel */
#endif
  _MixCountsInChunks(x0, y, paDelta, NumLeft, paCov2Intens);
  LCD_DrawHLine(xFull, y, xRight - 1);
  _MixCountsInChunks(xRight, y, paRight, NumRight, paCov2Intens);
}

/*********************************************************************
 *
 *       Static functions
 */
static inline void _SelectDeviceForeground(const tLCDDEV_APIList* pDevice, unsigned FgIndex) {
  if (pDevice != _Cache.pDevice || FgIndex != _Cache.FgIndex) {
    _SelectForeground(pDevice, FgIndex);
  }
}

static void _SelectForeground(const tLCDDEV_APIList* pDevice, unsigned FgIndex) {
  _Cache.pDevice = pDevice;
  _Cache.FgIndex = FgIndex;
  _DisplayFgIndex = pDevice == &LCD_L0_APIList ? FgIndex : LCDAA_NO_INDEX;
  _Cache.FgColor = pDevice->pfIndex2Color((int)FgIndex);
  for (int Set = 0; Set < LCDAA_NUM_SETS; Set++) {
    for (int Way = 0; Way < LCDAA_NUM_WAYS; Way++) {
      _Cache.aaMix[Set][Way].BkIndex = LCDAA_NO_INDEX;
    }
  }
  _Cache.pLast = &_Cache.aaMix[0][0];
}

static inline unsigned _HashBackground(unsigned BkIndex) {
#if LCDAA_NUM_SETS > 1
  return (BkIndex * LCDAA_HASH_MUL) >> LCDAA_HASH_SHIFT;
#else
  (void)BkIndex;
  return 0;
#endif
}

/* The mixes over BkIndex, NULL while none are kept. */
static inline LCDAA_MIX* _FindBackground(unsigned BkIndex) {
  LCDAA_MIX* pSet = _Cache.aaMix[_HashBackground(BkIndex)];
  if (pSet[0].BkIndex == BkIndex) {
    return &pSet[0];
  }
  return pSet[1].BkIndex == BkIndex ? &pSet[1] : NULL;
}

static inline LCDAA_MIX* _SelectBackground(const tLCDDEV_APIList* pDevice, unsigned BkIndex) {
  LCDAA_MIX* pMix = _FindBackground(BkIndex);
  return pMix ? pMix : _LoadBackground(pDevice, BkIndex);
}

/* The older entry of the hash takes the new background, its mixes not made yet. */
static LCDAA_MIX* _LoadBackground(const tLCDDEV_APIList* pDevice, unsigned BkIndex) {
  unsigned Set = _HashBackground(BkIndex);
  LCDAA_MIX* pMix = &_Cache.aaMix[Set][_Cache.aNextWay[Set]];
  _Cache.aNextWay[Set] = (U8)((_Cache.aNextWay[Set] + 1) % LCDAA_NUM_WAYS);
  pMix->BkIndex = BkIndex;
  pMix->BkColor = pDevice->pfIndex2Color((int)BkIndex);
  pMix->aIndex[0] = (LCD_PIXELINDEX)BkIndex;
  pMix->aIndex[LCDAA_INTENS_FULL] = (LCD_PIXELINDEX)_Cache.FgIndex;
  pMix->ValidMask = (U16)(1u | (1u << LCDAA_INTENS_FULL));
  return pMix;
}

/* Through the device's table, a pixel read back and written at a time. */
static void _MixPixelsOfDevice(const tLCDDEV_APIList* pDevice, int x0, int y, const U8* paIntens,
                               int NumPixels) {
  unsigned FgIndex = _Cache.FgIndex;
  LCDAA_MIX* pMix = &_Cache.aaMix[0][0];
  for (int i = 0; i < NumPixels; i++) {
    unsigned Intens = paIntens[i];
    if (Intens == 0) {
      continue;
    }
    int x = x0 + i;
    if (Intens >= LCDAA_INTENS_FULL) {
      pDevice->pfSetPixelIndex(x, y, (int)FgIndex);
      continue;
    }
    unsigned BkIndex = pDevice->pfGetPixelIndex(x, y);
    if (BkIndex != pMix->BkIndex) {
      pMix = _SelectBackground(pDevice, BkIndex);
    }
    pDevice->pfSetPixelIndex(x, y, (int)_GetMix(pMix, Intens));
  }
}

/* Nibbles Begin to End - 1 of a glyph row, the glyph's left edge at x0, a chunk of
 * intensities at a time. */
static void _MixNibblesOfDevice(const tLCDDEV_APIList* pDevice, int x0, int y, const U8* pRow,
                                int Begin, int End) {
  U8 aIntens[LCDAA_CHUNK];
  for (int First = Begin; First < End; First += LCDAA_CHUNK) {
    int n = End - First < LCDAA_CHUNK ? End - First : LCDAA_CHUNK;
    for (int i = 0; i < n; i++) {
      aIntens[i] = _GetNibble(pRow, First + i);
    }
    _MixPixelsOfDevice(pDevice, x0 + First, y, aIntens, n);
  }
}

/* Pixel i of a row of two pixels a byte, the first in the high nibble. */
static inline U8 _GetNibble(const U8* pRow, int i) {
  return (U8)((i & 1) ? (pRow[i >> 1] & 0x0F) : (pRow[i >> 1] >> 4));
}

/* A row that is not mixed on the spot goes through LCD_SetPixelsAA, its counts made into
 * intensities a chunk at a time. */
static void _MixCountsInChunks(int x0, int y, I16* paDelta, int NumPixels, const U8* paCov2Intens) {
  U8 aIntens[LCDAA_CHUNK];
  unsigned Count = 0;
  for (int Done = 0; Done < NumPixels; Done += LCDAA_CHUNK) {
    int n = NumPixels - Done < LCDAA_CHUNK ? NumPixels - Done : LCDAA_CHUNK;
    for (int i = 0; i < n; i++) {
      Count += (unsigned)paDelta[Done + i];
      paDelta[Done + i] = 0;
      aIntens[i] = paCov2Intens[Count];
    }
    LCD_SetPixelsAA(x0 + Done, y, aIntens, n);
  }
  paDelta[NumPixels] = 0; /* the difference that closes the row */
}

#ifdef LCD_L0_ROWS_IN_RAM
/* The display's row is mixed where it lies: no device call at all. */
static void _MixRowOfDisplay(int x0, int y, const U8* paIntens, int NumPixels) {
  if (NumPixels <= 0) {
    return;
  }
  _MixPixelsLearning(LCD_L0_GetpRow(x0, y), paIntens, NumPixels);
  LCD_L0_RowChanged();
}

/* Nearly every pixel finds its mix made already, mostly over the background of the pixel
 * before. Up to the first that does not, this loop calls nothing, so the engine's row
 * functions keep it in registers without a stack frame of their own. One index, counting up
 * to 0 from the ends of both rows, walks them, and its step is the test for the end. Each
 * difference is cleared as it is read; from the first pixel that stops the loop on, with
 * its count, the rest is learnt. */
static inline void _MixCountsOfDisplay(LCD_PIXELINDEX* pRow, I16* paDelta, int NumPixels,
                                       const U8* paCov2Intens) {
  LCDAA_MIX* pMix = _Cache.pLast;
  LCD_PIXELINDEX* pRowEnd = pRow + NumPixels;
  I16* pDeltaEnd = paDelta + NumPixels;
  size_t Count = 0; /* a count never goes below 0; as wide as the index it becomes */
  ptrdiff_t i = -(ptrdiff_t)NumPixels;
  unsigned Valid = pMix->ValidMask;
  for (; i != 0; i++) {
    unsigned BkIndex = pRowEnd[i];
    Count += (size_t)pDeltaEnd[i];
    pDeltaEnd[i] = 0;
    if (BkIndex != pMix->BkIndex) {
      LCDAA_MIX* pOther = _FindBackground(BkIndex);
      if (!pOther) {
        break;
      }
      pMix = pOther;
      Valid = pMix->ValidMask;
    }
    unsigned Intens = paCov2Intens[Count];
    if (!((Valid >> Intens) & 1u)) {
      break;
    }
    pRowEnd[i] = pMix->aIndex[Intens];
  }
  _Cache.pLast = pMix;
  if (i != 0) {
    _MixCountsLearning(pRowEnd + i, pDeltaEnd + i, (int)-i, Count, paCov2Intens);
  }
  *pDeltaEnd = 0; /* the difference that closes the row */
}

/* Nibbles Begin to End - 1 of a glyph row onto the display's row from pPixel on. */
static void _MixNibblesOfDisplay(LCD_PIXELINDEX* pPixel, const U8* pRow, int Begin, int End) {
  LCDAA_MIX* pMix = _Cache.pLast;
  const U8* pByte = pRow + (Begin >> 1);
  if (Begin & 1) {
    pMix = _MixPixelOfDisplay(pPixel++, *pByte++ & 0x0Fu, pMix);
    Begin++;
  }
  const U8* pPairsEnd = pByte + ((End - Begin) >> 1);
  for (; pByte != pPairsEnd; pByte++, pPixel += 2) {
    unsigned Byte = *pByte;
    if (Byte != 0) {
      pMix = _MixPixelOfDisplay(pPixel, Byte >> 4, pMix);
      pMix = _MixPixelOfDisplay(pPixel + 1, Byte & 0x0Fu, pMix);
    }
  }
  if ((End - Begin) & 1) {
    pMix = _MixPixelOfDisplay(pPixel, *pByte >> 4u, pMix);
  }
  _Cache.pLast = pMix;
}

/* One pixel at an intensity of 0 to 15, pMix the mixes of the pixel before; returns those of
 * this one. Full coverage needs no mixes, so it does not look its background up. */
static inline LCDAA_MIX* _MixPixelOfDisplay(LCD_PIXELINDEX* pPixel, unsigned Intens,
                                            LCDAA_MIX* pMix) {
  if (Intens == LCDAA_INTENS_FULL) {
    *pPixel = (LCD_PIXELINDEX)_Cache.FgIndex;
    return pMix;
  }
  return Intens ? _LearnPixel(pPixel, Intens, pMix) : pMix;
}

/* Any intensity; pixels of none are left alone whatever lies below them. */
static void _MixPixelsLearning(LCD_PIXELINDEX* pRow, const U8* paIntens, int NumPixels) {
  LCDAA_MIX* pMix = _Cache.pLast;
  for (int i = 0; i < NumPixels; i++) {
    unsigned Intens = paIntens[i] < LCDAA_INTENS_FULL ? paIntens[i] : LCDAA_INTENS_FULL;
    pMix = _LearnPixel(&pRow[i], Intens, pMix);
  }
  _Cache.pLast = pMix;
}

/* The same for the rest of an engine row: Count is the first pixel's, its difference read. */
static void _MixCountsLearning(LCD_PIXELINDEX* pRow, I16* paDelta, int NumPixels, unsigned Count,
                               const U8* paCov2Intens) {
  LCDAA_MIX* pMix = _Cache.pLast;
  for (int i = 0;;) {
    pMix = _LearnPixel(&pRow[i], paCov2Intens[Count], pMix);
    if (++i == NumPixels) {
      break;
    }
    Count += (unsigned)paDelta[i];
    paDelta[i] = 0;
  }
  _Cache.pLast = pMix;
}

/* One pixel at an intensity of 0 to 15, pMix the mixes of the pixel before; returns those of
 * this one. */
static inline LCDAA_MIX* _LearnPixel(LCD_PIXELINDEX* pPixel, unsigned Intens, LCDAA_MIX* pMix) {
  unsigned BkIndex = *pPixel;
  if (BkIndex != pMix->BkIndex) {
    if (Intens == 0) {
      return pMix;
    }
    pMix = _SelectBackground(&LCD_L0_APIList, BkIndex);
  }
  *pPixel = (LCD_PIXELINDEX)_GetMix(pMix, Intens);
  return pMix;
}

/* A row the display's rows can take as it is: on the display, in none of the draw modes
 * given, inside the clipping rectangle. A row known to lie inside pInside needs no test of
 * its own while that is still the clipping rectangle. */
static int _IsDirect(int x0, int y, int NumPixels, U8 ModesNotDirect, const GUI_RECT* pInside) {
  const LCD_RECT* pClip = &GUI_Context.ClipRect;
  if (GUI__pDeviceAPI != &LCD_L0_APIList || (GUI_Context.DrawMode & ModesNotDirect)) {
    return 0;
  }
  return _IsClipRect(pInside) ||
         (y >= pClip->y0 && y <= pClip->y1 && x0 >= pClip->x0 && x0 + NumPixels - 1 <= pClip->x1);
}

/* The four coordinates compared as one word. */
static int _IsClipRect(const GUI_RECT* pRect) {
  unsigned long long Rect, Clip;
  memcpy(&Rect, pRect, sizeof(Rect));
  memcpy(&Clip, &GUI_Context.ClipRect, sizeof(Clip));
  return Rect == Clip;
}

/* The display's foreground index, its mixes at hand. */
static unsigned _SelectMixes(void) {
  unsigned FgIndex = _GetFgIndex(GUI_Context.DrawMode);
  if (FgIndex != _DisplayFgIndex) {
    _SelectForeground(&LCD_L0_APIList, FgIndex);
  }
  return FgIndex;
}

#endif /* rows in RAM */

/* Reverse mode paints in the background colour. */
static unsigned _GetFgIndex(U8 DrawMode) {
  return GUI_Context.LCD.aColorIndex16[(DrawMode & LCD_DRAWMODE_REV) ? 0 : 1];
}

static inline unsigned _GetMix(LCDAA_MIX* pMix, unsigned Intens) {
  return (pMix->ValidMask >> Intens) & 1u ? pMix->aIndex[Intens] : _MakeMix(pMix, Intens);
}

static unsigned _MakeMix(LCDAA_MIX* pMix, unsigned Intens) {
  LCD_COLOR Mixed = LCD_AA_MixColors(_Cache.FgColor, pMix->BkColor, (U8)Intens);
  pMix->aIndex[Intens] = (LCD_PIXELINDEX)_Cache.pDevice->pfColor2Index(Mixed);
  pMix->ValidMask = (U16)(pMix->ValidMask | (1u << Intens));
  return pMix->aIndex[Intens];
}
