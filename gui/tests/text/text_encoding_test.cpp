// The zero-free two-byte form and the double-byte text of the Shift-JIS fonts.

#include "GUI_Private.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

TEST(ZeroFreeForm, EncodesAndDecodes) {
  const struct {
    U16 Code;
    U8 Byte0, Byte1;
    U16 Back;
  } aCase[] = {
      {0x0000, 0x00, 0x00, 0x0000},
      {0x0041, 0xE0, 0x41, 0x0041},
      {0x00FF, 0xE0, 0xFF, 0x00FF},
      {0x3000, 0xE1, 0x30, 0x3000},
      {0xFF00, 0xE1, 0xFF, 0xFF00},
      {0x3042, 0x30, 0x42, 0x3042},
      {0xE000, 0xE1, 0xE0, 0xE000},
      {0xE100, 0xE1, 0xE1, 0xE100},
      {0xFFFF, 0xFF, 0xFF, 0xFFFF},
      // The marker bytes as high bytes collide with the marked forms.
      {0xE041, 0xE0, 0x41, 0x0041},
      {0xE130, 0xE1, 0x30, 0x3000},
  };
  for (const auto& c : aCase) {
    U8 ab[2] = {0x55, 0x55};
    GUI_UC2DB(c.Code, ab);
    EXPECT_EQ(ab[0], c.Byte0) << std::hex << c.Code;
    EXPECT_EQ(ab[1], c.Byte1) << std::hex << c.Code;
    EXPECT_EQ(GUI_DB2UC(ab[0], ab[1]), c.Back) << std::hex << c.Code;
  }
  EXPECT_EQ(GUI_DB2UC(0x00, 0x41), 0);
}

TEST(ZeroFreeForm, NoZeroByteForAnyNonZeroCode) {
  for (unsigned Code = 1; Code <= 0xFFFF; ++Code) {
    U8 ab[2];
    GUI_UC2DB((U16)Code, ab);
    ASSERT_TRUE(ab[0] && ab[1]) << std::hex << Code;
    bool Marked = (Code >> 8) == 0xE0 || (Code >> 8) == 0xE1;
    if (!Marked || (Code & 0xFF) == 0) {
      ASSERT_EQ(GUI_DB2UC(ab[0], ab[1]), Code) << std::hex << Code;
    }
  }
}

/*
 * A double-byte font whose renderer records the codes it is given; the advances are
 * those of its glyph table.
 */
std::vector<U16> aDrawn;

const U8 acGlyph[] = {0x80};
const GUI_CHARINFO aInfoAB[] = {{1, 3, 1, acGlyph}, {1, 4, 1, acGlyph}};
const GUI_CHARINFO aInfoKana[] = {{1, 7, 1, acGlyph}, {1, 8, 1, acGlyph}};
const GUI_CHARINFO aInfoB1[] = {{1, 9, 1, acGlyph}};
const GUI_FONT_PROP PropB1 = {0xB141, 0xB141, aInfoB1, 0};
const GUI_FONT_PROP PropKana = {0x82A0, 0x82A1, aInfoKana, &PropB1};
const GUI_FONT_PROP PropAB = {'A', 'B', aInfoAB, &PropKana};

void RecordChar(U16 c) {
  aDrawn.push_back(c);
  GUI_Context.DispPosX = (I16)(GUI_Context.DispPosX + GUIPROP_GetCharDistX(c));
}

const GUI_FONT FontSJIS = {RecordChar,
                           GUIPROP_GetCharDistX,
                           GUIPROP_GetFontInfo,
                           GUIPROP_IsInFont,
                           &GUI_ENC_APIList_SJIS,
                           1,
                           10,
                           1,
                           1,
                           {&PropAB},
                           1,
                           1,
                           1};

// Text at the very end of a heap block, so that a read past its terminator is caught.
std::unique_ptr<char[]> Exact(const char* s) {
  size_t n = strlen(s) + 1;
  std::unique_ptr<char[]> p(new char[n]);
  memcpy(p.get(), s, n);
  return p;
}

class DoubleByte : public ::testing::Test {
protected:
  static void SetUpTestSuite() { GUI_Init(); }
  void SetUp() override {
    GUI_Context.pAFont = &FontSJIS;
    GUI_Context.LBorder = 0;
    aDrawn.clear();
  }
};

TEST_F(DoubleByte, LineWidth) {
  const struct {
    const char* s;
    int Len;
    int Dist;
  } aCase[] = {
      {"AB\nAB", 2, 7},
      {"AB\nAB", 3, 7 + 0}, // the line feed is not in the font
      {"\x82\xA0", 2, 7},   // lead and trail byte form 0x82A0
      {"A\x82\xA1"
       "B",
       4, 3 + 8 + 4},
      {"\xB1\x41", 2, 9},      // 0xB1 leads a character here too
      {"A\x82\xA0", 2, 3 + 7}, // a lead byte counted last still takes its trail
      {"A\x82", 5, 3},         // a lead byte before the terminator is dropped
      {"", 5, 0},
  };
  for (const auto& c : aCase) {
    auto s = Exact(c.s);
    EXPECT_EQ(GUI__GetLineDistX(s.get(), c.Len), c.Dist) << "Len " << c.Len;
  }
  EXPECT_EQ(GUI__GetLineDistX(0, 3), 0);
  auto s = Exact("A\x82\xA0"
                 "B");
  EXPECT_EQ(GUI_GetStringDistX(s.get()), 3 + 7 + 4);
}

TEST_F(DoubleByte, LineLength) {
  const struct {
    const char* s;
    int MaxLen;
    int Len;
  } aCase[] = {
      {"AB\nAB", 100, 2},
      {"ABAB", 100, 4},
      {"ABAB", 3, 3},
      {"A\x82\xA0"
       "B",
       100, 4},
      {"A\x82\xA0"
       "B",
       2, 3},             // a character that starts at the limit is counted whole
      {"\x82\n", 100, 2}, // the trail byte may be any byte, a line feed too
      {"A\x82", 100, 2},  // the lone lead byte, so that the caller reaches the end
  };
  for (const auto& c : aCase) {
    auto s = Exact(c.s);
    EXPECT_EQ(GUI_ENC_APIList_SJIS.pfGetLineLen(s.get(), c.MaxLen), c.Len) << c.MaxLen;
  }
}

TEST_F(DoubleByte, StringsAreDrawnByCharacterCode) {
  // The carriage return reaches GL_DispChar, which drops it.
  auto s = Exact("A\x82\xA0\r\n\xB1\x41"
                 "B");
  GUI_DispStringAt(s.get(), 5, 0);
  EXPECT_EQ(aDrawn, (std::vector<U16>{'A', 0x82A0, 0xB141, 'B'}));
  EXPECT_EQ(GUI_Context.DispPosX, 9 + 4);
  EXPECT_EQ(GUI_Context.DispPosY, 10);
}

TEST_F(DoubleByte, LoneLeadByteEndsTheString) {
  auto s = Exact("AB\x82");
  GUI_DispStringAt(s.get(), 0, 0);
  EXPECT_EQ(aDrawn, (std::vector<U16>{'A', 'B'}));
  EXPECT_EQ(GUI_Context.DispPosX, 7);
}

TEST_F(DoubleByte, LineDrawingIsBoundedByLength) {
  auto s = Exact("A\x82\xA0"
                 "BA");
  GUI_Context.DispPosX = 0;
  GUI_ENC_APIList_SJIS.pfDispLine(s.get(), 2);
  EXPECT_EQ(aDrawn, (std::vector<U16>{'A', 0x82A0}));
  aDrawn.clear();
  GUI_ENC_APIList_SJIS.pfDispLine(s.get(), 4);
  EXPECT_EQ(aDrawn, (std::vector<U16>{'A', 0x82A0, 'B'}));
}

} // namespace
