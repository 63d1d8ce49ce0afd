// The scene that the target renders too: the host's frame buffer must give the CRC that
// CoreScene.h holds, and the target test checks the same value.

#include <stdlib.h>

#include <gtest/gtest.h>

#include "CoreScene.h"
#include "HARNESS.h"

namespace {

TEST(CoreScene, FrameBufferCrcIsTheRecordedOne) {
  ASSERT_EQ(HARNESS_Init(), 0);
  CoreScene_Draw();
  EXPECT_TRUE(HARNESS_GuardsIntact());
  EXPECT_FALSE(HARNESS_WritePng("core_scene").empty());
  EXPECT_EQ(HARNESS_FrameBufferCrc32(), CORE_SCENE_CRC)
      << std::hex << "CRC-32 of this rendering: 0x" << HARNESS_FrameBufferCrc32();
}

// The bitmaps of the scene, pixel for pixel against the picture kept beside the test.
TEST(CoreScene, BitmapsMatchTheExpectedPicture) {
  // guilib_add_test's second environment variable does not reach the test yet.
  setenv("GUILIB_TEST_SOURCE_DIR", CORE_TEST_SOURCE_DIR, 0);
  ASSERT_EQ(HARNESS_Init(), 0);
  CoreScene_Draw();
  EXPECT_TRUE(HARNESS_MatchesExpected("core_scene_bitmaps", {0, 165, 319, 239}));
}

} // namespace
