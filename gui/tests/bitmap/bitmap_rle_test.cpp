// Run-length encoded bitmaps of 8 and 4 bits per index: streams written by hand for the
// rules of the format, and the 8-bit decoder's resuming when a bitmap is drawn in bands.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BitmapTest.h"
#include "Driver/LCD_FrameBuffer.h"
#include "HARNESS.h"

namespace {

const LCD_COLOR kBk = 0x102030;
const int kX = 30, kY = 40;

// Colours that the display shows apart, so a pixel names its palette entry.
const LCD_COLOR aPalColor[16] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF,
                                 0xFFFF00, 0xFFFFFF, 0x000084, 0x008200, 0x840000, 0x008284,
                                 0x840084, 0x848200, 0x848284, 0x4141DE};
const GUI_LOGPALETTE Pal = {16, 0, aPalColor};

struct STREAM_CASE {
  const char* pName;
  int Bits;
  int XSize, YSize;
  std::vector<U8> aStream;
  bool Trans;          // transparent draw mode
  const char* pPixels; // a hex digit per pixel for the palette entry shown, '.' for none
  int NumCalls;        // device calls that the drawing makes
};

// Pixels row after row; name, bits, width, height, stream, transparent, pixels, calls.
// clang-format off
const STREAM_CASE aStreamCase[] = {
    // A run goes on in the next row: 2 pixels, then two whole rows of 4.
    {"RunAcrossRows8", 8, 4, 3, {2, 1, 10, 2}, false, "1122" "2222" "2222", 4},
    {"RunAcrossRows4", 4, 4, 3, {2, 1, 10, 2}, false, "1122" "2222" "2222", 4},
    // A 4-bit literal group of 3 takes 2 bytes; the next command follows them.
    {"OddLiteral4", 4, 7, 1, {0, 3, 0x12, 0x30, 4, 5}, false, "1235555", 4},
    {"Literal8", 8, 7, 1, {0, 3, 1, 2, 3, 4, 5}, false, "1235555", 4},
    // Literal groups go on in the next row too.
    {"LiteralAcrossRows8", 8, 3, 2, {0, 5, 1, 2, 3, 4, 5, 1, 6}, false, "123" "456", 6},
    {"LiteralAcrossRows4", 4, 3, 2, {0, 5, 0x12, 0x34, 0x50, 1, 6}, false, "123" "456", 6},
    // Index 0 is drawn with its palette colour in normal mode, left out but counted in
    // transparent mode.
    {"ZeroDrawn8", 8, 4, 2, {3, 0, 0, 2, 0, 7, 3, 9}, false, "0000" "7999", 4},
    {"ZeroLeftOut8", 8, 4, 2, {3, 0, 0, 2, 0, 7, 3, 9}, true, "...." "7999", 2},
    {"ZeroDrawn4", 4, 4, 2, {3, 0, 0, 2, 0x07, 3, 9}, false, "0000" "7999", 4},
    {"ZeroLeftOut4", 4, 4, 2, {3, 0, 0, 2, 0x07, 3, 9}, true, "...." "7999", 2},
};
// clang-format on

class RleStream : public testing::TestWithParam<STREAM_CASE> {
protected:
  void SetUp() override {
    ASSERT_EQ(HARNESS_Init(), 0);
    BT_ClearScreen(kBk);
  }
  void TearDown() override { GUI_SetDrawMode(GUI_DRAWMODE_NORMAL); }
};

GUI_BITMAP MakeBitmap(const STREAM_CASE& c, const GUI_LOGPALETTE* pPal) {
  return {static_cast<U16>(c.XSize),
          static_cast<U16>(c.YSize),
          static_cast<U16>((c.XSize * c.Bits + 7) / 8),
          static_cast<U16>(c.Bits),
          c.aStream.data(),
          pPal,
          c.Bits == 8 ? &GUI_BitmapMethodsRLE8 : &GUI_BitmapMethodsRLE4};
}

BT_EXPECT ExpectPixels(const STREAM_CASE& c) {
  BT_EXPECT e;
  e.Width = c.XSize;
  e.Height = c.YSize;
  for (const char* p = c.pPixels; *p; p++) {
    e.aDrawn.push_back(*p != '.');
    e.aColor.push_back(
        *p == '.' ? 0 : BT_OnDisplay(aPalColor[std::stoi(std::string(1, *p), nullptr, 16)]));
  }
  return e;
}

TEST_P(RleStream, DrawsThePixelsOfTheStream) {
  const STREAM_CASE& c = GetParam();
  GUI_BITMAP Bm = MakeBitmap(c, &Pal);
  GUI_SetColor(0x445566);
  GUI_SetBkColor(kBk);
  LCD_COLORINDEX_UNION Before = GUI_Context.LCD;
  GUI_SetDrawMode(c.Trans ? GUI_DRAWMODE_TRANS : GUI_DRAWMODE_NORMAL);
  U32 Calls = LCD_FB_ChangeCount;
  GUI_DrawBitmap(&Bm, kX, kY);
  EXPECT_EQ(static_cast<int>(LCD_FB_ChangeCount - Calls), c.NumCalls);
  BT_SCREEN Model(kBk);
  Model.Place(ExpectPixels(c), kX, kY, 1, 1, HARNESS_Screen());
  EXPECT_TRUE(BT_DisplayEquals(Model));
  EXPECT_EQ(memcmp(&GUI_Context.LCD, &Before, sizeof(Before)), 0) << "colour indices restored";
  EXPECT_EQ(GUI_GetColor(), 0x445566u);
}

// Without colours in the palette the stream's indices are the device's.
TEST_P(RleStream, APaletteWithoutEntriesDrawsRawIndices) {
  const STREAM_CASE& c = GetParam();
  const GUI_LOGPALETTE NoEntries = {16, 0, nullptr};
  for (const GUI_LOGPALETTE* pPal : {&NoEntries, static_cast<const GUI_LOGPALETTE*>(nullptr)}) {
    BT_ClearScreen(kBk);
    GUI_BITMAP Bm = MakeBitmap(c, pPal);
    GUI_SetDrawMode(c.Trans ? GUI_DRAWMODE_TRANS : GUI_DRAWMODE_NORMAL);
    GUI_DrawBitmap(&Bm, kX, kY);
    GUI_SetDrawMode(GUI_DRAWMODE_NORMAL);
    unsigned BkIndex = LCD_Color2Index(kBk);
    for (int i = 0; c.pPixels[i]; i++) {
      char Want = c.pPixels[i];
      unsigned Index = HARNESS_GetIndex(kX + i % c.XSize, kY + i / c.XSize);
      EXPECT_EQ(Index, Want == '.' ? BkIndex : std::stoul(std::string(1, Want), nullptr, 16))
          << "pixel " << i << (pPal ? " of a palette without entries" : " without a palette");
    }
  }
}

// A palette whose table cannot be made draws nothing and leaves the context alone.
TEST_P(RleStream, NoTableNoDrawing) {
  const GUI_LOGPALETTE Empty = {0, 0, aPalColor};
  GUI_BITMAP Bm = MakeBitmap(GetParam(), &Empty);
  GUI_SetColor(0x445566);
  U32 Calls = LCD_FB_ChangeCount;
  GUI_DrawBitmap(&Bm, kX, kY);
  EXPECT_EQ(LCD_FB_ChangeCount, Calls);
  EXPECT_EQ(GUI_GetColor(), 0x445566u);
}

// Rows below the clipping rectangle are not decoded: this stream has no byte to read.
TEST_P(RleStream, NothingIsReadWhenTheClipEndsAboveTheBitmap) {
  const STREAM_CASE& c = GetParam();
  std::vector<U8> aNone(1);
  GUI_BITMAP Bm = MakeBitmap(c, &Pal);
  Bm.pData = aNone.data() + 1;
  BT_DrawClipped(&Bm, kX, kY, 1, 1, {0, 0, 319, static_cast<I16>(kY - 1)});
  EXPECT_TRUE(BT_DisplayEquals(BT_SCREEN(kBk)));
}

INSTANTIATE_TEST_SUITE_P(Streams, RleStream, testing::ValuesIn(aStreamCase),
                         [](const testing::TestParamInfo<STREAM_CASE>& i) {
                           return std::string(i.param.pName);
                         });

TEST(RleMethods, NamedByTheirMacros) {
  EXPECT_EQ(GUI_DRAW_RLE8, &GUI_BitmapMethodsRLE8);
  EXPECT_EQ(GUI_DRAW_RLE4, &GUI_BitmapMethodsRLE4);
  EXPECT_EQ(GUI_BitmapMethodsRLE8.pfIndex2Color, nullptr);
  EXPECT_EQ(GUI_BitmapMethodsRLE4.pfIndex2Color, nullptr);
}

// A bitmap without pixels draws nothing; no command reaches the end of a row of none.
TEST(RleEmpty, NoPixelsNoDrawing) {
  ASSERT_EQ(HARNESS_Init(), 0);
  const U8 aStream[] = {5, 0, 5, 1};
  GUI_SetDrawMode(GUI_DRAWMODE_TRANS);
  for (const GUI_BITMAP_METHODS* pMethods : {&GUI_BitmapMethodsRLE8, &GUI_BitmapMethodsRLE4}) {
    for (U16 Width : {0, 3}) {
      GUI_BITMAP Bm = {Width, static_cast<U16>(3 - Width), 3, 8, aStream, &Pal, pMethods};
      U32 Calls = LCD_FB_ChangeCount;
      GUI_DrawBitmap(&Bm, kX, kY);
      EXPECT_EQ(LCD_FB_ChangeCount, Calls) << Width << " x " << Bm.YSize;
    }
  }
  GUI_SetDrawMode(GUI_DRAWMODE_NORMAL);
}

/*********************************************************************
 *
 *       Streams of known length
 */
// A stream loaded at run time and the bytes that follow it in memory (the next record of
// a file, say); the checked drawing is told where the stream ends.
struct CUT_CASE {
  const char* pName;
  int Bits;
  int XSize, YSize;
  std::vector<U8> aBytes; // the stream, then what follows it
  U32 NumBytes;           // the stream's length
  const char* pPixels;    // as in aStreamCase: only what the stream itself holds
};

// clang-format off
const CUT_CASE aCutCase[] = {
    {"Whole8", 8, 4, 1, {2, 1, 2, 3, 4, 5}, 4, "1133"},
    {"Whole4", 4, 4, 1, {2, 1, 2, 3, 4, 5}, 4, "1133"},
    // One byte of the next command: it is not read.
    {"RunCutInItsCommand8", 8, 4, 2, {4, 1, 3, 5}, 3, "1111" "...."},
    {"RunCutInItsCommand4", 4, 4, 2, {4, 1, 3, 5}, 3, "1111" "...."},
    // A literal group cut short draws the indices that the stream holds.
    {"LiteralCut8", 8, 5, 1, {0, 5, 1, 2, 3, 6, 6}, 5, "123.."},
    {"LiteralCut4", 4, 5, 1, {0, 5, 0x12, 0x66, 0x60}, 3, "12..."},
    {"LiteralCutAfterALowNibble4", 4, 5, 1, {0, 5, 0x12, 0x34, 0x60}, 4, "1234."},
    // Nothing to read, nothing drawn.
    {"Empty8", 8, 3, 1, {3, 5}, 0, "..."},
    {"Empty4", 4, 3, 1, {3, 5}, 0, "..."},
};
// clang-format on

class RleCut : public testing::TestWithParam<CUT_CASE> {
protected:
  void SetUp() override {
    ASSERT_EQ(HARNESS_Init(), 0);
    BT_ClearScreen(kBk);
  }
  static GUI_BITMAP Bitmap(const CUT_CASE& c, const U8* pData) {
    return {static_cast<U16>(c.XSize),
            static_cast<U16>(c.YSize),
            static_cast<U16>((c.XSize * c.Bits + 7) / 8),
            static_cast<U16>(c.Bits),
            pData,
            &Pal,
            c.Bits == 8 ? &GUI_BitmapMethodsRLE8 : &GUI_BitmapMethodsRLE4};
  }
  static BT_SCREEN Expected(const CUT_CASE& c) {
    STREAM_CASE s = {c.pName, c.Bits, c.XSize, c.YSize, {}, false, c.pPixels, 0};
    BT_SCREEN Model(kBk);
    Model.Place(ExpectPixels(s), kX, kY, 1, 1, HARNESS_Screen());
    return Model;
  }
};

// The stream alone, in a block of its own size (the sanitizer build sees any byte read past
// it), and the stream followed by more bytes, which would show on the screen if read.
TEST_P(RleCut, DecodingStopsAtTheEndOfTheStream) {
  const CUT_CASE& c = GetParam();
  std::unique_ptr<U8[]> pAlone(new U8[c.NumBytes]); // not null, even for no bytes
  std::copy(c.aBytes.begin(), c.aBytes.begin() + c.NumBytes, pAlone.get());
  for (const U8* pData : {static_cast<const U8*>(pAlone.get()), c.aBytes.data()}) {
    SCOPED_TRACE(pData == pAlone.get() ? "stream alone" : "stream and more");
    BT_ClearScreen(kBk);
    GUI_BITMAP Bm = Bitmap(c, pData);
    EXPECT_EQ(GUI_DrawBitmapRLEChecked(&Bm, c.NumBytes, kX, kY), 0);
    EXPECT_TRUE(BT_DisplayEquals(Expected(c)));
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, RleCut, testing::ValuesIn(aCutCase),
                         [](const testing::TestParamInfo<CUT_CASE>& i) {
                           return std::string(i.param.pName);
                         });

// The end holds for the checked call only: the method table's own drawing trusts the
// stream again afterwards, and bitmaps of other formats are refused.
TEST(RleChecked, TheEndHoldsForTheCheckedCallOnly) {
  ASSERT_EQ(HARNESS_Init(), 0);
  BT_ClearScreen(kBk);
  const U8 aBytes[] = {0, 5, 1, 2, 3, 6, 6};
  GUI_BITMAP Bm = {5, 1, 5, 8, aBytes, &Pal, &GUI_BitmapMethodsRLE8};
  ASSERT_EQ(GUI_DrawBitmapRLEChecked(&Bm, 5, kX, kY), 0);
  GUI_DrawBitmap(&Bm, kX, kY);
  EXPECT_EQ(HARNESS_GetPixel(kX + 4, kY), BT_OnDisplay(aPalColor[6]));

  const U16 aPixel[2] = {0, 0};
  const GUI_BITMAP Other[] = {
      {2, 1, 4, 16, reinterpret_cast<const U8*>(aPixel), nullptr, &GUI_BitmapMethods565},
      {2, 1, 1, 8, aBytes, &Pal, nullptr},
      {5, 1, 5, 8, nullptr, &Pal, &GUI_BitmapMethodsRLE8},
  };
  BT_ClearScreen(kBk);
  for (const GUI_BITMAP& b : Other) {
    EXPECT_NE(GUI_DrawBitmapRLEChecked(&b, 4, kX, kY), 0);
  }
  EXPECT_NE(GUI_DrawBitmapRLEChecked(nullptr, 4, kX, kY), 0);
  EXPECT_TRUE(BT_DisplayEquals(BT_SCREEN(kBk)));
}

/*********************************************************************
 *
 *       Drawing in bands
 */
// Every row: a run of 4 and a literal group of 2, so the last run decoded above a row is
// the one at the start of the row before it.
const int kBandW = 6, kBandH = 12;
const int kCmdBytesPerRow = 2 + 2 + 2;

std::vector<U8> MakeBandStream() {
  std::vector<U8> a;
  for (int y = 0; y < kBandH; y++) {
    a.insert(a.end(), {4, static_cast<U8>(1 + y % 7), 0, 2, static_cast<U8>(8 + y % 8),
                       static_cast<U8>(15 - y % 5)});
  }
  return a;
}

class RleBands : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(HARNESS_Init(), 0);
    aStream = MakeBandStream();
    Reference = Draw(aStream.data(), HARNESS_Screen(), 1);
  }
  std::vector<LCD_COLOR> Draw(const U8* pData, const GUI_RECT& Clip, int Mag, bool Clear = true) {
    if (Clear) {
      BT_ClearScreen(kBk);
    }
    GUI_BITMAP Bm = {kBandW, kBandH, kBandW, 8, pData, &Pal, &GUI_BitmapMethodsRLE8};
    BT_DrawClipped(&Bm, kX, kY, Mag, Mag, Clip);
    std::vector<LCD_COLOR> a;
    for (int y = kY; y < kY + kBandH * Mag; y++) {
      for (int x = kX; x < kX + kBandW * Mag; x++) {
        a.push_back(HARNESS_GetPixel(x, y));
      }
    }
    return a;
  }
  static GUI_RECT Rows(int y0, int y1) {
    return {0, static_cast<I16>(kY + y0), 319, static_cast<I16>(kY + y1)};
  }
  std::vector<U8> aStream;
  std::vector<LCD_COLOR> Reference;
};

TEST_F(RleBands, TwoBandsGiveTheFullPicture) {
  Draw(aStream.data(), Rows(0, kBandH / 2 - 1), 1);
  EXPECT_EQ(Draw(aStream.data(), Rows(kBandH / 2, kBandH - 1), 1, false), Reference);
}

// The second band of the same stream starts at the last run of the first: the bytes
// before it are not read again. Spoiling them proves it, and a stream at another address,
// a band that starts above that run, or a magnified drawing decode from the start.
TEST_F(RleBands, TheNextBandResumesAtTheLastRun) {
  const int Split = 7; // first band: rows 0 to 6; last run decoded: row 6
  struct CASE {
    const char* pName;
    int SecondTop;
    bool SameStream;
    bool Resumes;
  } aCase[] = {
      {"band below, same stream", Split, true, true},
      {"band further below", Split + 2, true, true},
      {"same stream, band starting at the run's row", Split - 1, true, false},
      {"a copy of the stream", Split, false, false},
  };
  for (const CASE& c : aCase) {
    std::vector<U8> aMine = aStream;
    std::vector<U8> aCopy = aStream;
    Draw(aMine.data(), Rows(0, Split - 1), 1);
    // Each row's run becomes one pixel longer: decoded from the start, everything shifts.
    for (int y = 0; y < Split - 1; y++) {
      aMine[static_cast<size_t>(y * kCmdBytesPerRow)] = 5;
      aCopy[static_cast<size_t>(y * kCmdBytesPerRow)] = 5;
    }
    std::vector<LCD_COLOR> Got =
        Draw(c.SameStream ? aMine.data() : aCopy.data(), Rows(c.SecondTop, kBandH - 1), 1);
    std::vector<LCD_COLOR> Want(Reference.begin() + c.SecondTop * kBandW, Reference.end());
    std::vector<LCD_COLOR> Band(Got.begin() + c.SecondTop * kBandW, Got.end());
    EXPECT_EQ(Band == Want, c.Resumes) << c.pName;
  }
}

// A magnified drawing decodes every row, so what it remembers lies below any band; it
// never resumes there, and its second band is still the picture's.
TEST_F(RleBands, MagnifiedBandsGiveTheFullPicture) {
  std::vector<LCD_COLOR> Full = Draw(aStream.data(), HARNESS_Screen(), 2);
  Draw(aStream.data(), Rows(0, 2 * 7 - 1), 2);
  EXPECT_EQ(Draw(aStream.data(), Rows(2 * 7, 2 * kBandH - 1), 2, false), Full);
}

} // namespace
