// The display rotations that GUI_ROTATE_CW, GUI_ROTATE_CCW and GUI_ROTATE_180 name: they
// link, and each draws a bitmap turned as a person turning the picture would see it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUI_Private.h"
#include "HARNESS.h"

namespace {

// 3 x 2 pixels, 1 bit each:  X . .
//                            X X .
const U8 acBitmap[] = {0x80, 0xC0};

struct RotateCase {
  const char* pName;
  const tLCD_APIList* pList;
  std::vector<std::string> aPicture; // X: the foreground, .: untouched
};

std::vector<std::string> DrawAndRead(const RotateCase& c, int xMul, int yMul) {
  GUI_Clear();
  LCD_PIXELINDEX aTrans[2] = {(LCD_PIXELINDEX)LCD_Color2Index(GUI_BLACK),
                              (LCD_PIXELINDEX)LCD_Color2Index(GUI_WHITE)};
  GUI_SetDrawMode(GUI_DM_TRANS);
  c.pList->pfDrawBitmap(10, 20, 3, 2, xMul, yMul, 1, 1, acBitmap, aTrans);
  GUI_SetDrawMode(GUI_DM_NORMAL);
  std::vector<std::string> aRows;
  for (int y = 20; y < 20 + 3 * yMul * xMul; y++) {
    std::string Row;
    for (int x = 10; x < 10 + 3 * xMul * yMul; x++) {
      Row += HARNESS_GetPixel(x, y) == GUI_WHITE ? 'X' : '.';
    }
    aRows.push_back(Row);
  }
  return aRows;
}

// The picture within its top-left 3 x 3 corner.
std::vector<std::string> Corner(const std::vector<std::string>& aRows) {
  return {aRows[0].substr(0, 3), aRows[1].substr(0, 3), aRows[2].substr(0, 3)};
}

TEST(DisplayRotation, EachRotationTurnsTheBitmap) {
  ASSERT_EQ(HARNESS_Init(), 0);
  const RotateCase aCase[] = {
      {"CW", GUI_ROTATE_CW, {"XX.", "X..", "..."}},
      {"CCW", GUI_ROTATE_CCW, {"...", ".X.", "XX."}},
      {"180", GUI_ROTATE_180, {".XX", "..X", "..."}},
  };
  for (const RotateCase& c : aCase) {
    SCOPED_TRACE(c.pName);
    EXPECT_EQ(Corner(DrawAndRead(c, 1, 1)), c.aPicture);
  }
}

// Magnified, each pixel is a block of xMul x yMul before turning: a quarter turn makes it
// yMul wide and xMul high.
TEST(DisplayRotation, MagnifiedBlocksTurnWithTheBitmap) {
  ASSERT_EQ(HARNESS_Init(), 0);
  RotateCase c = {"CW", GUI_ROTATE_CW, {}};
  std::vector<std::string> aRows = DrawAndRead(c, 2, 1);
  EXPECT_EQ(aRows[0].substr(0, 3), "XX.");
  EXPECT_EQ(aRows[1].substr(0, 3), "XX.");
  EXPECT_EQ(aRows[2].substr(0, 3), "X..");
  EXPECT_EQ(aRows[3].substr(0, 3), "X..");
  EXPECT_EQ(aRows[4].substr(0, 3), "...");
  GUI_RECT Rect = {10, 20, 49, 29};
  GUI_ROTATE_CW->pfRect2TextRect(&Rect);
  EXPECT_EQ(Rect.x1, 10 + 9);
  EXPECT_EQ(Rect.y1, 20 + 39);
}

} // namespace
