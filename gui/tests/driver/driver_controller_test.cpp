// The controller device on the model of an ILI9341 / ST7789: every demo screen must leave
// in the controller's memory exactly the picture that the frame buffer shows (the demo's
// CRC-32 values, taken from the frame buffer), with no command the controller would refuse.

#include "DCSMODEL.h"
#include "DEMO.h"
#include "DEMO_Hashes.h"
#include "Driver/LCD_Controller.h"
#include "GUI.h"
#include "HARNESS_Crc32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Hex(U32 v) {
  char ac[16];
  snprintf(ac, sizeof(ac), "0x%08X", (unsigned)v);
  return ac;
}

U32 ModelCrc() {
  return HARNESS_PictureCrc32(DCSMODEL_GetPixel, LCD_XSIZE, LCD_YSIZE);
}

class ControllerDevice : public ::testing::Test {
protected:
  void SetUp() override {
    DCSMODEL_SetPresent(1);
    ASSERT_EQ(GUI_Init(), 0);
  }
  static U32 NumErrors() { return DCSMODEL_GetStats().NumErrors; }
};

TEST_F(ControllerDevice, DemoScreensGiveTheFrameBufferPictures) {
  DEMO_Init();
  for (int i = 0; i < DEMO_NUM_SCREENS; i++) {
    DEMO_Render(i);
    EXPECT_EQ(Hex(ModelCrc()), Hex(DEMO_aExpectedCrc[i])) << "screen " << DEMO_GetName(i);
  }
  EXPECT_EQ(NumErrors(), 0u);
}

// The start: 16-bit pixels, awake, display on, and the whole memory cleared to the
// background, not left as the controller powered up.
TEST_F(ControllerDevice, StartSetsTheControllerUpAndClearsItsMemory) {
  EXPECT_TRUE(DCSMODEL_IsDisplayOn());
  unsigned Black = LCD_Color2Index(GUI_BLACK);
  for (int Row = 0; Row < DCSMODEL_YSIZE; Row++) {
    for (int Column = 0; Column < DCSMODEL_XSIZE; Column++) {
      ASSERT_EQ(DCSMODEL_GetPanelPixel(Column, Row), Black) << Column << "," << Row;
    }
  }
  EXPECT_EQ(NumErrors(), 0u);
}

// Configuration A's panel is portrait (LCD_SWAP_XY): the controller's axes are exchanged, so a
// pixel at logical (x, y) lies in the panel's column y, row x, and x runs beyond the panel's
// 240 columns without an address the controller refuses.
TEST_F(ControllerDevice, SwappedAxesPutLogicalRowsIntoPanelColumns) {
  ASSERT_EQ(DCSMODEL_XSIZE, LCD_YSIZE);
  GUI_SetColor(GUI_RED);
  GUI_FillRect(300, 5, 309, 7);
  GUI_DrawPixel(319, 239);
  unsigned Red = LCD_Color2Index(GUI_RED);
  int NumRed = 0;
  for (int Row = 0; Row < DCSMODEL_YSIZE; Row++) {
    for (int Column = 0; Column < DCSMODEL_XSIZE; Column++) {
      NumRed += DCSMODEL_GetPanelPixel(Column, Row) == Red;
    }
  }
  EXPECT_EQ(NumRed, 10 * 3 + 1);
  EXPECT_EQ(DCSMODEL_GetPanelPixel(5, 300), Red);
  EXPECT_EQ(DCSMODEL_GetPanelPixel(7, 309), Red);
  EXPECT_EQ(DCSMODEL_GetPanelPixel(239, 319), Red);
  EXPECT_EQ(NumErrors(), 0u);
}

// Antialiased rows are read back through the row cache: a filled circle of radius 20 costs
// one memory read a pixel row, not one an edge pixel, and gives the frame buffer's pixels
// (the demo's antialias screen checks those).
TEST_F(ControllerDevice, MixingReadsEachRowOnce) {
  U32 Before = DCSMODEL_GetStats().NumMemoryReads;
  GUI_SetColor(GUI_WHITE);
  GUI_AA_FillCircle(100, 100, 20);
  U32 NumReads = DCSMODEL_GetStats().NumMemoryReads - Before;
  EXPECT_GT(NumReads, 0u);
  EXPECT_LE(NumReads, 2u * 20u + 1u); // the circle's pixel rows
  EXPECT_EQ(NumErrors(), 0u);
}

TEST(ControllerDeviceAbsent, NoControllerOnTheBusIsReported) {
  DCSMODEL_SetPresent(0);
  EXPECT_EQ(GUI_Init(), LCD_ERR_CONTROLLER_NOT_FOUND);
  DCSMODEL_SetPresent(1);
}

} // namespace
