/*
 * GUIStream: a palette bitmap held as one block of bytes, as it is loaded from a file: a
 * header of eight 16-bit fields, the palette of 32-bit colours, then the pixel rows. The
 * block is read in place; only the two descriptors that the general bitmap call takes are
 * built around it, for the duration of the call. The palette is read as 32-bit words, so
 * the block is 4-byte aligned. The lock is held from the palette's conversion to the end of
 * the drawing, so that no other task's palette takes the converted table's place.
 *
 * A block from outside (a file system, a network) goes through the checked call: every
 * size in its header is held against the block's length before a byte past the header is
 * read, so a header that promises more than the block holds draws nothing.
 */

#include <stdint.h>
#include <string.h>

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define STREAM_HEADER_SIZE sizeof(GUI_BITMAP_STREAM)
#define STREAM_HASTRANS_MASK 0xFFu /* the flag is one byte wide in the palette */
#define STREAM_ALIGN_MASK 3u       /* the palette is read as 32-bit words */
#define STREAM_DEVICE_INDEX_BPP 16 /* pixels that are device indices, no palette */
#define STREAM_REFUSED 1

GUI__STATIC_ASSERT(sizeof(GUI_BITMAP_STREAM) == 16, "the palette follows 16 header bytes");
GUI__STATIC_ASSERT(sizeof(LCD_COLOR) == 4, "palette entries are 4 bytes");

/*********************************************************************
 *
 *       Static prototypes
 */
static int _IsSound(const GUI_BITMAP_STREAM* pHeader, U32 NumBytes);

/*********************************************************************
 *
 *       Public functions
 */
int GUI_DrawStreamedBitmapChecked(const void* pBlock, U32 NumBytes, int x, int y) {
  const GUI_BITMAP_STREAM* pHeader = (const GUI_BITMAP_STREAM*)pBlock;
  if (pBlock == 0 || ((uintptr_t)pBlock & STREAM_ALIGN_MASK) != 0 || !_IsSound(pHeader, NumBytes)) {
    return STREAM_REFUSED;
  }
  GUI_DrawStreamedBitmap(pHeader, x, y);
  return 0;
}

void GUI_DrawStreamedBitmap(const GUI_BITMAP_STREAM* pBitmapHeader, int x, int y) {
  const U8* pBlock = (const U8*)pBitmapHeader;
  const LCD_COLOR* pPalEntries = (const LCD_COLOR*)(pBlock + STREAM_HEADER_SIZE);
  GUI_LOGPALETTE Pal;
  GUI_BITMAP Bitmap;
  memset(&Bitmap, 0, sizeof(Bitmap));
  Bitmap.BitsPerPixel = pBitmapHeader->BitsPerPixel;
  Bitmap.BytesPerLine = pBitmapHeader->BytesPerLine;
  Bitmap.XSize = pBitmapHeader->XSize;
  Bitmap.YSize = pBitmapHeader->YSize;
  Bitmap.pData = (const U8*)(pPalEntries + pBitmapHeader->NumColors);
  Bitmap.pPal = &Pal;
  Pal.HasTrans = (char)(pBitmapHeader->HasTrans & STREAM_HASTRANS_MASK);
  Pal.NumEntries = pBitmapHeader->NumColors;
  Pal.pPalEntries = pPalEntries;
  /* The palette descriptor lives on the stack: a table converted for an earlier block at
   * the same address must not be taken for this one's. */
  GUI_LOCK();
  LCD_GetpPalConvTableUncached(&Pal);
  GUI_DrawBitmap(&Bitmap, x, y);
  GUI_UNLOCK();
}

/*********************************************************************
 *
 *       Static functions
 */
/* Whether the block holds the header, the palette and every row that the header names,
 * in a depth the bitmap code draws, with a palette the conversion table can take. All
 * products stay below 2^32: 16 + 4 x 65535 + 65535 x 65535. */
static int _IsSound(const GUI_BITMAP_STREAM* pHeader, U32 NumBytes) {
  if (NumBytes < STREAM_HEADER_SIZE) {
    return 0;
  }
  unsigned Bpp = pHeader->BitsPerPixel;
  if (Bpp != 1 && Bpp != 2 && Bpp != 4 && Bpp != 8 && Bpp != STREAM_DEVICE_INDEX_BPP) {
    return 0;
  }
  /* Every value a pixel can have must have its place in the conversion table. */
  if (pHeader->NumColors > LCD_MAX_PALCONV ||
      (Bpp != STREAM_DEVICE_INDEX_BPP && (1u << Bpp) > LCD_MAX_PALCONV)) {
    return 0;
  }
  U32 DataStart = (U32)STREAM_HEADER_SIZE + (U32)sizeof(LCD_COLOR) * pHeader->NumColors;
  if (DataStart > NumBytes) {
    return 0;
  }
  U32 MinBytesPerLine = ((U32)pHeader->XSize * Bpp + 7) / 8;
  return pHeader->BytesPerLine >= MinBytesPerLine &&
         (U32)pHeader->YSize * pHeader->BytesPerLine <= NumBytes - DataStart;
}
