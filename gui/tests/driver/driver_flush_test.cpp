// The flush device: the bands it hands to the port, put together as a panel would, must give
// the frame buffer's pictures of the demo screens; each band is handed over with the
// rectangle that changed in it, never more than one band's rows.

#include "DEMO.h"
#include "DEMO_Hashes.h"
#include "Driver/LCD_Flush.h"
#include "GUI.h"
#include "HARNESS_Crc32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr U16 kUntouched = 0x1234;

// The panel: what the bands brought it, and the bands in the order they came.
U16 aPanel[LCD_YSIZE][LCD_XSIZE];
std::vector<GUI_RECT> aBands;

unsigned GetPanelIndex(int x, int y) {
  return aPanel[y][x];
}

void FillPanel(U16 Index) {
  for (auto& Row : aPanel) {
    for (U16& Pixel : Row) {
      Pixel = Index;
    }
  }
}

std::string Hex(U32 v) {
  char ac[16];
  snprintf(ac, sizeof(ac), "0x%08X", (unsigned)v);
  return ac;
}

void DrawScreen(void* pData) {
  DEMO_Render(*static_cast<int*>(pData));
}

void FillTestRect(void*) {
  GUI_SetColor(GUI_GREEN);
  GUI_FillRect(10, 20, 50, 60);
}

void DrawNothing(void*) {}

class FlushDevice : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(GUI_Init(), 0);
    FillPanel(kUntouched);
    aBands.clear();
  }
};

// Every band lies within one band's rows and inside the display.
void ExpectBandsWithinBands() {
  for (const GUI_RECT& r : aBands) {
    EXPECT_EQ(r.y0 / LCD_FLUSH_BAND_LINES, r.y1 / LCD_FLUSH_BAND_LINES) << r.y0 << ".." << r.y1;
    EXPECT_TRUE(r.x0 >= 0 && r.x0 <= r.x1 && r.x1 < LCD_XSIZE && r.y0 <= r.y1 && r.y1 < LCD_YSIZE);
  }
}

TEST_F(FlushDevice, DemoScreensGiveTheFrameBufferPictures) {
  DEMO_Init();
  for (int i = 0; i < DEMO_NUM_SCREENS; i++) {
    aBands.clear();
    LCD_FLUSH_Render(nullptr, DrawScreen, &i);
    U32 Crc = HARNESS_PictureCrc32(GetPanelIndex, LCD_XSIZE, LCD_YSIZE);
    EXPECT_EQ(Hex(Crc), Hex(DEMO_aExpectedCrc[i])) << "screen " << DEMO_GetName(i);
    EXPECT_EQ((int)aBands.size(), LCD_FLUSH_NUM_BANDS) << DEMO_GetName(i);
    ExpectBandsWithinBands();
  }
}

// A rectangle drawn in one pass: the bands that it touches bring exactly its pixels, split at
// the bands' borders, and nothing else on the panel changes.
TEST_F(FlushDevice, BandsBringOnlyTheirDirtyRectangles) {
  GUI_RECT Rect = {10, 20, 50, 60};
  LCD_FLUSH_Render(&Rect, FillTestRect, nullptr);
  ExpectBandsWithinBands();
  int NumRows = 0;
  for (const GUI_RECT& r : aBands) {
    EXPECT_EQ(r.x0, 10);
    EXPECT_EQ(r.x1, 50);
    NumRows += r.y1 - r.y0 + 1;
  }
  EXPECT_EQ(NumRows, 41);
  EXPECT_EQ(aBands.size(), (size_t)(60 / LCD_FLUSH_BAND_LINES - 20 / LCD_FLUSH_BAND_LINES + 1));
  unsigned Green = LCD_Color2Index(GUI_GREEN);
  for (int y = 0; y < LCD_YSIZE; y++) {
    for (int x = 0; x < LCD_XSIZE; x++) {
      bool Inside = x >= 10 && x <= 50 && y >= 20 && y <= 60;
      ASSERT_EQ(aPanel[y][x], Inside ? Green : kUntouched) << x << "," << y;
    }
  }
}

TEST_F(FlushDevice, PassThatDrawsNothingHandsNothingOver) {
  LCD_FLUSH_Render(nullptr, DrawNothing, nullptr);
  EXPECT_TRUE(aBands.empty());
}

// Outside a pass, a call is drawn band by band at once: the start's clear reaches the panel.
TEST_F(FlushDevice, StartClearsThePanelBandByBand) {
  ASSERT_EQ(GUI_Init(), 0);
  EXPECT_EQ((int)aBands.size(), LCD_FLUSH_NUM_BANDS);
  ExpectBandsWithinBands();
  unsigned Black = LCD_Color2Index(GUI_BLACK);
  for (int y = 0; y < LCD_YSIZE; y++) {
    for (int x = 0; x < LCD_XSIZE; x++) {
      ASSERT_EQ(aPanel[y][x], Black) << x << "," << y;
    }
  }
}

} // namespace

// The port's side: the panel takes the band's dirty pixels.
void LCD_X_FlushBand(const LCD_FLUSH_BAND* pBand) {
  aBands.push_back(GUI_RECT{(I16)pBand->x0, (I16)pBand->y0, (I16)pBand->x1, (I16)pBand->y1});
  for (int y = pBand->y0; y <= pBand->y1; y++) {
    const LCD_PIXELINDEX* pRow = pBand->pPixel + (y - pBand->y0) * pBand->PixelsPerLine;
    for (int x = pBand->x0; x <= pBand->x1; x++) {
      aPanel[y][x] = pRow[x - pBand->x0];
    }
  }
}

int ili9320_Initializtion(void) {
  return 0;
}
