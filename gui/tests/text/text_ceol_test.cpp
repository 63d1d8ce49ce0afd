// A text that replaces the rest of its line, in the configuration that has no memory
// devices.

#include "GUI_Private.h"

#include <gtest/gtest.h>

namespace {

TEST(DispStringAtCEOL, DrawsAndClearsToTheRightEdge) {
  GUI_Init();
  LCD_RECT Display;
  LCD_L0_GetRect(&Display);
  GUI_SetBkColor(GUI_RED);
  GUI_Clear();
  GUI_SetBkColor(GUI_BLACK);
  GUI_SetColor(GUI_WHITE);
  GUI_DispStringAtCEOL("|", 0, 8);
  const unsigned Red = LCD_Color2Index(GUI_RED), Black = LCD_Color2Index(GUI_BLACK),
                 White = LCD_Color2Index(GUI_WHITE);
  // The bar of the default font stands in column 2 of its cell.
  EXPECT_EQ(LCD_GetPixelIndex(2, 10), White);
  EXPECT_EQ(LCD_GetPixelIndex(1, 10), Black);
  for (int x = 6; x <= Display.x1; x += 7) {
    EXPECT_EQ(LCD_GetPixelIndex(x, 8), Black) << x;
    EXPECT_EQ(LCD_GetPixelIndex(x, 15), Black) << x;
    EXPECT_EQ(LCD_GetPixelIndex(x, 7), Red) << x;
    EXPECT_EQ(LCD_GetPixelIndex(x, 16), Red) << x;
  }
  EXPECT_EQ(LCD_GetPixelIndex(Display.x1, 12), Black);
  EXPECT_EQ(GUI_Context.DispPosX, 6);
}

} // namespace
