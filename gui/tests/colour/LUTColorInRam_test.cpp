// GUI_SetLUTColorEx of a build that keeps the physical palette in RAM: the module is
// compiled here with LCD_PHYSCOLORS_IN_RAM 1, which no shipped configuration sets, so that
// the path that writes an entry is exercised too.

#include "GUI_Private.h"

#include <gtest/gtest.h>

#include <string.h>

static_assert(LCD_PHYSCOLORS_IN_RAM, "this test builds the module with the palette in RAM");

namespace {

struct LUT_CALL {
  U8 Pos;
  LCD_COLOR Color;
};

LUT_CALL _aCall[8];
int _NumCalls;

void _RecordLUTEntry(U8 Pos, LCD_COLOR Color) {
  if (_NumCalls < 8) {
    _aCall[_NumCalls].Pos = Pos;
    _aCall[_NumCalls].Color = Color;
  }
  _NumCalls++;
}

TEST(LutColorInRam, WritesTheEntryThroughTheLayersDevice) {
  tLCDDEV_APIList API;
  memcpy(&API, &LCD_L0_APIList, sizeof(API));
  API.pfSetLUTEntry = _RecordLUTEntry;
  const tLCDDEV_APIList* pOld = LCD_aAPI[0];
  LCD_aAPI[0] = &API;
  GUI_SetLUTColorEx(0, 0x112233, 0);
  GUI_SetLUTColorEx(255, 0x445566, 0);
  GUI_SetLUTColorEx(9, 0x778899, 1);
  LCD_aAPI[0] = pOld;
  ASSERT_EQ(_NumCalls, 2);
  EXPECT_EQ(_aCall[0].Pos, 0);
  EXPECT_EQ(_aCall[0].Color, 0x112233u);
  EXPECT_EQ(_aCall[1].Pos, 255);
  EXPECT_EQ(_aCall[1].Color, 0x445566u);
}

} // namespace
