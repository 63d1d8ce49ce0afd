// LCD_DrawBitmap at every depth, with and without an index table, magnified, clipped on
// every side and in each draw mode; and the conversion tables of palettes.

#include <vector>

#include <gtest/gtest.h>

#include "Driver/LCD_FrameBuffer.h"
#include "GUI_Private.h"
#include "HARNESS.h"

namespace {

const int kXSize = 11;
const int kYSize = 4;

unsigned BackgroundIndex(int x, int y) {
  return (unsigned)(x * 13 + y * 101 + 0x4321) & 0xFFFFu;
}

unsigned PixelValue(int bx, int by, int BitsPerPixel) {
  unsigned v = (unsigned)(bx * 3 + by * 5 + (bx * by) % 7);
  return BitsPerPixel == 16 ? (v * 0x0F1Fu + 0x0101u) & 0xFFFFu : v & ((1u << BitsPerPixel) - 1);
}

// Packs the values leftmost first from the most significant bits, with a spare byte at the
// end of each row so that a wrong row pitch shows.
std::vector<U8> Pack(int BitsPerPixel, int* pBytesPerLine) {
  int BytesPerLine = (kXSize * BitsPerPixel + 7) / 8 + 1;
  std::vector<U8> aData((size_t)(BytesPerLine * kYSize), 0xEE);
  for (int by = 0; by < kYSize; by++) {
    U8* pRow = &aData[(size_t)(by * BytesPerLine)];
    if (BitsPerPixel < 8) {
      for (int i = 0; i < (kXSize * BitsPerPixel + 7) / 8; i++) {
        pRow[i] = 0;
      }
    }
    for (int bx = 0; bx < kXSize; bx++) {
      unsigned v = PixelValue(bx, by, BitsPerPixel);
      if (BitsPerPixel == 16) {
        U16 w = (U16)v;
        memcpy(pRow + 2 * bx, &w, 2);
      } else if (BitsPerPixel == 8) {
        pRow[bx] = (U8)v;
      } else {
        int Bit = bx * BitsPerPixel;
        pRow[Bit / 8] |= (U8)(v << (8 - BitsPerPixel - Bit % 8));
      }
    }
  }
  *pBytesPerLine = BytesPerLine;
  return aData;
}

struct Case {
  int BitsPerPixel;
  int xMul, yMul;
  GUI_DRAWMODE Mode;
  bool WithTable;
};

class CoreBitmap : public testing::TestWithParam<Case> {
protected:
  void SetUp() override {
    ASSERT_EQ(HARNESS_Init(), 0);
    for (int i = 0; i < 256; i++) {
      aTrans[i] = (LCD_PIXELINDEX)(0x1000 + i * 37);
    }
  }
  void TearDown() override { EXPECT_TRUE(HARNESS_GuardsIntact()); }
  LCD_PIXELINDEX aTrans[256];
};

// The bitmap is drawn at positions that cut it at each side of a clipping rectangle; the
// whole screen is compared with a model of the drawing.
TEST_P(CoreBitmap, MatchesTheModel) {
  const Case& c = GetParam();
  int BytesPerLine;
  std::vector<U8> aData = Pack(c.BitsPerPixel, &BytesPerLine);
  const GUI_RECT Clip = {40, 30, 200, 150};
  const GUI_POINT aPos[] = {{100, 80}, {37, 29}, {35, 80}, {195, 148}, {199, 60}, {-50, -20}};
  const LCD_PIXELINDEX* pTrans = (c.WithTable && c.BitsPerPixel < 16) ? aTrans : nullptr;
  for (const GUI_POINT& Pos : aPos) {
    SCOPED_TRACE(testing::Message() << "at (" << Pos.x << ", " << Pos.y << ")");
    for (int y = 0; y < 240; y++) {
      for (int x = 0; x < 320; x++) {
        LCD_L0_SetPixelIndex(x, y, (int)BackgroundIndex(x, y));
      }
    }
    GUI_Context.ClipRect = Clip;
    LCD_SetDrawMode(c.Mode);
    LCD_DrawBitmap(Pos.x, Pos.y, kXSize, kYSize, c.xMul, c.yMul, c.BitsPerPixel, BytesPerLine,
                   aData.data(), pTrans);
    LCD_SetDrawMode(GUI_DM_NORMAL);
    int NumWrong = 0;
    for (int y = 0; y < 240; y++) {
      for (int x = 0; x < 320; x++) {
        unsigned Expected = BackgroundIndex(x, y);
        int bx = (x - Pos.x) / c.xMul, by = (y - Pos.y) / c.yMul;
        bool InBitmap = x >= Pos.x && y >= Pos.y && bx < kXSize && by < kYSize;
        bool InClip = x >= Clip.x0 && x <= Clip.x1 && y >= Clip.y0 && y <= Clip.y1;
        if (InBitmap && InClip) {
          unsigned v = PixelValue(bx, by, c.BitsPerPixel);
          bool Skip = (c.Mode & (GUI_DM_TRANS | GUI_DM_XOR)) && v == 0 && c.BitsPerPixel < 16;
          if (c.Mode & GUI_DM_XOR) {
            Expected = (v == 0) ? Expected : Expected ^ 0xFFFFu;
          } else if (!Skip) {
            Expected = pTrans ? pTrans[v] : v;
          }
        }
        if (HARNESS_GetIndex(x, y) != Expected && NumWrong++ < 3) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex
                        << HARNESS_GetIndex(x, y) << ", expected " << Expected;
        }
      }
    }
    EXPECT_EQ(NumWrong, 0);
  }
}

std::vector<Case> AllCases() {
  std::vector<Case> aCase;
  for (int Bpp : {1, 2, 4, 8, 16}) {
    for (GUI_DRAWMODE Mode : {GUI_DM_NORMAL, GUI_DM_TRANS, GUI_DM_XOR}) {
      aCase.push_back({Bpp, 1, 1, Mode, true});
      aCase.push_back({Bpp, 2, 3, Mode, true});
    }
    aCase.push_back({Bpp, 1, 1, GUI_DM_NORMAL, false});
    aCase.push_back({Bpp, 3, 1, GUI_DM_NORMAL, false});
  }
  return aCase;
}

INSTANTIATE_TEST_SUITE_P(Depths, CoreBitmap, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& Info) {
                           const Case& c = Info.param;
                           const char* pMode = c.Mode == GUI_DM_XOR     ? "Xor"
                                               : c.Mode == GUI_DM_TRANS ? "Trans"
                                                                        : "Normal";
                           return std::to_string(c.BitsPerPixel) + "bpp_" + std::to_string(c.xMul) +
                                  "x" + std::to_string(c.yMul) + "_" + pMode +
                                  (c.WithTable ? "_Table" : "_Raw");
                         });

// A font passes the context's colour pair as its table: reverse mode exchanges the colours
// of the glyph and of its background, and leaves the pair as it was.
TEST(CoreBitmapText, ReverseModeSwapsTheColourPair) {
  ASSERT_EQ(HARNESS_Init(), 0);
  GUI_SetColor(GUI_WHITE);
  GUI_SetBkColor(GUI_BLUE);
  static const U8 aGlyph[] = {0x80};
  for (int Mul : {1, 2}) {
    LCD_SetDrawMode(GUI_DM_REV);
    LCD_DrawBitmap(10, 10, 2, 1, Mul, Mul, 1, 1, aGlyph, GUI_Context.LCD.aColorIndex16);
    LCD_SetDrawMode(GUI_DM_NORMAL);
    EXPECT_EQ(HARNESS_GetPixel(10, 10), GUI_BLUE);
    EXPECT_EQ(HARNESS_GetPixel(10 + Mul, 10), GUI_WHITE);
    EXPECT_EQ(GUI_Context.LCD.aColorIndex16[1], 0xFFFF);
  }
}

TEST(CorePalConv, CachedPerPaletteAndUncachedOnRequest) {
  ASSERT_EQ(HARNESS_Init(), 0);
  LCD_COLOR aColor[3] = {GUI_BLACK, GUI_RED, GUI_BLUE};
  const LCD_LOGPALETTE Pal = {3, 0, aColor};
  LCD_PIXELINDEX* pTable = LCD_GetpPalConvTable(&Pal);
  ASSERT_NE(pTable, nullptr);
  EXPECT_EQ(pTable[0], 0x0000);
  EXPECT_EQ(pTable[1], 0xF800);
  EXPECT_EQ(pTable[2], 0x001F);

  // The same palette object again is not converted again, even when its colours changed;
  // asking for the uncached table converts them.
  aColor[1] = GUI_GREEN;
  EXPECT_EQ(LCD_GetpPalConvTable(&Pal)[1], 0xF800);
  EXPECT_EQ(LCD_GetpPalConvTableUncached(&Pal)[1], 0x07E0);
  EXPECT_EQ(LCD_GetpPalConvTable(&Pal)[1], 0x07E0);

  // Another palette object is converted, even with the same colours at the same place.
  LCD_COLOR aOther[3] = {GUI_WHITE, GUI_GREEN, GUI_BLUE};
  const LCD_LOGPALETTE Other = {3, 0, aOther};
  EXPECT_EQ(LCD_GetpPalConvTable(&Other)[0], 0xFFFF);
  EXPECT_EQ(LCD_GetpPalConvTable(&Pal)[0], 0x0000);
}

TEST(CorePalConv, PalettesThatCannotBeDrawn) {
  ASSERT_EQ(HARNESS_Init(), 0);
  static LCD_COLOR aMany[257];
  const LCD_LOGPALETTE TooMany = {257, 0, aMany};
  const LCD_LOGPALETTE Full = {256, 0, aMany};
  const LCD_LOGPALETTE Empty = {0, 0, aMany};
  const LCD_LOGPALETTE NoColours = {2, 0, nullptr};
  EXPECT_EQ(LCD_GetpPalConvTable(nullptr), nullptr);
  EXPECT_EQ(LCD_GetpPalConvTable(&TooMany), nullptr);
  EXPECT_EQ(LCD_GetpPalConvTable(&Empty), nullptr);
  EXPECT_EQ(LCD_GetpPalConvTable(&NoColours), nullptr);
  EXPECT_NE(LCD_GetpPalConvTable(&Full), nullptr);
  // A palette that failed leaves no table behind for a later call.
  EXPECT_EQ(LCD_GetpPalConvTableUncached(&TooMany), nullptr);
  EXPECT_EQ(LCD_GetpPalConvTable(&TooMany), nullptr);
}

} // namespace
