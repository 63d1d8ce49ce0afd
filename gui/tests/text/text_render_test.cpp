// Pixels of the 1-bit renderers and the character dispatch, drawn into the display's frame
// buffer and read back. Small fonts written out below keep each image readable:
//   F foreground, B background, . untouched, x untouched pixel inverted (XOR).

#include "HARNESS.h"
#include "text_capture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Image = std::vector<std::string>;

// Draws characters into the frame buffer and reads the pixels back as letters, so that expected
// images can stand in the source as text. Before each test the fixture paints the screen in a
// third colour and then selects the two drawing colours, which lets Read tell painted background
// from pixels that were left alone. Single codes go straight to GL_DispChar through DispAt, while
// the string tests use the public calls and so cover line feeds, windows and measuring too. Window
// offsets and the selected window are not reset by the fixture, so a test that changes them must
// put them back.
const GUI_COLOR kFg = GUI_YELLOW;
const GUI_COLOR kBk = GUI_BLUE;
// Must differ from the two drawing colours, and so must its inverse, because Read takes the first
// index that matches.
const GUI_COLOR kUntouched = GUI_DARKGREEN;

/*
 * Monospaced: 3 x 3 glyphs, advance 4, two rows of gap. 'A' and 'B' are the font's own
 * range; 0x100 to 0x102 come from the second table: a glyph with a second one over it, a
 * code without a glyph, and a glyph alone.
 */
const U8 acMono[] = {
    0xA0, 0x40, 0xA0, // A  #.#  .#.  #.#
    0xE0, 0x80, 0xE0, // B  ###  #..  ###
};
const U8 acMonoTrans[] = {
    0x80, 0x80, 0x80, // 0  #..  #..  #..
    0x20, 0x00, 0x20, // 1  ..#  ...  ..#
};
// Each entry holds two glyph numbers into acMonoTrans, with -1 for none. The first entry draws
// glyph 0 and then glyph 1 over it, which gives rows of #.#, #.. and #.#.
const GUI_FONT_TRANSLIST aTransList[] = {{0, 1}, {-1, -1}, {1, -1}};
// The entry is found by subtracting the first code, so 0x102 takes entry 2 and the list needs one
// entry for each code of the range.
const GUI_FONT_TRANSINFO TransInfo = {0x100, 0x102, aTransList};
const GUI_FONT_MONO Mono = {acMono, acMonoTrans, &TransInfo, 'A', 'B', 3, 4, 1};
const GUI_FONT FontMono = {GUI_FONTTYPE_MONO, 3, 5, 1, 1, {&Mono}, 2, 2, 3};
const GUI_FONT FontMonoMag = {GUI_FONTTYPE_MONO, 3, 8, 2, 2, {&Mono}, 2, 2, 3};

/*
 * Proportional: two ranges, 'a'..'b' and 'x', glyphs of 2, 1 and 3 columns, one row of gap.
 */
const U8 acA[] = {0xC0, 0x80, 0xC0}; // ##  #.  ##
const U8 acB[] = {0x80, 0x80, 0x80}; // #   #   #
const U8 acX[] = {0xA0, 0x40, 0xA0}; // #.#  .#.  #.#
// Each entry gives the glyph's width, its advance, the bytes per row and the bits, so 'a' paints 2
// columns and moves on by 3.
const GUI_CHARINFO aCharInfoAB[] = {{2, 3, 1, acA}, {1, 2, 1, acB}};
const GUI_CHARINFO aCharInfoX[] = {{3, 4, 1, acX}};
const GUI_FONT_PROP PropX = {'x', 'x', aCharInfoX, 0};
// The last member links to the next range, and a null ends the chain: 'x' is found in the second
// range, 'q' in neither.
const GUI_FONT_PROP PropAB = {'a', 'b', aCharInfoAB, &PropX};
const GUI_FONT FontProp = {GUI_FONTTYPE_PROP, 3, 4, 1, 1, {&PropAB}, 2, 2, 3};
const GUI_FONT FontPropMag = {GUI_FONTTYPE_PROP, 3, 4, 2, 2, {&PropAB}, 2, 2, 3};

class Render : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(HARNESS_Init(), 0); }
  void SetUp() override {
    GUI_pfDispCharStyle = 0;
    GUI_Context.pAFont = &GUI_Font6x8;
    GUI_Context.LBorder = 0;
    GUI_Context.TextMode = GUI_TM_NORMAL;
    GUI_Context.TextAlign = GUI_TA_LEFT | GUI_TA_TOP;
    // GUI_Clear fills with the background colour, so the untouched colour has to be set for the
    // clearing and the real background only after it.
    GUI_SetBkColor(kUntouched);
    GUI_Clear();
    GUI_SetColor(kFg);
    GUI_SetBkColor(kBk);
  }
  void TearDown() override {
    // A hook left installed would be called for characters drawn by later tests.
    GUI_pfDispCharStyle = 0;
    EXPECT_TRUE(HARNESS_GuardsIntact()) << "a write went past the frame buffer";
  }

  // Sets the context directly and passes 16-bit codes on undecoded, which makes codes such as
  // 0x100 reachable without a multi-byte encoding. The characters follow one another because
  // GL_DispChar itself advances the text position.
  static void DispAt(const GUI_FONT* pFont, int Mode, int x, int y, std::vector<U16> aCode) {
    GUI_Context.pAFont = pFont;
    GUI_Context.TextMode = (I16)Mode;
    GUI_Context.DispPosX = (I16)x;
    GUI_Context.DispPosY = (I16)y;
    for (U16 c : aCode) {
      GL_DispChar(c);
    }
  }

  // Compares colour indices, the form in which pixels are read back. A pixel that matches none of
  // the four known indices becomes a question mark, so a stray colour makes the comparison fail
  // instead of passing for something else.
  static Image Read(int x0, int y0, int xSize, int ySize) {
    unsigned IdxFg = LCD_Color2Index(kFg);
    unsigned IdxBk = LCD_Color2Index(kBk);
    unsigned IdxUntouched = LCD_Color2Index(kUntouched);
    // XOR mode flips the index bits, so the inverted pixel is the untouched index with each bit of
    // the mask toggled.
    unsigned IdxInverted = IdxUntouched ^ LCD_L0_GetIndexMask();
    Image Img;
    for (int y = y0; y < y0 + ySize; ++y) {
      std::string Row;
      for (int x = x0; x < x0 + xSize; ++x) {
        unsigned Idx = LCD_GetPixelIndex(x, y);
        Row += Idx == IdxFg          ? 'F'
               : Idx == IdxBk        ? 'B'
               : Idx == IdxUntouched ? '.'
               : Idx == IdxInverted  ? 'x'
                                     : '?';
      }
      Img.push_back(Row);
    }
    return Img;
  }
};

// The leading line break starts the image on a line of its own in a failure message, which keeps
// its columns aligned.
std::string Show(const Image& Img) {
  std::string s = "\n";
  for (const std::string& Row : Img) {
    s += Row + "\n";
  }
  return s;
}

// A macro rather than a function, so that a failure is reported at the line of the test. The
// preprocessor splits arguments at commas inside braces, hence the parentheses around each Image
// written out in a call.
#define EXPECT_IMAGE(actual, expected) EXPECT_EQ(Show(actual), Show(expected))

// Normal and reverse mode paint the clear bits of a glyph too, while transparent and XOR touch
// just the set ones. The gap below follows the mode as well: foreground in reverse, untouched in
// transparent, inverted in XOR.
TEST_F(Render, MonoGlyphAndGapInEveryTextMode) {
  const struct {
    int Mode;
    Image Expected; // 'A' at (1, 1): rows 0 to 7, columns 0 to 5
  } aCase[] = {
      {GUI_TM_NORMAL,
       {"......", ".FBF..", ".BFB..", ".FBF..", ".BBBB.", ".BBBB.", ".BBBB.", "......"}},
      {GUI_TM_REV,
       {"......", ".BFB..", ".FBF..", ".BFB..", ".FFFF.", ".FFFF.", ".FFFF.", "......"}},
      {GUI_TM_TRANS,
       {"......", ".F.F..", "..F...", ".F.F..", "......", "......", "......", "......"}},
      {GUI_TM_XOR,
       {"......", ".x.x..", "..x...", ".x.x..", ".xxxx.", ".xxxx.", ".xxxx.", "......"}},
  };
  for (const auto& c : aCase) {
    // Repaints the screen; otherwise each mode would be drawn over the image of the one before.
    SetUp();
    DispAt(&FontMono, c.Mode, 1, 1, {'A'});
    EXPECT_IMAGE(Read(0, 0, 6, 8), c.Expected) << "text mode " << c.Mode;
    EXPECT_EQ(GUI_Context.DispPosX, 5);
    // LCD_SetDrawMode returns the previous mode, so a zero shows that the renderer put the normal
    // mode back.
    EXPECT_EQ(LCD_SetDrawMode(0), 0) << "draw mode restored";
  }
}

TEST_F(Render, MonoTranslationTableAndMissingCodes) {
  // With an advance of 4 the codes start at columns 1, 5, 9, 13 and 17. Those at 5 and 13 have no
  // glyph and leave their cells untouched, gap included.
  DispAt(&FontMono, GUI_TM_NORMAL, 1, 1, {0x100, 0x101, 0x102, 'Z', 'B'});
  EXPECT_IMAGE(Read(0, 1, 22, 6), (Image{
                                      ".FBF.....BBF.....FFF..",
                                      ".FBB.....BBB.....FBB..",
                                      ".FBF.....BBF.....FFF..",
                                      ".BBBB....BBBB....BBBB.",
                                      ".BBBB....BBBB....BBBB.",
                                      ".BBBB....BBBB....BBBB.",
                                  }));
  EXPECT_EQ(GUI_Context.DispPosX, 21) << "every code advances, drawn or not";
  // Reverse: the overlay's set bits too take the background colour.
  SetUp();
  DispAt(&FontMono, GUI_TM_REV, 1, 1, {0x100});
  EXPECT_IMAGE(Read(0, 1, 6, 4), (Image{".BFB..", ".BFF..", ".BFB..", ".FFFF."}));
}

// The glyphs start at columns 1, 4 and 8, since 'q' takes no room. A glyph paints its own width
// alone, so column 3 after the two columns of 'a' stays untouched, whereas the gap runs across the
// whole advance. Unlike the monospaced font, the gap keeps the background colour in reverse mode.
TEST_F(Render, PropGlyphsFromTwoRangesAndGapInEveryTextMode) {
  const struct {
    int Mode;
    Image Expected; // "aqxb" at (1, 1): rows 0 to 6, columns 0 to 10
  } aCase[] = {
      {GUI_TM_NORMAL,
       {"...........", ".FF.FBF.F..", ".FB.BFB.F..", ".FF.FBF.F..", ".BBBBBBBBB.", ".BBBBBBBBB.",
        "..........."}},
      {GUI_TM_REV,
       {"...........", ".BB.BFB.B..", ".BF.FBF.B..", ".BB.BFB.B..", ".BBBBBBBBB.", ".BBBBBBBBB.",
        "..........."}},
      {GUI_TM_TRANS,
       {"...........", ".FF.F.F.F..", ".F...F..F..", ".FF.F.F.F..", "...........", "...........",
        "..........."}},
      {GUI_TM_XOR,
       {"...........", ".xx.x.x.x..", ".x...x..x..", ".xx.x.x.x..", ".xxxxxxxxx.", ".xxxxxxxxx.",
        "..........."}},
  };
  for (const auto& c : aCase) {
    SetUp();
    DispAt(&FontProp, c.Mode, 1, 1, {'a', 'q', 'x', 'b'});
    EXPECT_IMAGE(Read(0, 0, 11, 7), c.Expected) << "text mode " << c.Mode;
    EXPECT_EQ(GUI_Context.DispPosX, 10) << "a missing code does not advance";
    EXPECT_EQ(GUI_GetColor(), kFg) << "colour restored after the gap";
    EXPECT_EQ(LCD_SetDrawMode(0), 0) << "draw mode restored";
  }
}

TEST_F(Render, MagnifiedGlyphs) {
  // Monospaced: twice as large, the gap one column past the magnified glyph, the advance
  // not magnified.
  DispAt(&FontMonoMag, GUI_TM_NORMAL, 1, 1, {'A'});
  EXPECT_IMAGE(Read(0, 0, 9, 11), (Image{
                                      ".........",
                                      ".FFBBFF..",
                                      ".FFBBFF..",
                                      ".BBFFBB..",
                                      ".BBFFBB..",
                                      ".FFBBFF..",
                                      ".FFBBFF..",
                                      ".BBBBBBB.",
                                      ".BBBBBBB.",
                                      ".BBBBBBB.",
                                      ".........",
                                  }));
  // The start column 1 plus the plain advance of 4, although the magnified glyph reaches to column
  // 6.
  EXPECT_EQ(GUI_Context.DispPosX, 5);
  // Proportional: the advance is magnified, the gap stays as wide as the unmagnified glyph.
  SetUp();
  DispAt(&FontPropMag, GUI_TM_NORMAL, 1, 1, {'x'});
  EXPECT_IMAGE(Read(0, 0, 9, 11), (Image{
                                      ".........",
                                      ".FFBBFF..",
                                      ".FFBBFF..",
                                      ".BBFFBB..",
                                      ".BBFFBB..",
                                      ".FFBBFF..",
                                      ".FFBBFF..",
                                      ".BBBB....",
                                      ".BBBB....",
                                      ".BBBB....",
                                      ".........",
                                  }));
  // The start column 1 plus the advance of 4 magnified to 8.
  EXPECT_EQ(GUI_Context.DispPosX, 9);
}

TEST_F(Render, LineFeedReturnsToTheBorderCarriageReturnDoesNothing) {
  // GUI_SetFont returns the font selected before, here the one from SetUp.
  EXPECT_EQ(GUI_SetFont(&FontProp), &GUI_Font6x8);
  EXPECT_EQ(GUI_SetFont(0), &FontProp) << "a null font changes nothing";
  EXPECT_EQ(GUI_GetFont(), &FontProp);
  EXPECT_EQ(GUI_SetLBorder(20), 0);
  // From column 1 the position goes to 4, 6 and, after the 'x', 10. The line feed then moves to
  // the border at 20 and down by the line distance of 4, and the last 'b' adds 2, which gives 22
  // and row 5.
  GUI_DispStringAt("ab\rx\nb", 1, 1);
  EXPECT_EQ(GUI_Context.DispPosX, 22);
  EXPECT_EQ(GUI_Context.DispPosY, 5);
  // "ab" then 'x' right after it: the carriage return neither drew nor moved.
  EXPECT_IMAGE(Read(0, 1, 11, 3), (Image{".FF.F.FBF..", ".FB.F.BFB..", ".FF.F.FBF.."}));
  EXPECT_IMAGE(Read(19, 5, 4, 4), (Image{".F..", ".F..", ".F..", ".BB."}));
}

TEST_F(Render, StyleHookSeesEveryCharacterAfterItsGlyph) {
  // The hook is a plain function pointer, so the lambda cannot capture and the list it fills has
  // to be static. A static list outlives the test, hence the clearing before use.
  static std::vector<std::pair<U16, int>> aCall;
  aCall.clear();
  GUI_pfDispCharStyle = [](U16 c) { aCall.push_back({c, GUI_Context.DispPosX}); };
  GUI_Context.pAFont = &FontProp;
  GUI_DispStringAt("aq\rx\nb", 0, 0);
  // The hook sees the position after the advance: 'a' moves to 3, 'q' stays there, 'x' adds 4, and
  // 'b' starts again from the border at 0. Carriage return and line feed are not reported.
  const std::vector<std::pair<U16, int>> aExpected = {{'a', 3}, {'q', 3}, {'x', 7}, {'b', 2}};
  EXPECT_EQ(aCall, aExpected);
}

TEST_F(Render, DispStringInsideAWindowUsesItsOrigin) {
  GUI_Context.pAFont = &FontMono;
  GUI_Context.xOff = 10;
  GUI_Context.yOff = 20;
  GUI_DispStringAt("B", 1, 1);
  // SetUp leaves the offsets alone, so without this reset later tests would draw shifted.
  GUI_Context.xOff = 0;
  GUI_Context.yOff = 0;
  EXPECT_EQ(GUI_Context.DispPosX, 5) << "the text position stays in window coordinates";
  EXPECT_EQ(GUI_Context.DispPosY, 1);
  EXPECT_IMAGE(Read(10, 20, 6, 8), (Image{"......", ".FFF..", ".FBB..", ".FFF..", ".BBBB.",
                                          ".BBBB.", ".BBBB.", "......"}));
}

TEST_F(Render, DispStringDrawsOnlyTheVisiblePartsOfTheWindow) {
  GUI_Context.pAFont = &FontMono;
  WM_HWIN hBelow = WM_CreateWindow(100, 100, 40, 20, WM_CF_SHOW, 0, 0);
  WM_HWIN hAbove = WM_CreateWindow(112, 100, 10, 20, WM_CF_SHOW, 0, 0);
  ASSERT_TRUE(hBelow && hAbove);
  WM_SelectWindow(hBelow);
  // Twelve characters of 4 columns make 48, more than the 40 of the window, so the text is cut at
  // the window's end as well as by the window above.
  GUI_DispStringAt("BBBBBBBBBBBB", 0, 0);
  EXPECT_EQ(GUI_Context.DispPosX, 48) << "advanced over the hidden characters too";
  // Moves the selection off the window before it is deleted, so that later drawing does not refer
  // to a window that is gone.
  WM_SelectWindow(WM_GetDesktopWindow());
  WM_DeleteWindow(hAbove);
  WM_DeleteWindow(hBelow);
  // Screen columns 98 to 143, top row of the glyphs: the window above covers 112 to 121,
  // the window ends at 139.
  EXPECT_IMAGE(Read(98, 100, 46, 1), (Image{"..FFF.FFF.FFF...........F.FFF.FFF.FFF.FFF....."}));
}

// A monospaced font gives every code its advance, the carriage return too; yet drawing
// one moves nothing, so neither may measuring it, or the text position after a line would
// depend on whether its window was visible.
TEST_F(Render, CarriageReturnTakesNoWidthWhetherDrawnOrNot) {
  GUI_Context.pAFont = &FontMono;
  // 'A' and 'B' add 4 each and the carriage return adds nothing.
  EXPECT_EQ(GUI_GetStringDistX("A\rB"), 8);
  WM_HWIN hWin = WM_CreateWindow(100, 100, 40, 20, WM_CF_SHOW, 0, 0);
  ASSERT_NE(hWin, 0);
  WM_SelectWindow(hWin);
  GUI_DispStringAt("A\rB", 1, 0);
  EXPECT_EQ(GUI_Context.DispPosX, 9) << "visible";
  WM_HideWindow(hWin);
  GUI_DispStringAt("A\rB", 1, 0);
  EXPECT_EQ(GUI_Context.DispPosX, 9) << "hidden";
  WM_SelectWindow(WM_GetDesktopWindow());
  WM_DeleteWindow(hWin);
}

TEST_F(Render, DispCEOLClearsTheRestOfTheLine) {
  GUI_Context.pAFont = &FontMono;
  // Fills the rows with the foreground colour first, so that cleared pixels stand out as
  // background. Column 3 keeps it in the glyph rows, between the 3-column glyph and the clearing
  // that starts at column 4.
  GUI_FillRect(0, 0, 319, 6);
  GUI_DispStringAt("A", 0, 0);
  GUI_DispCEOL();
  // Cleared from the text position to the right edge, one line distance (5 rows) high.
  EXPECT_IMAGE(Read(0, 0, 10, 7), (Image{
                                      "FBFFBBBBBB",
                                      "BFBFBBBBBB",
                                      "FBFFBBBBBB",
                                      "BBBBBBBBBB",
                                      "BBBBBBBBBB",
                                      "BBBBFFFFFF",
                                      "FFFFFFFFFF",
                                  }));
  // The last twenty columns, up to 319, prove that the clearing reaches the right edge.
  EXPECT_EQ(Read(300, 0, 20, 5), Image(5, std::string(20, 'B')));
  EXPECT_EQ(GUI_Context.DispPosX, 4) << "the text position does not move";
}

TEST_F(Render, Metrics) {
  GUI_Context.pAFont = &FontProp;
  // The advances are 3 + 2 + 4 = 9; in the next line the missing 'q' adds nothing, which leaves 7.
  EXPECT_EQ(GUI_GetStringDistX("abx"), 9);
  EXPECT_EQ(GUI_GetStringDistX("aqx"), 7);
  EXPECT_EQ(GUI_GetStringDistX(""), 0);
  EXPECT_EQ(GUI_GetCharDistX('q'), 0);
  EXPECT_EQ(GUI__GetLineDistX("abx", 2), 5);
  GUI_Context.pAFont = &FontPropMag;
  // The advances of 3 and 2 are doubled by the magnification.
  EXPECT_EQ(GUI_GetStringDistX("ab"), 10);
  GUI_Context.pAFont = &FontMonoMag;
  EXPECT_EQ(GUI_GetStringDistX("AZ"), 8) << "monospaced advance is not magnified";
  EXPECT_EQ(GUI_GetFontDistY(), 8);

  // A copy with an odd height shows the rounding of the vertical centre: 13 / 2 gives 6. The
  // bottom alignment of the 8-row font gives 7, the offset of its last row.
  GUI_FONT Font13 = GUI_Font6x8;
  Font13.YSize = 13;
  const struct {
    const GUI_FONT* pFont;
    int Align;
    int Adjust;
  } aAdjust[] = {
      {&GUI_Font6x8, GUI_TA_TOP, 0},     {&GUI_Font6x8, GUI_TA_BOTTOM, 7},
      {&GUI_Font6x8, GUI_TA_VCENTER, 4}, {&GUI_Font6x8, GUI_TA_BASELINE | GUI_TA_RIGHT, 4},
      {&Font13, GUI_TA_VCENTER, 6},
  };
  for (const auto& c : aAdjust) {
    GUI_Context.pAFont = c.pFont;
    GUI_Context.TextAlign = (I16)c.Align;
    EXPECT_EQ(GUI_GetYAdjust(), c.Adjust) << "align " << c.Align;
  }
}

TEST_F(Render, FontQueriesAnswerForTheFontPassed) {
  // A different font is selected on purpose: it contains 'C', so a query that looked at the
  // current font instead of its argument would give the wrong answer for FontMono.
  GUI_Context.pAFont = &GUI_Font6x8;
  const struct {
    const GUI_FONT* pFont;
    U16 c;
    char IsIn;
  } aCase[] = {
      {&FontMono, 'A', 1},  {&FontMono, 'C', 0},    {&FontMono, 0x101, 1},   {&FontMono, 0x103, 0},
      {&FontMono, 0xFF, 0}, {&FontProp, 'b', 1},    {&FontProp, 'c', 0},     {&FontProp, 'x', 1},
      {&FontProp, 'y', 0},  {&GUI_Font6x8, '~', 1}, {&GUI_Font6x8, 0x7F, 0},
  };
  for (const auto& c : aCase) {
    EXPECT_EQ(c.pFont->pfIsInFont(c.pFont, c.c), c.IsIn) << "code " << c.c;
  }
  // Filled with recognisable values: the query must replace the flags outright, not add bits to
  // them, and the other three members are expected to keep what they held.
  GUI_FONTINFO Info = {0xFFFF, 9, 8, 7};
  FontMono.pfGetFontInfo(&FontMono, &Info);
  EXPECT_EQ(Info.Flags, GUI_FONTINFO_FLAG_MONO);
  EXPECT_EQ(Info.Baseline, 9);
  EXPECT_EQ(Info.LHeight, 8);
  EXPECT_EQ(Info.CHeight, 7);
  FontProp.pfGetFontInfo(&FontProp, &Info);
  EXPECT_EQ(Info.Flags, GUI_FONTINFO_FLAG_PROP);
  EXPECT_EQ(Info.Baseline, 9);
}

TEST_F(Render, SingleByteEncodingIsTheContextsAfterStartUp) {
  EXPECT_EQ(GUI_Context.pUC_API, &GUI__API_TableNone);
  const GUI_UC_ENC_APILIST* pApi = &GUI__API_TableNone;
  // The code must come back as 0xE4 even where char is signed and the byte reads as a negative
  // number. The escape ends before the 'x', which is no hexadecimal digit.
  EXPECT_EQ(pApi->pfGetCharCode("\xE4x"), 0xE4) << "bytes above 0x7F are codes of their own";
  EXPECT_EQ(pApi->pfGetCharSize("\xE4x"), 1);
  EXPECT_EQ(pApi->pfCalcSizeOfChar(0x41), 1);
  // The 0x55 is a marker that shows whether the encoder writes past its single byte.
  char ac[2] = {0, 0x55};
  EXPECT_EQ(pApi->pfEncode(ac, 0x41), 1);
  EXPECT_EQ(ac[0], 'A');
  EXPECT_EQ(ac[1], 0x55) << "one byte written";
}

// Glyph of the default font: ASCII from the first table, the upper half of Latin-1 from
// the second one through the translation list.
const U8* Glyph6x8(int c) {
  // Gives the first of the glyph's eight bytes, one per row. The code is not checked, so callers
  // must pass one from either range; the test below asserts the range limits before it relies on
  // them.
  const GUI_FONT_MONO* pMono = GUI_Font6x8.p.pMono;
  if (c <= pMono->LastChar) {
    return pMono->pData + (c - pMono->FirstChar) * 8;
  }
  // The translation list turns the code into a glyph number: 0xE4 takes entry 0xE4 - 0xA0 = 68,
  // whose c0 times 8 is the offset of the glyph.
  return pMono->pTransData + pMono->pTrans->pList[c - pMono->pTrans->FirstChar].c0 * 8;
}

// The whole font at 1:1, in every text mode, for people to look at.
void DrawChart6x8() {
  GUI_SetBkColor(GUI_BLACK);
  GUI_Clear();
  GUI_SetColor(GUI_WHITE);
  GUI_SetBkColor(GUI_DARKBLUE);
  // Room for 32 characters and a terminator, which the initialiser sets and the loop below does
  // not overwrite.
  char acLine[33] = {0};
  int y = 2;
  for (int c0 = 0x20; c0 <= 0xE0; c0 += 32) {
    // The font has no glyphs from 0x80 to 0x9F, so this block of 32 would be an empty line.
    if (c0 == 0x80) {
      continue;
    }
    for (int i = 0; i < 32; ++i) {
      // 0x7F is not in the font either; a space keeps the characters of the line in their columns.
      acLine[i] = (char)(c0 + i == 0x7F ? ' ' : c0 + i);
    }
    GUI_DispStringAt(acLine, 2, y);
    y += 10;
  }
  const int aMode[] = {GUI_TM_NORMAL, GUI_TM_REV, GUI_TM_TRANS, GUI_TM_XOR};
  for (int Mode : aMode) {
    GUI_Context.TextMode = (I16)Mode;
    // The literal is split after the degree sign because a 'C' directly behind it would be read as
    // a third hexadecimal digit of the escape.
    GUI_DispStringAt("Temperature 21.5\xB0"
                     "C, \xDF\xE4\xF6\xFC \xB5s 0123456789",
                     2, y);
    y += 10;
  }
  GUI_Context.TextMode = GUI_TM_NORMAL;
  GUI_DispStringAt("Supply ", 2, y);
  // Continues at the text position the string before it left, as does the unit that follows.
  GUI_DispFloatFix(3.3f, 4, 2);
  GUI_DispString(" V");
}

TEST_F(Render, DefaultFontDrawsItsGlyphsOneToOne) {
  const GUI_FONT_MONO* pMono = GUI_Font6x8.p.pMono;
  ASSERT_EQ(pMono->FirstChar, 0x20);
  ASSERT_EQ(pMono->LastChar, 0x7E);
  ASSERT_TRUE(pMono->pTrans);
  ASSERT_EQ(pMono->pTrans->FirstChar, 0xA0);
  ASSERT_EQ(pMono->pTrans->LastChar, 0xFF);
  EXPECT_EQ(GUI_GetStringDistX("Hello"), 30);
  // Every printable character but the spaces has a glyph of its own, with the rightmost
  // column free so that neighbours never touch.
  std::set<std::string> Seen;
  for (int c = 0x21; c <= 0xFF; ++c) {
    // Covers 0x7F to 0xA0. Of these just 0xA0, the no-break space, is in the font, and being blank
    // it is left out of the glyph checks.
    if (c > 0x7E && c <= 0xA0) {
      EXPECT_EQ(GUI_Font6x8.pfIsInFont(&GUI_Font6x8, (U16)c), c == 0xA0) << c;
      continue;
    }
    const U8* pGlyph = Glyph6x8(c);
    // Built from a pointer range, so that zero rows are kept as bytes instead of ending the
    // string.
    std::string Bits(pGlyph, pGlyph + 8);
    EXPECT_NE(Bits, std::string(8, '\0')) << "glyph of " << c << " is empty";
    // 5 x 8 pixels leave the circumflex of 0xC2 and the ring of 0xC5 alike.
    if (c != 0xC5) {
      EXPECT_TRUE(Seen.insert(Bits).second) << "glyph of " << c << " is not unique";
    }
    for (U8 Row : Bits) {
      // The top five bits are the glyph's columns, so a set bit among the lowest three would reach
      // the free sixth column or beyond.
      EXPECT_EQ(Row & 0x07, 0) << "glyph of " << c << " leaves its 5 columns";
    }
  }
  // Drawn, each pixel is its bit.
  const char* s = "Kv9@\xE4\xB0\xDF";
  GUI_DispStringAt(s, 10, 10);
  for (int i = 0; s[i]; ++i) {
    // The cast keeps bytes above 0x7F positive; where char is signed they would otherwise give a
    // negative code and an address before the table.
    const U8* pGlyph = Glyph6x8((U8)s[i]);
    Image Expected;
    for (int y = 0; y < 8; ++y) {
      std::string Row;
      for (int x = 0; x < 6; ++x) {
        // The leftmost pixel is the highest bit, and the shift moves one column to the right each
        // time; the sixth column comes out as background.
        Row += (pGlyph[y] & (0x80 >> x)) ? 'F' : 'B';
      }
      Expected.push_back(Row);
    }
    EXPECT_IMAGE(Read(10 + 6 * i, 10, 6, 8), Expected) << "character " << i;
  }
  // Comes after the pixel checks because the chart clears the screen and replaces what they read.
  DrawChart6x8();
  HARNESS_WritePng("text_font6x8");
}

} // namespace
