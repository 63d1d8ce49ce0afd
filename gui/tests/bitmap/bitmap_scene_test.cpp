// The scene that the target renders too: the host's frame buffer must give the CRC that
// BitmapScene.h holds, and the target test checks the same value.

#include "BitmapScene.h"
#include "HARNESS.h"

namespace {

TEST(BitmapScene, FrameBufferCrcIsTheRecordedOne) {
  ASSERT_EQ(HARNESS_Init(), 0);
  BitmapScene_Draw();
  EXPECT_TRUE(HARNESS_GuardsIntact());
  EXPECT_FALSE(HARNESS_WritePng("bitmap_scene").empty());
  EXPECT_EQ(HARNESS_FrameBufferCrc32(), BITMAP_SCENE_CRC)
      << std::hex << "CRC-32 of this rendering: 0x" << HARNESS_FrameBufferCrc32();
}

} // namespace
