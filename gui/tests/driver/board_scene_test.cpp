// The board example's screen on the host's frame buffer: its CRC-32 is the one the board
// must give under QEMU from the controller's memory (BOARD_EXPECTED_CRC).

#include "BOARD.h"
#include "HARNESS.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(BoardScene, FrameBufferGivesTheBoardsExpectedCrc) {
  ASSERT_EQ(HARNESS_Init(), 0);
  BOARD_DrawScene();
  HARNESS_WritePng("board_scene");
  char acGot[16], acExpected[16];
  snprintf(acGot, sizeof(acGot), "0x%08X", (unsigned)HARNESS_FrameBufferCrc32());
  snprintf(acExpected, sizeof(acExpected), "0x%08X", (unsigned)BOARD_EXPECTED_CRC);
  EXPECT_STREQ(acGot, acExpected) << "picture board_scene.png in the test output";
  EXPECT_TRUE(HARNESS_GuardsIntact());
}
