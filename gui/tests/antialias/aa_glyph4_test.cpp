// Transparent 4-bpp glyphs, which are mixed a glyph at a time, against the same glyph mixed
// pixel by pixel with LCD_SetPixelAA: every intensity 0 to 15 at odd and even columns,
// over backgrounds that change every few pixels, in every text mode that mixes over the
// display, whole and clipped on each side, on the display and in a memory device. The
// pictures must be equal index for index, also outside the glyph.

#include "HARNESS.h"

#include <gtest/gtest.h>

#include <vector>

#include "GUI_Private.h"

namespace {

constexpr int kXSize = 11; // odd: the last pixel of a row is the high nibble of its last byte
constexpr int kYSize = 9;
constexpr int kBytesPerLine = (kXSize + 1) / 2;
constexpr int kX = 21, kY = 13; // where the glyph lies, on the display
constexpr int kMargin = 3;      // pixels around the glyph that are compared too
constexpr int kAreaX0 = kX - kMargin, kAreaY0 = kY - kMargin;
constexpr int kAreaXSize = kXSize + 2 * kMargin, kAreaYSize = kYSize + 2 * kMargin;

struct Glyph {
  U8 aData[kYSize * kBytesPerLine];
  GUI_CHARINFO aInfo[1];
  GUI_FONT_PROP Prop;
  GUI_FONT Font;
};

// Rows 0 to 5 step through all sixteen levels along the row and from row to row; row 6 is
// covered whole and row 7 not at all, so whole bytes of 0x00 and 0xFF occur; row 8 mixes
// both with partial levels. The nibble after the last pixel of each row is never drawn, so
// it holds 0xF.
int Intensity(int x, int y) {
  switch (y) {
  case 6:
    return 15;
  case 7:
    return 0;
  case 8:
    return (x % 4) < 2 ? 0 : (x % 4 == 2 ? 15 : 7);
  default:
    return (3 * x + 5 * y) % 16;
  }
}

const Glyph* MakeGlyph() {
  static Glyph g;
  for (int y = 0; y < kYSize; y++) {
    for (int b = 0; b < kBytesPerLine; b++) {
      int Hi = Intensity(2 * b, y);
      int Lo = 2 * b + 1 < kXSize ? Intensity(2 * b + 1, y) : 0xF;
      g.aData[y * kBytesPerLine + b] = (U8)(Hi << 4 | Lo);
    }
  }
  g.aInfo[0] = {kXSize, kXSize + 1, kBytesPerLine, g.aData};
  g.Prop = {'g', 'g', g.aInfo, nullptr};
  g.Font = {GUI_FONTTYPE_PROP_AA4, kYSize, kYSize, 1, 1, {&g.Prop}, kYSize, 1, kYSize};
  return &g;
}

// Backgrounds in runs of three pixels, each run a colour of its own, so that the mixes of a
// background are both found again and made anew.
unsigned Background(int x, int y) {
  unsigned h = (unsigned)(x / 3) * 40503u + (unsigned)y * 2654435761u;
  return (h >> 11) & LCD_L0_GetIndexMask();
}

void PaintBackground() {
  for (int y = kAreaY0; y < kAreaY0 + kAreaYSize; y++) {
    for (int x = kAreaX0; x < kAreaX0 + kAreaXSize; x++) {
      GUI__pDeviceAPI->pfSetPixelIndex(x, y, (int)Background(x, y));
    }
  }
}

std::vector<unsigned> Capture() {
  std::vector<unsigned> a;
  for (int y = kAreaY0; y < kAreaY0 + kAreaYSize; y++) {
    for (int x = kAreaX0; x < kAreaX0 + kAreaXSize; x++) {
      a.push_back(GUI__pDeviceAPI->pfGetPixelIndex(x, y));
    }
  }
  return a;
}

// The pixel-by-pixel mix: what the renderer drew before glyphs were mixed as a whole.
std::vector<unsigned> DrawByPixel(const GUI_RECT& Clip) {
  PaintBackground();
  GUI_Context.ClipRect = Clip;
  for (int y = 0; y < kYSize; y++) {
    for (int x = 0; x < kXSize; x++) {
      LCD_SetPixelAA(kX + x, kY + y, (U8)Intensity(x, y));
    }
  }
  return Capture();
}

std::vector<unsigned> DrawGlyph(const GUI_FONT* pFont, int TextMode, const GUI_RECT& Clip) {
  PaintBackground();
  GUI_Context.ClipRect = Clip;
  GUI_Context.pAFont = pFont;
  GUI_Context.TextMode = (I16)TextMode;
  GUI_Context.DispPosX = kX;
  GUI_Context.DispPosY = kY;
  GL_DispChar('g');
  GUI_Context.TextMode = GUI_TM_NORMAL;
  EXPECT_EQ(GUI_Context.DispPosX, kX + kXSize + 1);
  return Capture();
}

struct ClipCase {
  const char* pName;
  GUI_RECT Rect; // in glyph columns and rows, moved to the glyph's place
};

// Each side of the clipping rectangle at an odd and an even glyph column or row, down to a
// single pixel, and rectangles that leave nothing of the glyph.
const ClipCase aClipCase[] = {
    {"whole area", {-kMargin, -kMargin, kXSize + kMargin - 1, kYSize + kMargin - 1}},
    {"glyph exactly", {0, 0, kXSize - 1, kYSize - 1}},
    {"left at odd column", {1, -kMargin, kXSize + 1, kYSize}},
    {"left at even column", {4, 0, kXSize + 1, kYSize}},
    {"right at odd column", {-1, 0, 5, kYSize}},
    {"right at even column", {-1, 0, 6, kYSize}},
    {"both sides, odd to odd", {3, 2, 7, 6}},
    {"both sides, odd to even", {3, 1, 8, 7}},
    {"one odd column", {5, 0, 5, kYSize - 1}},
    {"one even column", {6, 0, 6, kYSize - 1}},
    {"last column", {kXSize - 1, 0, kXSize + 2, kYSize - 1}},
    {"first column", {-2, 0, 0, kYSize - 1}},
    {"top and bottom", {0, 3, kXSize - 1, 5}},
    {"one pixel", {7, 4, 7, 4}},
    {"left of the glyph", {-kMargin, 0, -1, kYSize - 1}},
    {"right of the glyph", {kXSize, 0, kXSize + 2, kYSize - 1}},
    {"above the glyph", {0, -kMargin, kXSize - 1, -1}},
    {"below the glyph", {0, kYSize, kXSize - 1, kYSize + 2}},
};

GUI_RECT OnScreen(const GUI_RECT& r) {
  return {(I16)(kX + r.x0), (I16)(kY + r.y0), (I16)(kX + r.x1), (I16)(kY + r.y1)};
}

class Glyph4 : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(HARNESS_Init(), 0); }
  void SetUp() override { SavedClip = GUI_Context.ClipRect; }
  void TearDown() override {
    GUI_Context.ClipRect = SavedClip;
    GUI_Context.pAFont = &GUI_Font6x8;
    EXPECT_TRUE(HARNESS_GuardsIntact());
  }
  // Every clipping case, text mode and colour, each glyph compared with its pixel-by-pixel
  // mix. Two colours in turn, so that the mixes kept for one do not serve the other.
  static void CompareAll() {
    const GUI_FONT* pFont = &MakeGlyph()->Font;
    for (GUI_COLOR Color : {GUI_WHITE, (GUI_COLOR)0x3080C0, GUI_BLACK, (GUI_COLOR)0x0000FF}) {
      GUI_SetColor(Color);
      GUI_SetBkColor(GUI_YELLOW); // never shown: transparent text does not paint it
      for (int Mode : {GUI_TM_TRANS, GUI_TM_XOR, GUI_TM_REV, GUI_TM_TRANS | GUI_TM_REV}) {
        for (const ClipCase& c : aClipCase) {
          SCOPED_TRACE(testing::Message()
                       << c.pName << ", mode " << Mode << ", colour 0x" << std::hex << Color);
          GUI_RECT Clip = OnScreen(c.Rect);
          std::vector<unsigned> Expected = DrawByPixel(Clip);
          EXPECT_EQ(DrawGlyph(pFont, Mode, Clip), Expected);
        }
      }
    }
  }
  GUI_RECT SavedClip;
};

TEST_F(Glyph4, OnTheDisplayAsPixelByPixel) {
  CompareAll();
}

#if GUI_SUPPORT_MEMDEV
// A memory device is mixed through its table, a chunk of intensities at a time.
TEST_F(Glyph4, InAMemoryDeviceAsPixelByPixel) {
  GUI_MEMDEV_Handle hMem = GUI_MEMDEV_Create(kAreaX0, kAreaY0, kAreaXSize, kAreaYSize);
  ASSERT_NE(hMem, 0);
  GUI_MEMDEV_Select(hMem);
  ASSERT_NE(GUI__pDeviceAPI, &LCD_L0_APIList);
  CompareAll();
  GUI_MEMDEV_Select(0);
  GUI_MEMDEV_Delete(hMem);
}
#endif

} // namespace
