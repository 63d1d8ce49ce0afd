// An application's own display device against a library built with GUILIB_DRIVER=none: it
// defines what Driver/LCD_Driver.h asks for, two pixel functions of its own and the library's
// generic fast paths, and must show every demo screen as the frame buffer does.

#include "DEMO.h"
#include "DEMO_Hashes.h"
#include "Driver/LCD_Driver.h"
#include "GUI.h"
#include "HARNESS_Crc32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The application's display: its own memory, column-major, so that nothing of the library
// can reach it except through the table.
U16 aColumn[LCD_XSIZE][LCD_YSIZE];
int NumStarts;

void AppSetPixelIndex(int x, int y, int Index) {
  aColumn[x][y] = (U16)Index;
}

unsigned AppGetPixelIndex(int x, int y) {
  return aColumn[x][y];
}

std::string Hex(U32 v) {
  char ac[16];
  snprintf(ac, sizeof(ac), "0x%08X", (unsigned)v);
  return ac;
}

TEST(ApplicationDevice, LinksAndShowsTheDemoScreens) {
  ASSERT_EQ(GUI_Init(), 0);
  EXPECT_EQ(NumStarts, 1);
  DEMO_Init();
  for (int i = 0; i < DEMO_NUM_SCREENS; i++) {
    DEMO_Render(i);
    U32 Crc = HARNESS_PictureCrc32(AppGetPixelIndex, LCD_XSIZE, LCD_YSIZE);
    EXPECT_EQ(Hex(Crc), Hex(DEMO_aExpectedCrc[i])) << "screen " << DEMO_GetName(i);
  }
}

} // namespace

int LCD_L0_Init(void) {
  NumStarts++;
  return 0;
}

void LCD_L0_SetLUTEntry(U8 Pos, LCD_COLOR Color) {
  (void)Pos;
  (void)Color;
}

extern const tLCDDEV_APIList LCD_L0_APIList =
    LCD_L0_DEVICE_API(LCD_L0_Generic_DrawBitmap, LCD_L0_Generic_DrawHLine, LCD_L0_Generic_DrawVLine,
                      LCD_L0_Generic_FillRect, AppGetPixelIndex, AppSetPixelIndex,
                      LCD_L0_Generic_XorPixel, LCD_L0_SetLUTEntry);
