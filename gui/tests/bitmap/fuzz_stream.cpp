// Fuzzer of streamed bitmap blocks from outside: any bytes as a block of exactly their
// length, drawn by the checked call inside the screen and across its edges. The sanitizers
// catch a read past the block; the frame buffer's guards catch a write past the picture.

#include "Driver/LCD_FrameBuffer.h"
#include "GUI.h"

#include <stdint.h>
#include <stdlib.h>

// Where the block goes: inside, and cut by the left and the bottom edge.
static const int aPos[][2] = {{0, 0}, {-3, 230}};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size) {
  static int IsInit;
  if (!IsInit) {
    GUI_Init();
    IsInit = 1;
  }
  for (const auto& Pos : aPos) {
    GUI_DrawStreamedBitmapChecked(pData, static_cast<U32>(Size), Pos[0], Pos[1]);
    if (!LCD_FB_CheckGuards()) {
      abort();
    }
  }
  return 0;
}
