// The display's level-0 conversion follows LCD_FIXEDPALETTE and LCD_SWAP_RB: this program
// is built once per palette number and swap flag, with the level-0 module compiled for that
// setting, and COLOUR_SUFFIX names the format that must come out.

#include "GUI_Private.h"

#include <gtest/gtest.h>

#define COLOUR_CONV(Name, Suffix) COLOUR_CONV_(Name, Suffix)
#define COLOUR_CONV_(Name, Suffix) Name##_##Suffix

namespace {

TEST(L0Binding, UsesTheConfiguredFormat) {
  const unsigned Mask = COLOUR_CONV(LCD_GetIndexMask, COLOUR_SUFFIX)();
  EXPECT_EQ(LCD_L0_GetIndexMask(), Mask);
  for (unsigned Index = 0; Index <= Mask; Index++) {
    if ((Index & ~Mask) == 0) {
      ASSERT_EQ(LCD_L0_Index2Color(static_cast<int>(Index)),
                COLOUR_CONV(LCD_Index2Color, COLOUR_SUFFIX)(static_cast<int>(Index)))
          << Index;
    }
  }
  for (LCD_COLOR Color = 0; Color < 0x1000000u; Color += 0x010507u) {
    ASSERT_EQ(LCD_L0_Color2Index(Color), COLOUR_CONV(LCD_Color2Index, COLOUR_SUFFIX)(Color))
        << std::hex << Color;
  }
}

} // namespace
