// 565 and M565 bitmaps: when the data goes to the display unchanged and when it is
// converted, what each path draws, clipping, magnification, and the colour the context
// keeps.

#include <vector>

#include "BitmapTest.h"
#include "Driver/LCD_FrameBuffer.h"
#include "HARNESS.h"

namespace {

const LCD_COLOR kBk = 0x204060;
const int kW = 7, kH = 5;

// Distinct neighbours, with a run of equal values in each row, in both bit orders.
std::vector<U16> MakePixels() {
  std::vector<U16> a;
  for (int y = 0; y < kH; y++) {
    for (int x = 0; x < kW; x++) {
      a.push_back(x >= 4 ? static_cast<U16>(0x8410 + y)
                         : static_cast<U16>(x * 0x1863 + y * 0x0841 + 1));
    }
  }
  return a;
}

const std::vector<U16> aPixel = MakePixels();
const GUI_BITMAP bm565 = {
    kW, kH, 2 * kW, 16, reinterpret_cast<const U8*>(aPixel.data()), nullptr, &GUI_BitmapMethods565};
const GUI_BITMAP bmM565 = {kW,
                           kH,
                           2 * kW,
                           16,
                           reinterpret_cast<const U8*>(aPixel.data()),
                           nullptr,
                           &GUI_BitmapMethodsM565};

BT_EXPECT Expect(const GUI_BITMAP& Bm) {
  BT_EXPECT e;
  e.Width = kW;
  e.Height = kH;
  for (U16 v : aPixel) {
    e.aColor.push_back(BT_OnDisplay(Bm.pMethods->pfIndex2Color(v)));
    e.aDrawn.push_back(true);
  }
  return e;
}

// The frame-buffer driver names the memory devices of its format; a display driver that
// names none is this copy of it.
tLCDDEV_APIList NamingNone;

class Bitmap16 : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(HARNESS_Init(), 0);
    NamingNone = LCD_L0_APIList;
    NamingNone.pMemDevAPI = nullptr;
    BT_ClearScreen(kBk);
  }
  void TearDown() override { LCD_SetAPI(&LCD_L0_APIList, 0); }
};

TEST_F(Bitmap16, TheDrawersTellTheirColours) {
  EXPECT_EQ(GUI_BitmapMethods565.pfIndex2Color, &LCD_Index2Color_565);
  EXPECT_EQ(GUI_BitmapMethodsM565.pfIndex2Color, &LCD_Index2Color_M565);
  EXPECT_EQ(GUI_DRAW_BMP565, &GUI_BitmapMethods565);
  EXPECT_EQ(GUI_DRAW_BMPM565, &GUI_BitmapMethodsM565);
}

// The display of this configuration stores M565. An unchanged copy reaches the device in
// one call; a conversion writes pixel by pixel, or fills one rectangle a pixel magnified.
TEST_F(Bitmap16, UnchangedOnlyWhenTheFormatsMatch) {
  struct CASE {
    const char* pName;
    bool Naming;
    const GUI_BITMAP* pBm;
    int xMag, yMag;
    bool Unchanged;
  } aCase[] = {
      {"M565 on a display naming its memory devices", true, &bmM565, 1, 1, true},
      {"565 on that display", true, &bm565, 1, 1, false},
      {"M565 magnified 1 x 2", true, &bmM565, 1, 2, false},
      {"M565 magnified 2 x 1", true, &bmM565, 2, 1, false},
      {"M565 on a display naming none", false, &bmM565, 1, 1, false},
      {"565 on a display naming none", false, &bm565, 1, 1, false},
  };
  for (const CASE& c : aCase) {
    BT_ClearScreen(kBk);
    LCD_SetAPI(c.Naming ? &LCD_L0_APIList : &NamingNone, 0);
    GUI_SetColor(GUI_GREEN);
    U32 Calls = LCD_FB_ChangeCount;
    BT_DrawClipped(c.pBm, 20, 30, c.xMag, c.yMag, HARNESS_Screen());
    U32 Made = LCD_FB_ChangeCount - Calls;
    EXPECT_EQ(Made, c.Unchanged ? 1u : static_cast<U32>(kW * kH)) << c.pName;
    BT_SCREEN Model(kBk);
    Model.Place(Expect(*c.pBm), 20, 30, c.xMag, c.yMag, HARNESS_Screen());
    EXPECT_TRUE(BT_DisplayEquals(Model)) << c.pName;
    EXPECT_EQ(LCD_GetColorIndex(), LCD_Color2Index(GUI_GREEN)) << c.pName;
  }
}

// Clipped by 3 pixels at each side in turn, on both paths: each row starts at the value
// where the cut ends and keeps the pitch of the whole width.
TEST_F(Bitmap16, ClippedAtEachSide) {
  const GUI_RECT Clip = {100, 100, 200, 150};
  const GUI_POINT aPos[] = {{97, 120}, {196, 120}, {150, 97}, {150, 149}, {97, 97}, {196, 149}};
  for (bool Naming : {true, false}) {
    LCD_SetAPI(Naming ? &LCD_L0_APIList : &NamingNone, 0);
    for (const GUI_BITMAP* pBm : {&bm565, &bmM565}) {
      for (const GUI_POINT& Pos : aPos) {
        BT_ClearScreen(kBk);
        BT_DrawClipped(pBm, Pos.x, Pos.y, 1, 1, Clip);
        BT_SCREEN Model(kBk);
        Model.Place(Expect(*pBm), Pos.x, Pos.y, 1, 1, Clip);
        ASSERT_TRUE(BT_DisplayEquals(Model))
            << (pBm == &bm565 ? "565" : "M565") << " at " << Pos.x << ", " << Pos.y;
      }
    }
  }
}

// Magnified bands above and below the clipping rectangle are skipped, a band cut by it is
// drawn in its visible rows.
TEST_F(Bitmap16, MagnifiedAndClipped) {
  const GUI_RECT Clip = {30, 40, 90, 70};
  const struct {
    int x, y, xMag, yMag;
  } aCase[] = {{20, 35, 3, 2}, {60, 60, 4, 4}, {25, 10, 2, 7}, {85, 45, 1, 3}};
  for (const GUI_BITMAP* pBm : {&bm565, &bmM565}) {
    for (const auto& c : aCase) {
      BT_ClearScreen(kBk);
      BT_DrawClipped(pBm, c.x, c.y, c.xMag, c.yMag, Clip);
      BT_SCREEN Model(kBk);
      Model.Place(Expect(*pBm), c.x, c.y, c.xMag, c.yMag, Clip);
      ASSERT_TRUE(BT_DisplayEquals(Model)) << c.x << ", " << c.y << " x" << c.xMag << c.yMag;
    }
  }
}

// Outside the clipping rectangle the conversion path returns before it touches a colour.
TEST_F(Bitmap16, OutsideTheClipRectangleNothingChanges) {
  const GUI_RECT Clip = {100, 100, 200, 150};
  const GUI_POINT aPos[] = {{120, 100 - kH}, {120, 151}, {100 - kW, 120}, {201, 120}};
  GUI_SetColor(0x123456);
  for (const GUI_POINT& Pos : aPos) {
    U32 Calls = LCD_FB_ChangeCount;
    BT_DrawClipped(&bm565, Pos.x, Pos.y, 1, 1, Clip);
    EXPECT_EQ(LCD_FB_ChangeCount, Calls) << Pos.x << ", " << Pos.y;
    EXPECT_EQ(GUI_GetColor(), 0x123456u) << "the colour as set, not as the display shows it";
  }
  EXPECT_TRUE(BT_DisplayEquals(BT_SCREEN(kBk)));
}

// The drawer converts the first value of every call: a foreground index that happens to
// equal the raw value is not the value's colour.
TEST_F(Bitmap16, TheFirstPixelIsAlwaysConverted) {
  const U16 Raw = 0x001F; // 565 pure red; read as an M565 index it is blue
  const GUI_BITMAP Bm = {
      1, 1, 2, 16, reinterpret_cast<const U8*>(&Raw), nullptr, &GUI_BitmapMethods565};
  GUI_SetColorIndex(Raw);
  BT_DrawClipped(&Bm, 5, 5, 1, 1, HARNESS_Screen());
  EXPECT_EQ(HARNESS_GetPixel(5, 5), GUI_RED);
  EXPECT_EQ(LCD_GetColorIndex(), Raw);
}

// Drawing into a memory device goes through the device's own pixel function; what it
// shows on the display afterwards is the converted picture.
TEST_F(Bitmap16, IntoAMemoryDevice) {
  for (const GUI_BITMAP* pBm : {&bm565, &bmM565}) {
    BT_ClearScreen(kBk);
    GUI_MEMDEV_Handle hMem = GUI_MEMDEV_Create(10, 10, 20, 12);
    ASSERT_NE(hMem, 0);
    GUI_MEMDEV_Select(hMem);
    GUI_DrawBitmap(pBm, 13, 12);
    GUI_MEMDEV_Select(0);
    EXPECT_TRUE(BT_DisplayEquals(BT_SCREEN(kBk))) << "nothing on the display yet";
    GUI_MEMDEV_CopyToLCD(hMem);
    GUI_MEMDEV_Delete(hMem);
    BT_SCREEN Model(kBk);
    Model.Place(Expect(*pBm), 13, 12, 1, 1, HARNESS_Screen());
    EXPECT_TRUE(BT_DisplayEquals(Model)) << (pBm == &bm565 ? "565" : "M565");
  }
}

} // namespace
