// The scene that the target renders too: the host's frame buffer must give the CRC that
// ShapesScene.h holds, and the target test checks the same value.

#include <gtest/gtest.h>

#include "HARNESS.h"
#include "ShapesScene.h"

namespace {

TEST(ShapesScene, FrameBufferCrcIsTheRecordedOne) {
  ASSERT_EQ(HARNESS_Init(), 0);
  ShapesScene_Draw();
  EXPECT_TRUE(HARNESS_GuardsIntact());
  EXPECT_FALSE(HARNESS_WritePng("shapes_scene").empty());
  EXPECT_EQ(HARNESS_FrameBufferCrc32(), SHAPES_SCENE_CRC)
      << std::hex << "CRC-32 of this rendering: 0x" << HARNESS_FrameBufferCrc32();
}

} // namespace
