// Fuzzer of a run-length decoder (FUZZ_RLE_BITS 4 or 8) on streams from outside. The first
// bytes of an input set the bitmap's size, the draw mode, the palette and the position;
// the rest is the stream, which ends where the input ends, so the sanitizers see any byte
// read past it. Each stream is drawn by the checked call, then in two bands (the 8-bit
// decoder takes the second up where the first stopped) and magnified, with the stream's
// end in force; the frame buffer's guards catch a write past the picture.

#include "Driver/LCD_FrameBuffer.h"
#include "GUI_Private.h"

#include <stdint.h>
#include <stdlib.h>

#if FUZZ_RLE_BITS == 4
#define FUZZ_RLE_METHODS GUI_BitmapMethodsRLE4
#else
#define FUZZ_RLE_METHODS GUI_BitmapMethodsRLE8
#endif

enum {
  FUZZ_PREFIX = 4,      // width, height, flags, x offset
  FUZZ_MAX_SIDE = 64,   // pixels: enough for runs across rows, small enough to be quick
  FUZZ_FLAG_TRANS = 1,  // transparent draw mode: index 0 left out
  FUZZ_FLAG_NO_PAL = 2, // raw indices as device indices
  FUZZ_FLAG_FEW = 4,    // a palette of 3 entries: indices past it
  FUZZ_NUM_COLORS = 256,
};

static LCD_COLOR _aColor[FUZZ_NUM_COLORS];

static void _Init(void) {
  GUI_Init();
  for (int i = 0; i < FUZZ_NUM_COLORS; i++) {
    _aColor[i] = (LCD_COLOR)(i * 0x010305u);
  }
}

static void _CheckGuards(void) {
  if (!LCD_FB_CheckGuards()) {
    abort();
  }
}

/* Two bands, split in the middle of the bitmap, and a magnified drawing, as the window
 * manager would call the decoder, with the stream's end handed over as the checked call
 * hands it. */
static void _DrawInParts(const GUI_BITMAP* pBM, U32 NumBytes, int x0, int y0) {
  const GUI_RECT Screen = GUI_Context.ClipRect;
  const int ySplit = y0 + pBM->YSize / 2;
  GUI_RECT Top = Screen, Bottom = Screen;
  Top.y1 = (I16)(ySplit - 1);
  Bottom.y0 = (I16)ySplit;
  LCD__RLE_SetStreamEnd(pBM->pData + NumBytes);
  GUI_Context.ClipRect = Top;
  GL_DrawBitmap(pBM, x0, y0);
  GUI_Context.ClipRect = Bottom;
  GL_DrawBitmap(pBM, x0, y0);
  GUI_Context.ClipRect = Screen;
  pBM->pMethods->pfDraw(x0, y0, pBM->XSize, pBM->YSize, pBM->pData, pBM->pPal, 2, 3);
  LCD__RLE_SetStreamEnd(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size) {
  static int IsInit;
  if (!IsInit) {
    _Init();
    IsInit = 1;
  }
  if (Size < FUZZ_PREFIX) {
    return 0;
  }
  const U8 Flags = pData[2];
  const GUI_LOGPALETTE Pal = {(Flags & FUZZ_FLAG_FEW) ? 3 : FUZZ_NUM_COLORS, 0, _aColor};
  GUI_BITMAP Bm;
  Bm.XSize = (U16)(1 + pData[0] % FUZZ_MAX_SIDE);
  Bm.YSize = (U16)(1 + pData[1] % FUZZ_MAX_SIDE);
  Bm.BytesPerLine = (U16)((Bm.XSize * FUZZ_RLE_BITS + 7) / 8);
  Bm.BitsPerPixel = FUZZ_RLE_BITS;
  Bm.pData = pData + FUZZ_PREFIX;
  Bm.pPal = (Flags & FUZZ_FLAG_NO_PAL) ? 0 : &Pal;
  Bm.pMethods = &FUZZ_RLE_METHODS;
  const U32 NumBytes = (U32)(Size - FUZZ_PREFIX);
  const int x0 = (int8_t)pData[3];
  const int y0 = LCD_FB_YSIZE - Bm.YSize / 2 - (pData[3] & 0x7F); /* down to the bottom edge */
  GUI_SetDrawMode((Flags & FUZZ_FLAG_TRANS) ? GUI_DRAWMODE_TRANS : GUI_DRAWMODE_NORMAL);
  GUI_DrawBitmapRLEChecked(&Bm, NumBytes, x0, y0);
  _CheckGuards();
  _DrawInParts(&Bm, NumBytes, x0, y0);
  _CheckGuards();
  GUI_SetDrawMode(GUI_DRAWMODE_NORMAL);
  return 0;
}
