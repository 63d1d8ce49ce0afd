// Text layout against hand-worked positions: each laid-out text must leave exactly the
// pixels of its lines drawn one by one, left and top aligned, at positions worked out here
// by hand from the fonts' sizes (GUI_Font6x8: 6 pixels a character, 8 rows, baseline row
// 6). Baselines across fonts are checked on the glyphs' ink: the lowest row of an "H".

#include "HARNESS.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Fonts/GUI_FontDejaVuSans13.h"
#include "Fonts/GUI_FontDejaVuSans16.h"
#include "GUI_Private.h"

namespace {

constexpr int kXSize = 320;
constexpr int kYSize = 240;
const GUI_RECT kRect = {100, 50, 199, 89}; // 100 x 40

using PixelSet = std::set<std::pair<int, int>>;

struct Placed {
  const char* s;
  int x, y; // top left, screen coordinates
};

PixelSet Ink(const GUI_RECT& r = {0, 0, kXSize - 1, kYSize - 1}) {
  PixelSet s;
  for (int y = r.y0; y <= r.y1; y++) {
    for (int x = r.x0; x <= r.x1; x++) {
      if (HARNESS_GetPixel(x, y) != GUI_BLACK) {
        s.insert({x, y});
      }
    }
  }
  return s;
}

class Layout : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(HARNESS_Init(), 0); }
  void SetUp() override { Reset(); }
  void TearDown() override {
    Reset();
    EXPECT_TRUE(HARNESS_GuardsIntact());
  }
  static void Reset() {
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    GUI_SetColor(GUI_WHITE);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_SetTextAlign(GUI_TA_LEFT | GUI_TA_TOP);
    GUI_SetFont(&GUI_Font6x8);
  }
  // The lines drawn one by one at their hand-worked places, kept to pClip.
  static PixelSet Expected(const std::vector<Placed>& aLine, const GUI_RECT* pClip = nullptr) {
    Reset();
    for (const Placed& p : aLine) {
      GUI_DispStringAt(p.s, p.x, p.y);
    }
    PixelSet s = pClip ? Ink(*pClip) : Ink();
    Reset();
    return s;
  }
};

// Every pairing of horizontal and vertical alignment, "HHH" (18 x 8) in kRect.
TEST_F(Layout, AlignsInARectangle) {
  struct Case {
    int Align, x, y;
  } const aCase[] = {
      {GUI_TA_LEFT | GUI_TA_TOP, 100, 50},       {GUI_TA_CENTER | GUI_TA_TOP, 141, 50},
      {GUI_TA_RIGHT | GUI_TA_TOP, 182, 50},      {GUI_TA_LEFT | GUI_TA_VCENTER, 100, 66},
      {GUI_TA_CENTER | GUI_TA_VCENTER, 141, 66}, {GUI_TA_RIGHT | GUI_TA_BOTTOM, 182, 82},
      {GUI_TA_LEFT | GUI_TA_BOTTOM, 100, 82},    {GUI_TA_CENTER | GUI_TA_BASELINE, 141, 63},
      {GUI_TA_RIGHT | GUI_TA_BASELINE, 182, 63},
  };
  for (const Case& c : aCase) {
    SCOPED_TRACE("align " + std::to_string(c.Align));
    PixelSet Want = Expected({{"HHH", c.x, c.y}});
    GUI_DispStringInRect("HHH", &kRect, c.Align);
    EXPECT_EQ(Ink(), Want);
  }
}

// Two lines 8 + 3 rows apart, centred and at the bottom: the block is 19 rows high.
TEST_F(Layout, LinesAndLineSpacing) {
  PixelSet Want = Expected({{"AB", 144, 71}, {"CDEF", 138, 82}});
  GUI_DispStringInRectEx("AB\nCDEF", &kRect, GUI_TA_CENTER | GUI_TA_BOTTOM, GUI_WRAPMODE_NONE, 3);
  EXPECT_EQ(Ink(), Want);
  Reset();
  Want = Expected({{"AB", 100, 50}, {"CDEF", 100, 55}});
  GUI_DispStringInRectEx("AB\nCDEF", &kRect, GUI_TA_LEFT, GUI_WRAPMODE_NONE, -3);
  EXPECT_EQ(Ink(), Want);
}

// A 60-pixel rectangle holds 10 characters a line.
TEST_F(Layout, WrapsWordsAndCharacters) {
  const GUI_RECT r = {100, 50, 159, 120};
  struct Case {
    const char* pName;
    const char* s;
    GUI_WRAPMODE Mode;
    int Align;
    std::vector<Placed> Lines;
  } const aCase[] = {
      {"words",
       "the quick brown fox jumps",
       GUI_WRAPMODE_WORD,
       GUI_TA_LEFT,
       {{"the quick", 100, 50}, {"brown fox", 100, 58}, {"jumps", 100, 66}}},
      // the spaces at a break are not drawn, so right alignment ends on the word
      {"words right",
       "ab   cdefghij  k",
       GUI_WRAPMODE_WORD,
       GUI_TA_RIGHT,
       {{"ab", 148, 50}, {"cdefghij", 112, 58}, {"k", 154, 66}}},
      {"long word",
       "abcdefghijklmnop qr",
       GUI_WRAPMODE_WORD,
       GUI_TA_LEFT,
       {{"abcdefghij", 100, 50}, {"klmnop qr", 100, 58}}},
      {"characters",
       "the quick brown fox",
       GUI_WRAPMODE_CHAR,
       GUI_TA_LEFT,
       {{"the quick ", 100, 50}, {"brown fox", 100, 58}}},
      {"line feed first",
       "ab\ncd ef",
       GUI_WRAPMODE_WORD,
       GUI_TA_LEFT,
       {{"ab", 100, 50}, {"cd ef", 100, 58}}},
  };
  for (const Case& c : aCase) {
    SCOPED_TRACE(c.pName);
    PixelSet Want = Expected(c.Lines);
    GUI_DispStringInRectWrap(c.s, &r, c.Align, c.Mode);
    EXPECT_EQ(Ink(), Want);
    EXPECT_EQ(GUI_WrapGetNumLines(c.s, 60, c.Mode), (int)c.Lines.size());
    Reset();
  }
  EXPECT_EQ(GUI_WrapGetNumLines("", 60, GUI_WRAPMODE_WORD), 0);
  EXPECT_EQ(GUI_WrapGetNumLines("a\n\nb", 60, GUI_WRAPMODE_NONE), 3);
}

// The text is cut to the rectangle, and inside a window to what is visible of both.
TEST_F(Layout, ClippedToTheRectangle) {
  const GUI_RECT r = {100, 50, 139, 53}; // 40 x 4: half the rows, not all the characters
  PixelSet Want = Expected({{"HHHHHHHHHH", 100, 50}}, &r);
  GUI_DispStringInRect("HHHHHHHHHH", &r, GUI_TA_LEFT);
  EXPECT_EQ(Ink(), Want);
  Reset();
  WM_HWIN hWin = WM_CreateWindow(120, 40, 100, 100, WM_CF_SHOW, nullptr, 0);
  ASSERT_TRUE(hWin);
  WM_SelectWindow(hWin);
  const GUI_RECT rWin = {-20, 10, 19, 13}; // the same rectangle in window coordinates
  GUI_DispStringInRect("HHHHHHHHHH", &rWin, GUI_TA_LEFT);
  WM_SelectWindow(WM_GetDesktopWindow());
  const GUI_RECT Visible = {120, 50, 139, 53};
  Want = Expected({{"HHHHHHHHHH", 100, 50}}, &Visible);
  EXPECT_EQ(Ink(), Want);
  WM_DeleteWindow(hWin);
}

// GUI_DispStringAt places the text around the position by the alignment, and the position
// moves to the text's right end on the same row.
TEST_F(Layout, DispStringHonoursTheAlignment) {
  struct Case {
    int Align, x, y;
  } const aCase[] = {
      {GUI_TA_LEFT | GUI_TA_TOP, 200, 100},     {GUI_TA_RIGHT | GUI_TA_TOP, 182, 100},
      {GUI_TA_CENTER | GUI_TA_TOP, 191, 100},   {GUI_TA_LEFT | GUI_TA_BOTTOM, 200, 93},
      {GUI_TA_RIGHT | GUI_TA_VCENTER, 182, 96}, {GUI_TA_CENTER | GUI_TA_BASELINE, 191, 94},
  };
  for (const Case& c : aCase) {
    SCOPED_TRACE("align " + std::to_string(c.Align));
    PixelSet Want = Expected({{"HHH", c.x, c.y}});
    GUI_SetTextAlign(c.Align);
    GUI_DispStringAt("HHH", 200, 100);
    EXPECT_EQ(Ink(), Want);
    EXPECT_EQ(GUI_Context.DispPosX, c.x + 18);
    EXPECT_EQ(GUI_Context.DispPosY, 100);
    Reset();
  }
  EXPECT_EQ(GUI_SetTextAlign(GUI_TA_RIGHT), GUI_TA_LEFT | GUI_TA_TOP);
  EXPECT_EQ(GUI_GetTextAlign(), GUI_TA_RIGHT);
  EXPECT_EQ(GUI_GetStringDistX("HHH"), 18);
}

// "H" in three fonts of different sizes, drawn with baseline alignment at one row, or in
// one rectangle: the lowest row of ink is the same for all of them.
TEST_F(Layout, FontsOfDifferentSizesShareTheBaseline) {
  const GUI_FONT* apFont[] = {&GUI_Font6x8, &GUI_FontDejaVuSans13, &GUI_FontDejaVuSans16};
  auto LowestInk = [] {
    int yMax = -1;
    for (const auto& p : Ink()) {
      yMax = p.second > yMax ? p.second : yMax;
    }
    return yMax;
  };
  for (const GUI_FONT* pFont : apFont) {
    SCOPED_TRACE("font of " + std::to_string(pFont->YSize) + " rows");
    GUI_SetFont(pFont);
    GUI_SetTextAlign(GUI_TA_LEFT | GUI_TA_BASELINE);
    GUI_DispStringAt("H", 50, 100);
    EXPECT_EQ(LowestInk(), 100);
    Reset();
    GUI_SetFont(pFont);
    GUI_DispStringInRect("H", &kRect, GUI_TA_LEFT | GUI_TA_BASELINE);
    EXPECT_EQ(LowestInk(), (kRect.y0 + kRect.y1) / 2);
    Reset();
  }
}

// A double-byte font whose renderer records where it is asked to draw: a space advances
// 2, "A" 3, "B" 4, the two kana 7 and 8, and lines lie 10 apart. Such text breaks only at
// spaces, and never inside a character.
struct Drawn {
  U16 c;
  int x, y;
  bool operator==(const Drawn& o) const { return c == o.c && x == o.x && y == o.y; }
};
std::vector<Drawn> aDrawn;

const U8 acGlyph[] = {0x80};
const GUI_CHARINFO aInfoSpace[] = {{1, 2, 1, acGlyph}};
const GUI_CHARINFO aInfoAB[] = {{1, 3, 1, acGlyph}, {1, 4, 1, acGlyph}};
const GUI_CHARINFO aInfoKana[] = {{1, 7, 1, acGlyph}, {1, 8, 1, acGlyph}};
const GUI_FONT_PROP PropKana = {0x82A0, 0x82A1, aInfoKana, 0};
const GUI_FONT_PROP PropAB = {'A', 'B', aInfoAB, &PropKana};
const GUI_FONT_PROP PropSpace = {' ', ' ', aInfoSpace, &PropAB};

void RecordChar(U16 c) {
  aDrawn.push_back({c, GUI_Context.DispPosX, GUI_Context.DispPosY});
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
                           {&PropSpace},
                           1,
                           1,
                           1};

TEST_F(Layout, DoubleByteTextBreaksAtSpaces) {
  const GUI_RECT r = {100, 50, 119, 99}; // 20 wide
  aDrawn.clear();
  GUI_SetFont(&FontSJIS);
  const char* s = "AB \x82\xa0\x82\xa1 BA";
  GUI_DispStringInRectWrap(s, &r, GUI_TA_RIGHT, GUI_WRAPMODE_CHAR);
  const std::vector<Drawn> aWant = {{'A', 113, 50},    {'B', 116, 50}, {0x82A0, 105, 60},
                                    {0x82A1, 112, 60}, {'B', 113, 70}, {'A', 117, 70}};
  EXPECT_EQ(aDrawn, aWant);
  EXPECT_EQ(GUI_WrapGetNumLines(s, 20, GUI_WRAPMODE_WORD), 3);
  EXPECT_EQ(GUI_WrapGetNumLines(s, 40, GUI_WRAPMODE_WORD), 1);
}

} // namespace
