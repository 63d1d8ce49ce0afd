// Display information, the device table and the palette calls, in the configuration the
// test is built for (COLOUR_CONFIG names it).

#include "HARNESS.h"

#include "GUI_Private.h"
#include "LCD_FrameBuffer.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct DISPLAY {
  char Config;
  int XSize, YSize;
  long Controller;
};

// What each configuration's display is, as its board describes it.
const DISPLAY _aDisplay[] = {
    {'A', 320, 240, 8989},
    {'B', 240, 320, 9320},
    {'C', 320, 240, 0},
};

const DISPLAY& _Display() {
  for (const DISPLAY& d : _aDisplay) {
    if (d.Config == COLOUR_CONFIG) {
      return d;
    }
  }
  ADD_FAILURE() << "no display for configuration " << COLOUR_CONFIG;
  return _aDisplay[0];
}

class LcdInfo : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(HARNESS_Init(), 0); }
};

TEST_F(LcdInfo, SizeAndColourQueries) {
  const DISPLAY& d = _Display();
  EXPECT_EQ(LCD_GetXSize(), d.XSize);
  EXPECT_EQ(LCD_GetYSize(), d.YSize);
  EXPECT_EQ(LCD_GetVXSize(), d.XSize);
  EXPECT_EQ(LCD_GetVYSize(), d.YSize);
  EXPECT_EQ(LCD_GetBitsPerPixel(), 16);
  EXPECT_EQ(LCD_GetNumColors(), 65536u);
  EXPECT_EQ(LCD_GetXMag(), 1);
  EXPECT_EQ(LCD_GetYMag(), 1);
  EXPECT_EQ(LCD_GetFixedPalette(), 565);
}

TEST_F(LcdInfo, DevCapByNumber) {
  const DISPLAY& d = _Display();
  const struct {
    int Index;
    long Expected;
  } aCap[] = {
      {LCD_DEVCAP_NUMCOLORS, 65536},
      {LCD_DEVCAP_XSIZE, d.XSize},
      {LCD_DEVCAP_YSIZE, d.YSize},
      {LCD_DEVCAP_VXSIZE, d.XSize},
      {LCD_DEVCAP_VYSIZE, d.YSize},
      {LCD_DEVCAP_XORG, 0},
      {LCD_DEVCAP_YORG, 0},
      {LCD_DEVCAP_CONTROLLER, d.Controller},
      {LCD_DEVCAP_BITSPERPIXEL, 16},
      {9, 0},
      {-1, 0},
      {LCD_DEVCAP_NUMPAGES, 0},
      {LCD_DEVCAP_COLOR - 1, 0},
      {LCD_DEVCAP_COLOR + 65536, 0},
      {INT_MIN, 0},
      {INT_MAX, 0},
  };
  for (const auto& c : aCap) {
    EXPECT_EQ(LCD_GetDevCap(c.Index), c.Expected) << "capability " << c.Index;
  }
}

// The colours by number are those of the display's format, the first and the last included.
TEST_F(LcdInfo, DevCapColoursAreTheDisplaysColours) {
  EXPECT_EQ(LCD_GetDevCap(LCD_DEVCAP_COLOR), 0);
  EXPECT_EQ(LCD_GetDevCap(LCD_DEVCAP_COLOR + 0xFFFF), 0xFFFFFF);
  for (int i = 0; i < 0x10000; i += 0x0123) {
    EXPECT_EQ(LCD_GetDevCap(LCD_DEVCAP_COLOR + i), static_cast<long>(LCD_L0_Index2Color(i))) << i;
  }
}

// A device table that is a copy of the display's, so drawing still works while it is in
// place, and that can be told apart from the original by its address.
tLCDDEV_APIList _OtherAPI;
U8 _LastLutPos;
LCD_COLOR _LastLutColor;
int _NumLutCalls;

void _RecordLUTEntry(U8 Pos, LCD_COLOR Color) {
  _LastLutPos = Pos;
  _LastLutColor = Color;
  _NumLutCalls++;
}

class LcdDeviceTable : public LcdInfo {
protected:
  void SetUp() override {
    LcdInfo::SetUp();
    memcpy(&_OtherAPI, LCD_aAPI[0], sizeof(_OtherAPI));
    _OtherAPI.pfSetLUTEntry = _RecordLUTEntry;
    _NumLutCalls = 0;
  }
  void TearDown() override { LCD_aAPI[0] = &LCD_L0_APIList; }
};

TEST_F(LcdDeviceTable, SetAPIReplacesTheLayersTableAndReturnsTheOld) {
  EXPECT_EQ(LCD_SetAPI(&_OtherAPI, 0), &LCD_L0_APIList);
  EXPECT_EQ(LCD_aAPI[0], &_OtherAPI);
#if GUI_SUPPORT_DEVICES
  EXPECT_EQ(GUI_Context.pDeviceAPI, &_OtherAPI);
#endif
  EXPECT_EQ(LCD_SetAPI(&LCD_L0_APIList, 0), &_OtherAPI);
  EXPECT_EQ(LCD_aAPI[0], &LCD_L0_APIList);
#if GUI_SUPPORT_DEVICES
  EXPECT_EQ(GUI_Context.pDeviceAPI, &LCD_L0_APIList);
#endif
}

#if GUI_SUPPORT_MEMDEV
// A selected memory device keeps its own table; the new one is used once the display is
// selected again.
TEST_F(LcdDeviceTable, SetAPIWhileAMemoryDeviceIsSelected) {
  GUI_MEMDEV_Handle hMem = GUI_MEMDEV_Create(0, 0, 8, 8);
  ASSERT_NE(hMem, 0);
  GUI_MEMDEV_Select(hMem);
  const tLCDDEV_APIList* pMemDevAPI = GUI_Context.pDeviceAPI;
  ASSERT_NE(pMemDevAPI, &LCD_L0_APIList);
  EXPECT_EQ(LCD_SetAPI(&_OtherAPI, 0), &LCD_L0_APIList);
  EXPECT_EQ(LCD_aAPI[0], &_OtherAPI);
  EXPECT_EQ(GUI_Context.pDeviceAPI, pMemDevAPI);
  GUI_MEMDEV_Select(0);
  EXPECT_EQ(GUI_Context.pDeviceAPI, &_OtherAPI);
  GUI_MEMDEV_Delete(hMem);
  LCD_SetAPI(&LCD_L0_APIList, 0);
}
#endif

// Without a copy of the physical palette in RAM a layer has no entries to set, so neither
// the device nor the controller's table sees anything; the same for a layer that does not
// exist, and for GUI_SetPhysColor.
TEST_F(LcdDeviceTable, PaletteCallsWithNothingToSetChangeNothing) {
  LCD_COLOR aLutBefore[LCD_FB_LUT_SIZE];
  memcpy(aLutBefore, LCD_FB_aLUT, sizeof(aLutBefore));
  LCD_SetAPI(&_OtherAPI, 0);
  for (int Pos = 0; Pos < 256; Pos++) {
    GUI_SetLUTColorEx(static_cast<U8>(Pos), 0x123456, 0);
    GUI_SetLUTColorEx(static_cast<U8>(Pos), 0x123456, 1);
    GUI_SetPhysColor(static_cast<U8>(Pos), 0x654321);
  }
  EXPECT_EQ(_NumLutCalls, 0);
  EXPECT_EQ(memcmp(aLutBefore, LCD_FB_aLUT, sizeof(aLutBefore)), 0);
  EXPECT_EQ(LCD_GetDevCap(LCD_DEVCAP_COLOR + 5), static_cast<long>(LCD_L0_Index2Color(5)));
}

#if GUI_OS
// The controller's table is written under the library lock: while another task holds the
// lock the entry stays as it was.
TEST_F(LcdInfo, SetLUTEntryWritesTheControllersTableUnderTheLock) {
  GUI_SetLUTEntry(7, 0x000000);
  std::atomic<bool> Locked{false}, Release{false};
  std::thread Holder([&] {
    GUI_Lock();
    Locked = true;
    while (!Release) {
      std::this_thread::yield();
    }
    GUI_Unlock();
  });
  while (!Locked) {
    std::this_thread::yield();
  }
  std::thread Writer([] { GUI_SetLUTEntry(7, 0x123456); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(LCD_FB_aLUT[7], 0x000000u);
  Release = true;
  Holder.join();
  Writer.join();
  EXPECT_EQ(LCD_FB_aLUT[7], 0x123456u);
}
#endif

} // namespace
