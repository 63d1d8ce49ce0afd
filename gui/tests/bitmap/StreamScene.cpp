/*
 * Builds small streamed bitmaps in memory at 1, 2, 4, 8 and 16 bits per pixel and draws each
 * plain, with the transparency flag set, and cut by the screen's lower edge, then draws vertical
 * lines through a narrowed clip rectangle. The blocks share one buffer, so each must be drawn
 * before the next is made.
 */
#include "StreamScene.h"

#include <string.h>

#include "GUI_Private.h"

namespace {

const int kW = 21, kH = 13;
const int kNumColors = 4;
const LCD_COLOR aColor[kNumColors] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};

// Large enough for the 16-bpp block, the largest: header, no palette, kH rows.
U32 aBlock[(16 + 2 * kW * kH) / 4 + 1];

// Fills aBlock with a block of Bpp bits per pixel and returns its header.
const GUI_BITMAP_STREAM* MakeBlock(int Bpp, U16 HasTrans) {
  U8* p = reinterpret_cast<U8*>(aBlock);
  int NumColors = Bpp == 16 ? 0 : (Bpp == 1 ? 2 : kNumColors);
  // Rounds up to whole bytes: 21 pixels take 3 bytes at 1 bit and 11 at 4 bits.
  int BytesPerLine = (kW * Bpp + 7) / 8;
  GUI_BITMAP_STREAM h = {0x4247,
                         1,
                         kW,
                         kH,
                         static_cast<U16>(BytesPerLine),
                         static_cast<U16>(Bpp),
                         static_cast<U16>(NumColors),
                         HasTrans};
  memset(aBlock, 0, sizeof(aBlock));
  memcpy(p, &h, sizeof(h));
  memcpy(p + sizeof(h), aColor, 4 * static_cast<size_t>(NumColors));
  U8* pData = p + sizeof(h) + 4 * NumColors;
  for (int y = 0; y < kH; y++) {
    for (int x = 0; x < kW; x++) {
      unsigned v = static_cast<unsigned>(x / 3 + y / 2) % (Bpp == 1 ? 2u : 4u);
      U8* pRow = pData + y * BytesPerLine;
      if (Bpp == 16) {
        U16 Index = static_cast<U16>(LCD_Color2Index(aColor[v]));
        memcpy(pRow + 2 * x, &Index, 2);
      } else {
        // The leftmost pixel takes the highest bits: at 2 bits, x = 5 lands in byte 1, shifted
        // left by 4. The OR relies on the buffer having been cleared.
        pRow[x * Bpp / 8] = static_cast<U8>(pRow[x * Bpp / 8] | v << (8 - Bpp - x * Bpp % 8));
      }
    }
  }
  return reinterpret_cast<const GUI_BITMAP_STREAM*>(aBlock);
}

} // namespace

void StreamScene_Draw(void) {
  GUI_SetBkColor(0x303030);
  GUI_Clear();
  const int aBpp[] = {1, 2, 4, 8, 16};
  for (int i = 0; i < 5; i++) {
    GUI_DrawStreamedBitmap(MakeBlock(aBpp[i], 0), 10 + 40 * i, 10);
    GUI_DrawStreamedBitmap(MakeBlock(aBpp[i], 1), 10 + 40 * i, 40);
    GUI_DrawStreamedBitmap(MakeBlock(aBpp[i], 0), -5 + 40 * i, LCD_GetYSize() - 7);
  }
  GUI_SetColor(GUI_YELLOW);
  GUI_RECT Prev = GUI_Context.ClipRect;
  GUI_Context.ClipRect = {20, 80, 120, 200};
  // The line at x = 95 runs from 65 to 205 and is cut at both ends; x = 15 and 127 lie outside the
  // clip.
  for (int x = 15; x < 130; x += 4) {
    LCD_DrawVLine(x, 60 + x % 30, 300 - x);
  }
  LCD_DrawVLine(125, 150, 100); // ends not swapped: nothing
  GUI_Context.ClipRect = Prev;
}
