// The demo's screens on the host: each one rendered from its fixed state gives the CRC-32
// of DEMO_Hashes.h (the board checks the same values), whatever was shown before it and
// whenever it is drawn; live, the timer screen moves with the clock.

#include "DEMO.h"
#include "DEMO_Hashes.h"
#include "HARNESS.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Hex(U32 v) {
  char ac[16];
  snprintf(ac, sizeof(ac), "0x%08X", (unsigned)v);
  return ac;
}

class DemoScreens : public ::testing::Test {
protected:
  // The library keeps its timers and windows across GUI_Init, so it starts once and the
  // demo ends each screen's objects itself.
  static void SetUpTestSuite() {
    ASSERT_EQ(HARNESS_Init(), 0);
    DEMO_Init();
  }
  static U32 Render(int Screen) {
    DEMO_Render(Screen);
    return HARNESS_FrameBufferCrc32();
  }
};

TEST_F(DemoScreens, EachScreenGivesItsExpectedCrc) {
  for (int i = 0; i < DEMO_NUM_SCREENS; i++) {
    const std::string Name = DEMO_GetName(i);
    U32 Crc = Render(i);
    HARNESS_WritePng(("demo_" + Name).c_str());
    EXPECT_TRUE(HARNESS_GuardsIntact()) << Name;
    EXPECT_EQ(DEMO_GetScreen(), i);
    EXPECT_EQ(Hex(Crc), Hex(DEMO_aExpectedCrc[i]))
        << "screen " << Name << " (picture demo_" << Name << ".png in the test output)";
  }
}

// Nothing a screen leaves behind (colours, font, text mode, timers, windows) and no time
// that has passed may change another screen's fixed picture.
TEST_F(DemoScreens, FixedPictureDoesNotDependOnWhatCameBefore) {
  std::vector<U32> aForward;
  for (int i = 0; i < DEMO_NUM_SCREENS; i++) {
    aForward.push_back(Render(i));
  }
  for (int i = DEMO_NUM_SCREENS - 1; i >= 0; i--) {
    DEMO_Show((i + 1) % DEMO_NUM_SCREENS, DEMO_MODE_LIVE);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    DEMO_Exec();
    EXPECT_EQ(Hex(Render(i)), Hex(aForward[i])) << DEMO_GetName(i);
  }
}

TEST_F(DemoScreens, LiveTimersFollowTheClockAndKeepRunning) {
  DEMO_Show(DEMO_SCREEN_TIMERS, DEMO_MODE_LIVE);
  U32 Start = HARNESS_FrameBufferCrc32();
  int NumRuns = 0;
  // Waits for callbacks, not for a time: the first timer is due 30 ms after the show.
  for (int i = 0; i < 400 && NumRuns < 3; i++) {
    NumRuns += DEMO_Exec();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(NumRuns, 3);
  EXPECT_NE(HARNESS_FrameBufferCrc32(), Start);
  EXPECT_NE(HARNESS_FrameBufferCrc32(), DEMO_aExpectedCrc[DEMO_SCREEN_TIMERS]);
}

TEST_F(DemoScreens, RequestedScreenIsShownByTheNextPass) {
  DEMO_Show(DEMO_SCREEN_TEXT, DEMO_MODE_LIVE);
  DEMO_RequestScreen(DEMO_SCREEN_COLOURS);
  EXPECT_EQ(DEMO_GetScreen(), DEMO_SCREEN_TEXT);
  EXPECT_EQ(DEMO_Exec(), 1);
  EXPECT_EQ(DEMO_GetScreen(), DEMO_SCREEN_COLOURS);
  DEMO_RequestScreen(DEMO_NUM_SCREENS);
  DEMO_Exec();
  EXPECT_EQ(DEMO_GetScreen(), DEMO_SCREEN_COLOURS);
}

// The title bar's "Next" reacts to a touch released over it, unless a modal window is open.
TEST_F(DemoScreens, NextButtonMovesOnExceptUnderTheModalWindow) {
  auto Touch = [](int x, int y) {
    for (U8 Pressed : {U8(1), U8(0)}) {
      GUI_PID_STATE s = {x, y, Pressed};
      GUI_PID_StoreState(&s);
      DEMO_Exec();
    }
  };
  const int xNext = 290, yNext = 10;
  DEMO_Show(DEMO_SCREEN_TEXT, DEMO_MODE_LIVE);
  Touch(xNext, yNext);
  EXPECT_EQ(DEMO_GetScreen(), DEMO_SCREEN_NUMBERS);
  DEMO_Show(DEMO_SCREEN_WINDOWS, DEMO_MODE_LIVE);
  Touch(250, 40); // "Dialog..."
  Touch(xNext, yNext);
  EXPECT_EQ(DEMO_GetScreen(), DEMO_SCREEN_WINDOWS);
  Touch(270, 125); // the dialog's OK
  Touch(xNext, yNext);
  EXPECT_EQ(DEMO_GetScreen(), DEMO_SCREEN_TIMERS);
}

} // namespace
