// The antialiased polygon outline: a band of the given thickness outside the polygon, the
// inside painted in the background colour, the draw mode as it was, and no more than
// GUI_AA_MAX_OUTLINE_POINTS points.

#include "HARNESS.h"

#include <gtest/gtest.h>

#include <math.h>

#include "GUI_Private.h"

namespace {

class Outline : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(HARNESS_Init(), 0); }
  void SetUp() override {
    GUI_SetDrawMode(GUI_DM_NORMAL);
    GUI_SetBkColor(GUI_BLUE);
    GUI_Clear();
    GUI_SetBkColor(GUI_WHITE);
    GUI_SetColor(GUI_BLACK);
  }
  void TearDown() override {
    GUI_SetDrawMode(GUI_DM_NORMAL);
    EXPECT_TRUE(HARNESS_GuardsIntact());
  }
  static LCD_COLOR Shown(LCD_COLOR c) { return LCD_Index2Color((int)LCD_Color2Index(c)); }
};

// The square (40, 40) to (100, 100), clockwise on the screen, with a band of 5 pixels.
TEST_F(Outline, BandAroundTheSquare) {
  const GUI_POINT aSquare[] = {{0, 0}, {60, 0}, {60, 60}, {0, 60}};
  for (int Mode : {GUI_DM_NORMAL, GUI_DM_TRANS}) {
    SetUp();
    GUI_SetDrawMode(Mode);
    GUI_AA_DrawPolyOutline(aSquare, 4, 5, 40, 40);
    EXPECT_EQ(GUI_SetDrawMode(GUI_DM_NORMAL), Mode);
    EXPECT_EQ(HARNESS_CountColor({36, 36, 38, 103}, GUI_BLACK), 3 * 68);       // band, left
    EXPECT_EQ(HARNESS_CountColor({36, 101, 103, 103}, GUI_BLACK), 3 * 68);     // band, bottom
    EXPECT_EQ(HARNESS_CountColor({41, 41, 99, 99}, GUI_WHITE), 59 * 59);       // inside
    EXPECT_EQ(HARNESS_CountColor({0, 0, 33, 239}, Shown(GUI_BLUE)), 34 * 240); // outside
    EXPECT_EQ(HARNESS_CountColor({106, 0, 239, 319}, Shown(GUI_BLUE)), 134 * 320);
  }
}

TEST_F(Outline, AtMostTenPoints) {
  GUI_POINT aPoint[GUI_AA_MAX_OUTLINE_POINTS + 1];
  for (int i = 0; i <= GUI_AA_MAX_OUTLINE_POINTS; i++) {
    double a = 2 * 3.14159265358979 * i / (GUI_AA_MAX_OUTLINE_POINTS + 1);
    aPoint[i] = {(I16)(50 * cos(a)), (I16)(50 * sin(a))}; // clockwise on the screen
  }
  const GUI_RECT Whole = HARNESS_Screen();
  const int NumPixels = (Whole.x1 + 1) * (Whole.y1 + 1);
  GUI_AA_DrawPolyOutline(aPoint, GUI_AA_MAX_OUTLINE_POINTS + 1, 4, 120, 160);
  EXPECT_EQ(HARNESS_CountColor(Whole, Shown(GUI_BLUE)), NumPixels) << "more than ten points";
  GUI_AA_DrawPolyOutline(aPoint, GUI_AA_MAX_OUTLINE_POINTS, 4, 120, 160);
  EXPECT_GT(HARNESS_CountColor(Whole, GUI_BLACK), 500);
  EXPECT_EQ(HARNESS_GetPixel(120, 160), GUI_WHITE);
}

} // namespace
