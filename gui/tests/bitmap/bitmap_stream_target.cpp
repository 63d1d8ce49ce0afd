// The scene of StreamScene.h on the target: the frame buffer there must give the same
// CRC-32 as on the host.

#include "Driver/LCD_FrameBuffer.h"
#include "GUI.h"
#include "HARNESS_Crc32.h"
#include "StreamScene.h"
#include "TARGET_Check.h"

/* A block from outside of 24 bytes whose header claims 320 x 240 pixels of 8 bits: the
 * checked call refuses it and the picture stays as it was. */
static void _DrawShortBlock(void) {
  static const union {
    GUI_BITMAP_STREAM Header;
    U32 aWord[6];
  } Block = {{0x4247, 1, 320, 240, 320, 8, 2, 0}};
  TARGET_CHECK(GUI_DrawStreamedBitmapChecked(&Block, sizeof(Block), 0, 0) != 0);
}

int main(void) {
  TARGET_CHECK_EQ_INT(GUI_Init(), 0);
  StreamScene_Draw();
  TARGET_CHECK(LCD_FB_CheckGuards());
  U32 Crc = HARNESS_FrameBufferCrc32();
  TARGET_Printf("frame buffer CRC-32 0x%08lx\n", (unsigned long)Crc);
  TARGET_CHECK(Crc == STREAM_SCENE_CRC);
  _DrawShortBlock();
  TARGET_CHECK(HARNESS_FrameBufferCrc32() == STREAM_SCENE_CRC);
  return TARGET_Result("bitmap_stream_target");
}
