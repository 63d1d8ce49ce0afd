// Streamed bitmap blocks built here field by field, and the clipped vertical line.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "BitmapTest.h"
#include "Driver/LCD_FrameBuffer.h"
#include "HARNESS.h"
#include "StreamScene.h"

namespace {

const LCD_COLOR kBk = 0x102030;
const int kX = 20, kY = 30;
const int kW = 5, kH = 3;
const LCD_COLOR aColor[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};

// A block as a file holds it: the header, NumColors palette entries, the packed rows.
struct BLOCK {
  std::vector<U32> aWord; // 4-byte aligned, as the palette is read in words
  U32 NumBytes = 0;       // header, palette and rows, without the padding to a word
  const GUI_BITMAP_STREAM* Header() const {
    return reinterpret_cast<const GUI_BITMAP_STREAM*>(aWord.data());
  }
  GUI_BITMAP_STREAM* Header() { return reinterpret_cast<GUI_BITMAP_STREAM*>(aWord.data()); }
};

unsigned PixelValue(int x, int y, int Bpp) {
  return static_cast<unsigned>(x + 2 * y) % (Bpp >= 2 ? 4u : 2u);
}

BLOCK MakeBlock(U16 Id, U16 Version, int Bpp, U16 NumColors, U16 HasTrans) {
  const int BytesPerLine = (kW * Bpp + 7) / 8 + 1; // a spare byte shows a wrong pitch
  GUI_BITMAP_STREAM h = {
      Id,        Version, kW, kH, static_cast<U16>(BytesPerLine), static_cast<U16>(Bpp),
      NumColors, HasTrans};
  std::vector<U8> a(sizeof(h));
  memcpy(a.data(), &h, sizeof(h));
  for (int i = 0; i < NumColors; i++) {
    const U8* p = reinterpret_cast<const U8*>(&aColor[i]);
    a.insert(a.end(), p, p + 4);
  }
  for (int y = 0; y < kH; y++) {
    std::vector<U8> Row(static_cast<size_t>(BytesPerLine), 0);
    for (int x = 0; x < kW; x++) {
      unsigned v = PixelValue(x, y, Bpp);
      if (Bpp == 16) {
        U16 Index = static_cast<U16>(LCD_Color2Index(aColor[v]));
        memcpy(&Row[static_cast<size_t>(2 * x)], &Index, 2);
      } else {
        Row[static_cast<size_t>(x * Bpp / 8)] |= static_cast<U8>(v << (8 - Bpp - x * Bpp % 8));
      }
    }
    a.insert(a.end(), Row.begin(), Row.end());
  }
  BLOCK b;
  b.aWord.resize((a.size() + 3) / 4);
  memcpy(b.aWord.data(), a.data(), a.size());
  b.NumBytes = static_cast<U32>(a.size());
  return b;
}

BT_EXPECT Expect(int Bpp, bool Trans) {
  BT_EXPECT e;
  e.Width = kW;
  e.Height = kH;
  for (int y = 0; y < kH; y++) {
    for (int x = 0; x < kW; x++) {
      unsigned v = PixelValue(x, y, Bpp);
      e.aColor.push_back(BT_OnDisplay(aColor[v]));
      e.aDrawn.push_back(!(Trans && v == 0));
    }
  }
  return e;
}

class Stream : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(HARNESS_Init(), 0);
    BT_ClearScreen(kBk);
  }
};

TEST_F(Stream, BlocksOfEachDepth) {
  struct CASE {
    const char* pName;
    U16 Id, Version;
    int Bpp;
    U16 NumColors, HasTrans;
    bool Trans;
  } aCase[] = {
      {"1 bpp", 0x4247, 1, 1, 2, 0, false},
      {"2 bpp", 0x4247, 1, 2, 4, 0, false},
      {"4 bpp", 0x4247, 1, 4, 4, 0, false},
      {"8 bpp", 0x4247, 1, 8, 4, 0, false},
      {"index 0 transparent", 0x4247, 1, 4, 4, 1, true},
      {"only the low byte of HasTrans counts", 0x4247, 1, 8, 4, 0x0100, false},
      {"any ID and version", 0xFFFF, 0x1234, 2, 4, 0, false},
      {"no palette: device indices right after the header", 0, 0, 16, 0, 0, false},
  };
  for (const CASE& c : aCase) {
    BT_ClearScreen(kBk);
    BLOCK b = MakeBlock(c.Id, c.Version, c.Bpp, c.NumColors, c.HasTrans);
    GUI_DrawStreamedBitmap(b.Header(), kX, kY);
    BT_SCREEN Model(kBk);
    Model.Place(Expect(c.Bpp, c.Trans), kX, kY, 1, 1, HARNESS_Screen());
    EXPECT_TRUE(BT_DisplayEquals(Model)) << c.pName;
    EXPECT_EQ(GUI_Context.DrawMode, GUI_DRAWMODE_NORMAL) << c.pName;
  }
}

// A palette of no entries gives no colours to draw packed indices with.
TEST_F(Stream, PackedPixelsWithoutPaletteAreNotDrawn) {
  BLOCK b = MakeBlock(0, 0, 4, 0, 0);
  U32 Calls = LCD_FB_ChangeCount;
  GUI_DrawStreamedBitmap(b.Header(), kX, kY);
  EXPECT_EQ(LCD_FB_ChangeCount, Calls);
}

// The block is drawn in window coordinates and clipped to the screen.
TEST_F(Stream, CutAtTheScreenEdges) {
  const GUI_POINT aPos[] = {{-2, 5},
                            {static_cast<I16>(LCD_GetXSize() - 3), 5},
                            {5, -1},
                            {5, static_cast<I16>(LCD_GetYSize() - 2)}};
  for (const GUI_POINT& Pos : aPos) {
    BT_ClearScreen(kBk);
    BLOCK b = MakeBlock(0, 0, 8, 4, 0);
    GUI_DrawStreamedBitmap(b.Header(), Pos.x, Pos.y);
    BT_SCREEN Model(kBk);
    Model.Place(Expect(8, false), Pos.x, Pos.y, 1, 1, HARNESS_Screen());
    EXPECT_TRUE(BT_DisplayEquals(Model)) << Pos.x << ", " << Pos.y;
  }
}

/*********************************************************************
 *
 *       Blocks from outside
 */
// A header that promises more than the block holds is refused before anything past the
// header is read; a block that holds what it promises is drawn as the unchecked call draws
// it. Each block lies in an allocation of its own length, so that the sanitizer build sees
// any byte read past it.
TEST_F(Stream, CheckedBlocksAreHeldAgainstTheirLength) {
  struct CASE {
    const char* pName;
    void (*pfSpoil)(GUI_BITMAP_STREAM* p, U32* pNumBytes);
    bool Drawn;
  } aCase[] = {
      {"whole block", [](GUI_BITMAP_STREAM*, U32*) {}, true},
      {"more bytes than it needs", [](GUI_BITMAP_STREAM*, U32* pNum) { *pNum += 3; }, true},
      {"one byte short of its last row", [](GUI_BITMAP_STREAM*, U32* pNum) { *pNum -= 1; }, false},
      {"no room for its palette",
       [](GUI_BITMAP_STREAM* p, U32* pNum) { *pNum = 16 + 4 * p->NumColors - 1; }, false},
      {"shorter than a header", [](GUI_BITMAP_STREAM*, U32* pNum) { *pNum = 15; }, false},
      {"one more row than it holds", [](GUI_BITMAP_STREAM* p, U32*) { p->YSize++; }, false},
      {"rows shorter than the width needs", [](GUI_BITMAP_STREAM* p, U32*) { p->BytesPerLine = 4; },
       false},
      {"3 bits per pixel", [](GUI_BITMAP_STREAM* p, U32*) { p->BitsPerPixel = 3; }, false},
      {"0 bits per pixel", [](GUI_BITMAP_STREAM* p, U32*) { p->BitsPerPixel = 0; }, false},
      {"more colours than a palette takes",
       [](GUI_BITMAP_STREAM* p, U32* pNum) {
         p->NumColors = LCD_MAX_PALCONV + 1;
         *pNum = 16 + 4 * p->NumColors + p->YSize * p->BytesPerLine;
       },
       false},
  };
  for (const CASE& c : aCase) {
    SCOPED_TRACE(c.pName);
    BT_ClearScreen(kBk);
    BLOCK b = MakeBlock(0x4247, 1, 8, 4, 0);
    U32 NumBytes = b.NumBytes;
    c.pfSpoil(b.Header(), &NumBytes);
    std::unique_ptr<U8[]> pBlock(new U8[NumBytes]()); // operator new aligns it for words
    memcpy(pBlock.get(), b.aWord.data(), std::min<size_t>(NumBytes, 4 * b.aWord.size()));
    int Result = GUI_DrawStreamedBitmapChecked(pBlock.get(), NumBytes, kX, kY);
    EXPECT_EQ(Result == 0, c.Drawn);
    BT_SCREEN Model(kBk);
    if (c.Drawn) {
      Model.Place(Expect(8, false), kX, kY, 1, 1, HARNESS_Screen());
    }
    EXPECT_TRUE(BT_DisplayEquals(Model));
  }
}

// 24 bytes whose header claims 320 x 240 pixels of 8 bits: two palette entries and no
// pixel at all. A block that is not 4-byte aligned, or none, is refused too.
TEST_F(Stream, CheckedCallRefusesAShortBlockAMisalignedOneAndNone) {
  const GUI_BITMAP_STREAM Header = {0x4247, 1, 320, 240, 320, 8, 2, 0};
  std::unique_ptr<U32[]> pShort(new U32[6]());
  memcpy(pShort.get(), &Header, sizeof(Header));
  U32 Calls = LCD_FB_ChangeCount;
  EXPECT_NE(GUI_DrawStreamedBitmapChecked(pShort.get(), 24, 0, 0), 0);

  BLOCK b = MakeBlock(0x4247, 1, 8, 4, 0);
  std::vector<U32> aShifted(b.aWord.size() + 1);
  U8* pOdd = reinterpret_cast<U8*>(aShifted.data()) + 2;
  memcpy(pOdd, b.aWord.data(), b.NumBytes);
  EXPECT_NE(GUI_DrawStreamedBitmapChecked(pOdd, b.NumBytes, kX, kY), 0);
  EXPECT_NE(GUI_DrawStreamedBitmapChecked(nullptr, 100, kX, kY), 0);
  EXPECT_EQ(LCD_FB_ChangeCount, Calls);
}

/*********************************************************************
 *
 *       LCD_DrawVLine
 */
TEST(DrawVLine, ClippedToTheClipRectangle) {
  ASSERT_EQ(HARNESS_Init(), 0);
  const LCD_COLOR kLine = 0x00FF00;
  const GUI_RECT Screen = HARNESS_Screen();
  const GUI_RECT Box = {10, 20, 100, 200};
  struct CASE {
    const char* pName;
    GUI_RECT Clip;
    int x, y0, y1;
    int yFirst, yLast; // rows drawn; none when yFirst > yLast
  } aCase[] = {
      {"inside", Box, 50, 30, 40, 30, 40},
      {"one pixel", Box, 50, 30, 30, 30, 30},
      {"ends not swapped", Box, 50, 40, 30, 1, 0},
      {"on the right edge", Box, 100, 30, 40, 30, 40},
      {"right of it", Box, 101, 30, 40, 1, 0},
      {"on the left edge", Box, 10, 30, 40, 30, 40},
      {"left of it", Box, 9, 30, 40, 1, 0},
      {"cut at top and bottom", Box, 50, 0, 300, 20, 200},
      {"above it", Box, 50, 0, 19, 1, 0},
      {"below it", Box, 50, 201, 250, 1, 0},
      {"far past the screen", {0, 0, Screen.x1, 239}, 7, -5, 300, 0, 239},
  };
  for (const CASE& c : aCase) {
    BT_ClearScreen(kBk);
    GUI_SetColor(kLine);
    U32 Calls = LCD_FB_ChangeCount;
    GUI_Context.ClipRect = c.Clip;
    LCD_DrawVLine(c.x, c.y0, c.y1);
    GUI_Context.ClipRect = Screen;
    bool Drawn = c.yFirst <= c.yLast;
    EXPECT_EQ(LCD_FB_ChangeCount - Calls, Drawn ? 1u : 0u) << c.pName;
    BT_SCREEN Model(kBk);
    for (int y = c.yFirst; y <= c.yLast; y++) {
      Model.aColor[static_cast<size_t>(y * Model.Width + c.x)] = BT_OnDisplay(kLine);
    }
    EXPECT_TRUE(BT_DisplayEquals(Model)) << c.pName;
  }
}

// Like the other line functions: the background colour in reverse mode, inverted in XOR.
TEST(DrawVLine, DrawModes) {
  ASSERT_EQ(HARNESS_Init(), 0);
  BT_ClearScreen(kBk);
  GUI_SetColor(GUI_WHITE);
  GUI_FillRect(0, 0, 20, 20);
  GUI_SetColor(GUI_RED);
  GUI_SetBkColor(GUI_BLUE);
  GUI_SetDrawMode(GUI_DRAWMODE_REV);
  LCD_DrawVLine(5, 0, 10);
  GUI_SetDrawMode(GUI_DRAWMODE_XOR);
  LCD_DrawVLine(6, 0, 10);
  GUI_SetDrawMode(GUI_DRAWMODE_NORMAL);
  LCD_DrawVLine(7, 0, 10);
  EXPECT_EQ(HARNESS_GetPixel(5, 10), GUI_BLUE);
  EXPECT_EQ(HARNESS_GetPixel(6, 10), GUI_BLACK);
  EXPECT_EQ(HARNESS_GetPixel(7, 10), GUI_RED);
  EXPECT_EQ(HARNESS_GetPixel(5, 11), GUI_WHITE);
  EXPECT_EQ(LCD_GetColorIndex(), LCD_Color2Index(GUI_RED)) << "indices swapped back";
}

// The scene that the target of this configuration renders too.
TEST(StreamScene, FrameBufferCrcIsTheRecordedOne) {
  ASSERT_EQ(HARNESS_Init(), 0);
  StreamScene_Draw();
  EXPECT_TRUE(HARNESS_GuardsIntact());
  EXPECT_FALSE(HARNESS_WritePng("stream_scene").empty());
  EXPECT_EQ(HARNESS_FrameBufferCrc32(), STREAM_SCENE_CRC)
      << std::hex << "CRC-32 of this rendering: 0x" << HARNESS_FrameBufferCrc32();
}

} // namespace
