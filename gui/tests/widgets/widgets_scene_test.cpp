// The scene that the target plays too: the host must give the notifications and states
// that WidgetsScene.h gives, and the CRC it holds; the target test checks the same values.

#include <gtest/gtest.h>

#include "HARNESS.h"
#include "WM.h"
#include "WidgetsScene.h"

namespace {

TEST(WidgetsScene, NotificationsStatesAndFrameBufferAreTheRecordedOnes) {
  ASSERT_EQ(HARNESS_Init(), 0);
  WIDGETS_SCENE_RESULT Result;
  WidgetsScene_Play(&Result);
  EXPECT_EQ(Result.NumClicks, WIDGETS_SCENE_CLICKS);
  EXPECT_EQ(Result.NumToggles, WIDGETS_SCENE_TOGGLES);
  EXPECT_EQ(Result.NumSliderMoves, WIDGETS_SCENE_SLIDER_MOVES);
  EXPECT_EQ(Result.Checked, WIDGETS_SCENE_CHECKED);
  EXPECT_EQ(Result.SliderValue, WIDGETS_SCENE_SLIDER_VALUE);
  EXPECT_EQ(Result.CapturedOffSide, 1);
  EXPECT_EQ(WM_GetFirstChild(WM_GetDesktopWindow()), 0) << "the scene leaves no window";
  EXPECT_TRUE(HARNESS_GuardsIntact());
  EXPECT_FALSE(HARNESS_WritePng("widgets_scene").empty());
  EXPECT_EQ(HARNESS_FrameBufferCrc32(), WIDGETS_SCENE_CRC)
      << std::hex << "CRC-32 of this rendering: 0x" << HARNESS_FrameBufferCrc32();
}

} // namespace
