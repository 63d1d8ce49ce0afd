// Icons of the Adwaita theme, converted by guilib-bmpconv into each bitmap format, drawn by
// the library and compared pixel for pixel, over the whole screen, with the PNG quantised
// to the display: at positions that cut them at every side of the screen, clipped on every
// side of a clipping rectangle, and magnified.

#include <string>
#include <vector>

#include "BitmapTest.h"
#include "HARNESS.h"
#include "bmComputerRLE4.h"
#include "bmFolderRLE8.h"
#include "bmTrash565.h"
#include "bmTrashM565.h"

namespace {

const LCD_COLOR kBk = 0x3060A0;

enum class KIND { Rgb16, Palette, Stream };

struct IMAGE_CASE {
  const char* pName;
  KIND Kind;
  const GUI_BITMAP* pBitmap; // null for a streamed block
  const char* pPng;
  const char* pStream;
};

const int kNumDrawers = 4;
const IMAGE_CASE aImage[] = {
    {"Trash565", KIND::Rgb16, &bmTrash565, BT_PNG_TRASH, nullptr},
    {"TrashM565", KIND::Rgb16, &bmTrashM565, BT_PNG_TRASH, nullptr},
    {"FolderRLE8", KIND::Palette, &bmFolderRLE8, BT_PNG_FOLDER, nullptr},
    {"ComputerRLE4", KIND::Palette, &bmComputerRLE4, BT_PNG_COMPUTER, nullptr},
    // Streamed blocks last: they have no drawer of their own to call with a clip.
    {"FolderStream", KIND::Stream, nullptr, BT_PNG_FOLDER, BT_STREAM_FOLDER},
    {"ComputerStream", KIND::Stream, nullptr, BT_PNG_COMPUTER, BT_STREAM_COMPUTER},
};

class BitmapImage : public testing::TestWithParam<IMAGE_CASE> {
protected:
  void SetUp() override {
    ASSERT_EQ(HARNESS_Init(), 0);
    Png = BT_ReadPng(GetParam().pPng);
    ASSERT_GT(Png.Width, 0);
    if (GetParam().pStream) {
      std::vector<uint8_t> aBytes = BT_ReadFile(GetParam().pStream);
      ASSERT_GE(aBytes.size(), sizeof(GUI_BITMAP_STREAM));
      aStream.resize((aBytes.size() + 3) / 4); // the palette is read as 32-bit words
      memcpy(aStream.data(), aBytes.data(), aBytes.size());
    }
  }
  void TearDown() override { GUI_SetDrawMode(GUI_DRAWMODE_NORMAL); }

  // Streamed blocks say themselves that index 0 is transparent; the other palette formats
  // leave it out in transparent draw mode.
  BT_EXPECT Expect(bool Trans) const {
    switch (GetParam().Kind) {
    case KIND::Rgb16:
      return BT_Expect565(Png, 0);
    case KIND::Palette:
      return BT_ExpectPalette(Png, Trans, 0);
    case KIND::Stream:
      break;
    }
    return BT_ExpectPalette(Png, true, 0);
  }
  void Draw(int x, int y) const {
    if (GetParam().pStream) {
      GUI_DrawStreamedBitmap(reinterpret_cast<const GUI_BITMAP_STREAM*>(aStream.data()), x, y);
    } else {
      GUI_DrawBitmap(GetParam().pBitmap, x, y);
    }
  }

  BT_IMAGE Png;
  std::vector<uint32_t> aStream;
};

TEST_P(BitmapImage, CutAtEachEdgeOfTheScreen) {
  const int w = Png.Width, h = Png.Height;
  const int xs = LCD_GetXSize(), ys = LCD_GetYSize();
  const GUI_POINT aPos[] = {
      {40, 30},
      {static_cast<I16>(-w / 2), 50},
      {static_cast<I16>(xs - w / 3), 60},
      {70, static_cast<I16>(-h / 2)},
      {80, static_cast<I16>(ys - h / 4)},
      {static_cast<I16>(-w + 1), static_cast<I16>(-h + 1)},
      {static_cast<I16>(xs - 1), static_cast<I16>(ys - 1)},
      {static_cast<I16>(-w), 10},
      {static_cast<I16>(xs), 10},
  };
  for (bool Trans : {false, true}) {
    for (const GUI_POINT& Pos : aPos) {
      BT_ClearScreen(kBk);
      GUI_SetDrawMode(Trans ? GUI_DRAWMODE_TRANS : GUI_DRAWMODE_NORMAL);
      Draw(Pos.x, Pos.y);
      GUI_SetDrawMode(GUI_DRAWMODE_NORMAL);
      BT_SCREEN Model(kBk);
      Model.Place(Expect(Trans), Pos.x, Pos.y, 1, 1, HARNESS_Screen());
      ASSERT_TRUE(BT_DisplayEquals(Model))
          << "at " << Pos.x << ", " << Pos.y << (Trans ? ", transparent" : "");
    }
  }
  BT_ClearScreen(kBk);
  Draw(10, 10);
  HARNESS_WritePng((std::string("bitmap-image-") + GetParam().pName).c_str());
}

// In a window whose middle rows another window covers: drawn in window coordinates, in
// the visible parts only, one band above the cover and one below it.
TEST_P(BitmapImage, InAWindowPartlyCovered) {
  const GUI_RECT Win = {40, 50, 159, 129};
  const GUI_RECT Cover = {0, 70, 199, 79};
  const int x = 5, y = 3;
  for (bool Trans : {false, true}) {
    BT_ClearScreen(kBk);
    WM_HWIN hWin = WM_CreateWindow(Win.x0, Win.y0, Win.x1 - Win.x0 + 1, Win.y1 - Win.y0 + 1,
                                   WM_CF_SHOW, nullptr, 0);
    WM_HWIN hCover = WM_CreateWindow(Cover.x0, Cover.y0, Cover.x1 - Cover.x0 + 1,
                                     Cover.y1 - Cover.y0 + 1, WM_CF_SHOW, nullptr, 0);
    ASSERT_NE(hWin, 0);
    ASSERT_NE(hCover, 0);
    WM_HWIN hPrev = WM_SelectWindow(hWin);
    GUI_SetDrawMode(Trans ? GUI_DRAWMODE_TRANS : GUI_DRAWMODE_NORMAL);
    Draw(x, y);
    GUI_SetDrawMode(GUI_DRAWMODE_NORMAL);
    WM_SelectWindow(hPrev);
    WM_DeleteWindow(hCover);
    WM_DeleteWindow(hWin);
    BT_SCREEN Model(kBk);
    Model.Place(Expect(Trans), Win.x0 + x, Win.y0 + y, 1, 1, Win);
    for (int yc = Cover.y0; yc <= Cover.y1; yc++) {
      for (int xc = Cover.x0; xc <= Cover.x1; xc++) {
        Model.aColor[static_cast<size_t>(yc * Model.Width + xc)] = BT_OnDisplay(kBk);
      }
    }
    ASSERT_TRUE(BT_DisplayEquals(Model)) << (Trans ? "transparent" : "normal");
  }
}

// The drawers themselves, as the general call reaches them in one visible part of a
// window, with the magnifications that fonts and zoomed icons use.
class BitmapDrawer : public BitmapImage {};

TEST_P(BitmapDrawer, ClippedOnEverySideAndMagnified) {
  const GUI_RECT Clip = {50, 40, 200, 170};
  const int w = Png.Width, h = Png.Height;
  struct MAG {
    int x, y;
  };
  for (MAG Mag : {MAG{1, 1}, MAG{2, 3}, MAG{1, 2}, MAG{3, 1}}) {
    const int mw = w * Mag.x, mh = h * Mag.y;
    const GUI_POINT aPos[] = {
        {100, 80},
        {static_cast<I16>(Clip.x0 - mw / 3), 60},
        {static_cast<I16>(Clip.x1 - mw / 2), 70},
        {90, static_cast<I16>(Clip.y0 - mh / 2)},
        {60, static_cast<I16>(Clip.y1 - mh / 3)},
        {static_cast<I16>(Clip.x0 - 3), static_cast<I16>(Clip.y0 - 2)},
        {static_cast<I16>(Clip.x1 + 1), 60},
        {70, static_cast<I16>(Clip.y1 + 1)},
    };
    for (const GUI_POINT& Pos : aPos) {
      BT_ClearScreen(kBk);
      GUI_SetDrawMode(GUI_DRAWMODE_TRANS);
      BT_DrawClipped(GetParam().pBitmap, Pos.x, Pos.y, Mag.x, Mag.y, Clip);
      GUI_SetDrawMode(GUI_DRAWMODE_NORMAL);
      BT_SCREEN Model(kBk);
      Model.Place(Expect(true), Pos.x, Pos.y, Mag.x, Mag.y, Clip);
      ASSERT_TRUE(BT_DisplayEquals(Model))
          << "at " << Pos.x << ", " << Pos.y << " magnified " << Mag.x << " x " << Mag.y;
    }
  }
}

std::string CaseName(const testing::TestParamInfo<IMAGE_CASE>& i) {
  return i.param.pName;
}
INSTANTIATE_TEST_SUITE_P(Formats, BitmapImage, testing::ValuesIn(aImage), CaseName);
INSTANTIATE_TEST_SUITE_P(Formats, BitmapDrawer, testing::ValuesIn(aImage, aImage + kNumDrawers),
                         CaseName);

} // namespace
