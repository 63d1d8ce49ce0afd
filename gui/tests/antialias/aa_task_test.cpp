// The antialiasing engine with several tasks: each task opens it for itself, and misuse is
// caught. The tasks are threads that keep their identity (HARNESS_Task) and take turns in
// the order the test gives.

#include "HARNESS.h"
#include "HARNESS_Task.h"

#include <gtest/gtest.h>

#include <vector>

#include "GUI_Private.h"

namespace {

class AATask : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(HARNESS_Init(), 0);
    Clear();
  }
  void TearDown() override { EXPECT_TRUE(HARNESS_GuardsIntact()); }
  static void Clear() {
    GUI_SetBkColor(GUI_WHITE);
    GUI_Clear();
  }
};

// Task A holds the engine open over a circle and a line; task B draws a circle of its own
// in between. B's circle must be antialiased into B's own raster and A's must come out as if
// A had been alone: the picture equals the one the tasks draw one after the other.
TEST_F(AATask, SecondTaskOpensTheEngineWhileTheFirstHoldsItOpen) {
  HARNESS_Task a, b;
  auto OpenA = [] {
    GUI_SetColor(GUI_RED);
    GUI_AA_Init(0, LCD_XSIZE - 1);
    GUI_AA_FillCircle(60, 60, 25);
  };
  auto CloseA = [] {
    GUI_AA_DrawLine(20, 150, 300, 230);
    GUI_AA_Exit();
  };
  auto DrawB = [] {
    GUI_SetColor(GUI_BLUE);
    GUI_AA_FillCircle(220, 110, 40);
  };
  a.Run(OpenA);
  a.Run(CloseA);
  b.Run(DrawB);
  std::vector<LCD_COLOR> aAlone = HARNESS_Picture();
  GUI_RECT Screen = HARNESS_Screen();
  ASSERT_GT(HARNESS_CountColor(Screen, GUI_BLUE), 0);
  ASSERT_GT(HARNESS_CountColor(Screen, GUI_RED), 0);
  Clear();
  a.Run(OpenA);
  b.Run(DrawB);
  a.Run(CloseA);
  HARNESS_WritePng("aa_task_interleaved");
  std::vector<LCD_COLOR> aTogether = HARNESS_Picture();
  int NumDiffer = 0;
  for (size_t i = 0; i < aAlone.size(); i++) {
    if (aTogether[i] != aAlone[i] && NumDiffer++ < 10) {
      ADD_FAILURE() << "pixel " << i % LCD_XSIZE << ", " << i / LCD_XSIZE << ": " << std::hex
                    << aTogether[i] << " instead of " << aAlone[i];
    }
  }
  EXPECT_EQ(NumDiffer, 0);
}

using AATaskDeathTest = AATask;
TEST_F(AATaskDeathTest, UnbalancedExitIsCaught) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(GUI_AA_Exit(), "GUI_AA_Exit without GUI_AA_Init");
  // Balanced use, also nested, passes the check.
  GUI_AA_Init(0, 10);
  GUI_AA_Init(0, 10);
  GUI_AA_Exit();
  GUI_AA_Exit();
  EXPECT_DEATH(GUI_AA_Exit(), "GUI_AA_Exit without GUI_AA_Init");
}

} // namespace
