/*
 * GUIStream: a palette bitmap held as one block of bytes, as it is loaded from a file: a
 * header of eight 16-bit fields, the palette of 32-bit colours, then the pixel rows. The
 * block is read in place; only the two descriptors that the general bitmap call takes are
 * built around it, for the duration of the call. The palette is read as 32-bit words, so
 * the block is 4-byte aligned. The lock is held from the palette's conversion to the end of
 * the drawing, so that no other task's palette takes the converted table's place.
 */

#include <string.h>

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define STREAM_HEADER_SIZE sizeof(GUI_BITMAP_STREAM)
#define STREAM_HASTRANS_MASK 0xFFu /* the flag is one byte wide in the palette */

GUI__STATIC_ASSERT(sizeof(GUI_BITMAP_STREAM) == 16, "the palette follows 16 header bytes");
GUI__STATIC_ASSERT(sizeof(LCD_COLOR) == 4, "palette entries are 4 bytes");

/*********************************************************************
 *
 *       Public functions
 */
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
