// Memory devices: drawing goes into the device and not to the display, is cut to the
// device, follows the draw mode, and reaches the display only when copied.

#include "GUI_Private.h"
#include "WM.h"
#include "Driver/LCD_FrameBuffer.h"

#include <gtest/gtest.h>

#include <string.h>
#include <vector>

namespace {

// Row by row, so pixel x, y is at y * LCD_FB_XSIZE + x.
std::vector<LCD_PIXELINDEX> Snapshot() {
  const LCD_PIXELINDEX* p = &LCD_FrameBuffer.aPixel[0][0];
  return std::vector<LCD_PIXELINDEX>(p, p + LCD_FB_NUM_PIXELS);
}

LCD_PIXELINDEX IndexOf(GUI_COLOR c) {
  return static_cast<LCD_PIXELINDEX>(LCD_Color2Index(c));
}

class MemDev : public ::testing::Test {
protected:
  // The pool is measured after GUI_Init, so what the library itself holds does not count. Each
  // test must delete its devices and windows before it ends, or TearDown finds bytes missing.
  void SetUp() override {
    GUI_Init();
    _free = GUI_ALLOC_GetNumFreeBytes();
  }
  void TearDown() override { EXPECT_EQ(GUI_ALLOC_GetNumFreeBytes(), _free); }
  GUI_ALLOC_DATATYPE _free = 0;
};

TEST_F(MemDev, DrawingGoesIntoTheDeviceUntilItIsCopied) {
  // Set before the device is created, because a new device starts filled with the background
  // colour. The device covers x 100 to 139 and y 50 to 79.
  GUI_SetBkColor(GUI_BLUE);
  GUI_MEMDEV_Handle h = GUI_MEMDEV_Create(100, 50, 40, 30);
  ASSERT_NE(h, 0);
  EXPECT_EQ(GUI_MEMDEV_GetXSize(h), 40);
  EXPECT_EQ(GUI_MEMDEV_GetYSize(h), 30);
  std::vector<LCD_PIXELINDEX> before = Snapshot();
  U32 changes = LCD_FB_ChangeCount;

  GUI_LOCK();
  GUI_RECT clipBefore = GUI_Context.ClipRect;
  // Select returns the device selected before, 0 standing for the display; the second call below
  // therefore returns h.
  EXPECT_EQ(GUI_MEMDEV_Select(h), 0);
  EXPECT_EQ(GUI_Context.hDevData, h);
  EXPECT_NE(GUI_Context.pDeviceAPI, LCD_aAPI[0]);
  EXPECT_EQ(GUI_Context.pDeviceAPI->BitsPerPixel, 16u);
  EXPECT_EQ(LCD_GetPixelIndex(100, 50), IndexOf(GUI_BLUE)) << "starts as the background";
  GUI_SetColor(GUI_RED);
  // Cut to the device, this paints x 100 to 119, y 50 to 64 red. The XOR box after it, x 110 to
  // 129, y 60 to 69, lies partly on red and partly on blue, so 115, 62 becomes inverted red and
  // 125, 62 inverted blue, while 120, 50 stays blue.
  GUI_FillRect(GUI_XMIN, GUI_YMIN, 119, 64); // far beyond the device on two sides
  GUI_SetDrawMode(GUI_DM_XOR);
  GUI_FillRect(110, 60, 129, 69);
  GUI_SetDrawMode(GUI_DM_NORMAL);
  const LCD_PIXELINDEX red = IndexOf(GUI_RED), blue = IndexOf(GUI_BLUE);
  EXPECT_EQ(LCD_GetPixelIndex(100, 50), red);
  EXPECT_EQ(LCD_GetPixelIndex(120, 50), blue);
  EXPECT_EQ(LCD_GetPixelIndex(115, 62), static_cast<LCD_PIXELINDEX>(red ^ 0xFFFF));
  EXPECT_EQ(LCD_GetPixelIndex(125, 62), static_cast<LCD_PIXELINDEX>(blue ^ 0xFFFF));
  EXPECT_EQ(LCD_GetPixelIndex(99, 50), 0u) << "outside the device";
  EXPECT_EQ(GUI_MEMDEV_Select(0), h);
  EXPECT_EQ(GUI_Context.pDeviceAPI, LCD_aAPI[0]);
  // Selecting the device may change the clip rectangle of the context; going back to the display
  // must restore it exactly.
  EXPECT_EQ(memcmp(&clipBefore, &GUI_Context.ClipRect, sizeof(clipBefore)), 0);
  GUI_UNLOCK();

  EXPECT_EQ(LCD_FB_ChangeCount, changes);
  EXPECT_EQ(Snapshot(), before) << "nothing reached the display";

  // The copy must replace the display's pixels whatever draw mode the caller has set, and leave
  // that mode as it was. With XOR active, a copy that followed the mode would mix the device with
  // the old contents.
  GUI_SetDrawMode(GUI_DM_XOR);
  GUI_MEMDEV_CopyToLCD(h);
  EXPECT_EQ(GUI_Context.DrawMode, GUI_DM_XOR);
  GUI_SetDrawMode(GUI_DM_NORMAL);
  int wrong = 0;
  for (int y = 0; y < LCD_FB_YSIZE; y++) {
    for (int x = 0; x < LCD_FB_XSIZE; x++) {
      // Outside the device the old pixel must remain. Inside, the expected value is worked out
      // from the two rectangles drawn above, without reading the device.
      LCD_PIXELINDEX expected = before[y * LCD_FB_XSIZE + x];
      if (x >= 100 && x <= 139 && y >= 50 && y <= 79) {
        bool filled = x <= 119 && y <= 64;
        bool xored = x >= 110 && x <= 129 && y >= 60 && y <= 69;
        expected = filled ? red : blue;
        if (xored) {
          expected = static_cast<LCD_PIXELINDEX>(expected ^ 0xFFFF);
        }
      }
      // Differences are counted and checked once, so a broken copy gives one failure and not one
      // for every pixel.
      wrong += LCD_FrameBuffer.aPixel[y][x] != expected;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(LCD_FB_CheckGuards());
  GUI_MEMDEV_Delete(h);
}

// The device is a canvas of its own: windows over its place do not cut the drawing.
TEST_F(MemDev, WindowsDoNotCutDrawingIntoADevice) {
  // This window lies over the whole place of the device, so drawing cut by windows would leave the
  // device's pixels unpainted.
  WM_HWIN over = WM_CreateWindow(0, 0, 320, 240, WM_CF_SHOW, nullptr, 0);
  GUI_MEMDEV_Handle h = GUI_MEMDEV_Create(10, 10, 8, 8);
  ASSERT_TRUE(over && h);
  GUI_LOCK();
  GUI_MEMDEV_Select(h);
  GUI_SetColor(GUI_GREEN);
  GUI_FillRect(0, 0, 100, 100);
  int wrong = 0;
  for (int y = 10; y < 18; y++) {
    for (int x = 10; x < 18; x++) {
      wrong += LCD_GetPixelIndex(x, y) != IndexOf(GUI_GREEN);
    }
  }
  EXPECT_EQ(wrong, 0);
  GUI_MEMDEV_Delete(h); // deleting the selected device selects the display again
  EXPECT_EQ(GUI_Context.hDevData, 0);
  EXPECT_EQ(GUI_Context.pDeviceAPI, LCD_aAPI[0]);
  GUI_UNLOCK();
  WM_DeleteWindow(over);
}

TEST_F(MemDev, PositionIsInWindowCoordinatesAndSizeIsLimitedByThePool) {
  WM_HWIN w = WM_CreateWindow(30, 20, 100, 100, WM_CF_SHOW, nullptr, 0);
  GUI_LOCK();
  WM_SelectWindow(w);
  // The window's origin is added once: 30 + 5 = 35 and 20 + 6 = 26. The corners are inclusive, so
  // 4 by 4 pixels end at 38 and 29.
  GUI_MEMDEV_Handle h = GUI_MEMDEV_Create(5, 6, 4, 4);
  ASSERT_NE(h, 0);
  GUI_MEMDEV_Select(h);
  GUI_RECT r;
  GUI_Context.pDeviceAPI->pfGetRect(&r);
  EXPECT_EQ(r.x0, 35);
  EXPECT_EQ(r.y0, 26);
  EXPECT_EQ(r.x1, 38);
  EXPECT_EQ(r.y1, 29);
  GUI_MEMDEV_Select(0);
  GUI_MEMDEV_Delete(h);
  WM_SelectWindow(0);
  GUI_UNLOCK();
  WM_DeleteWindow(w);
  // At 16 bits a pixel this takes 320 * 240 * 2 = 153600 bytes. A refused device must also leave
  // nothing allocated, which TearDown checks.
  EXPECT_EQ(GUI_MEMDEV_Create(0, 0, 320, 240), 0);
  EXPECT_EQ(GUI_MEMDEV_Create(0, 0, 0, 10), 0);
  EXPECT_EQ(GUI_MEMDEV_Select(12345), 0) << "no such device: nothing changes";
  EXPECT_EQ(GUI_Context.hDevData, 0);
}

} // namespace
