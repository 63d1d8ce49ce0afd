// Bitmaps and a streamed block that the converter made from a PNG, drawn by the library into its
// frame buffer, read back and compared pixel for pixel with the PNG quantised to the display. Each
// format joins as soon as its drawer is part of the library.
#include "HARNESS.h"
#include "tools_support.h"

#if TOOLS_HAVE_BMP_565
#include "bmCheck565.h"
#endif
#if TOOLS_HAVE_BMP_M565
#include "bmCheckM565.h"
#endif
#if TOOLS_HAVE_BMP_RLE4
#include "bmCheckRLE4.h"
#endif
#if TOOLS_HAVE_BMP_RLE8
#include "bmCheckRLE8.h"
#endif

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const int kX = 10, kY = 20;
const LCD_COLOR kBk = 0x3060A0;

// The display keeps 5, 6 and 5 bits of a colour and shows them expanded by x 255 / max.
LCD_COLOR OnDisplay(unsigned r, unsigned g, unsigned b) {
  return ((r >> 3) * 255 / 31) | (((g >> 2) * 255 / 63) << 8) | (((b >> 3) * 255 / 31) << 16);
}

struct BMP_CASE {
  const char* pName;
  const GUI_BITMAP* pBitmap;
  bool HasTransIndex; // palette formats; 565 data blend clear pixels over black instead
};

class ToolsBitmapDraw : public ::testing::TestWithParam<BMP_CASE> {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(HARNESS_Init(), 0); }
};

// Draws with Draw() on a coloured background and compares with the fixture: clear pixels
// show the background through a transparent index, or black where 565 data blended them.
void ExpectFixtureDrawn(bool HasTransIndex, const char* pName, void (*Draw)(const void*),
                        const void* p) {
  GUI_SetBkColor(kBk);
  GUI_Clear();
  // Index 0 is transparent only in the transparent draw mode.
  GUI_SetDrawMode(HasTransIndex ? GUI_DRAWMODE_TRANS : GUI_DRAWMODE_NORMAL);
  Draw(p);
  GUI_SetDrawMode(GUI_DRAWMODE_NORMAL);
  TT_IMAGE Src = TT_ReadPng(TOOLS_FIXTURE_ICON);
  const LCD_COLOR Bk = OnDisplay(kBk & 0xFF, (kBk >> 8) & 0xFF, kBk >> 16);
  for (unsigned y = 0; y < Src.Height; y++) {
    for (unsigned x = 0; x < Src.Width; x++) {
      const uint8_t* q = &Src.aRGBA[4 * (y * Src.Width + x)];
      bool Clear = q[3] < 128;
      LCD_COLOR Expect = !Clear          ? OnDisplay(q[0], q[1], q[2])
                         : HasTransIndex ? Bk
                                         : OnDisplay(0, 0, 0);
      ASSERT_EQ(HARNESS_GetPixel(kX + static_cast<int>(x), kY + static_cast<int>(y)), Expect)
          << "pixel " << x << ", " << y;
    }
  }
  // Nothing outside the bitmap changed.
  const GUI_RECT Screen = HARNESS_Screen();
  const GUI_RECT Box = {kX, kY, static_cast<I16>(kX + Src.Width - 1),
                        static_cast<I16>(kY + Src.Height - 1)};
  const int Area = (Screen.x1 - Screen.x0 + 1) * (Screen.y1 - Screen.y0 + 1);
  EXPECT_EQ(HARNESS_CountColor(Screen, Bk) - HARNESS_CountColor(Box, Bk),
            Area - static_cast<int>(Src.Width * Src.Height));
  HARNESS_WritePng((std::string("tools-bitmap-") + pName).c_str());
}

TEST_P(ToolsBitmapDraw, PixelsMatchTheQuantisedPng) {
  const BMP_CASE& c = GetParam();
  ASSERT_EQ(c.pBitmap->XSize, TT_ReadPng(TOOLS_FIXTURE_ICON).Width);
  ExpectFixtureDrawn(
      c.HasTransIndex, c.pName,
      [](const void* p) { GUI_DrawBitmap(static_cast<const GUI_BITMAP*>(p), kX, kY); }, c.pBitmap);
}

#if TOOLS_HAVE_STREAM
// The block as a program would load it from a file: in memory, aligned for its fields.
TEST(ToolsStreamDraw, BlockFromTheFileDrawsTheFixture) {
  std::string Block = TT_ReadFile(TOOLS_STREAM_BLOCK);
  ASSERT_GT(Block.size(), 16u);
  std::vector<U32> aBuffer((Block.size() + 3) / 4);
  std::memcpy(aBuffer.data(), Block.data(), Block.size());
  ASSERT_EQ(HARNESS_Init(), 0);
  ExpectFixtureDrawn(
      true, "stream",
      [](const void* p) {
        GUI_DrawStreamedBitmap(static_cast<const GUI_BITMAP_STREAM*>(p), kX, kY);
      },
      aBuffer.data());
}
#endif

const BMP_CASE aCase[] = {
#if TOOLS_HAVE_BMP_565
    {"565", &bmCheck565, false},
#endif
#if TOOLS_HAVE_BMP_M565
    {"M565", &bmCheckM565, false},
#endif
#if TOOLS_HAVE_BMP_RLE4
    {"RLE4", &bmCheckRLE4, true},
#endif
#if TOOLS_HAVE_BMP_RLE8
    {"RLE8", &bmCheckRLE8, true},
#endif
};
INSTANTIATE_TEST_SUITE_P(Formats, ToolsBitmapDraw, ::testing::ValuesIn(aCase),
                         [](const ::testing::TestParamInfo<BMP_CASE>& i) {
                           return std::string(i.param.pName);
                         });

} // namespace
