// The antialiased font renderers with small fonts written out here, in opaque,
// transparent and XOR text modes: one glyph each of the 2 x 2-subpixel, 2-bpp and 4-bpp
// kinds, drawn over a known colour and compared pixel by pixel with the intensities that
// their data give.

#include "HARNESS.h"

#include <gtest/gtest.h>

#include "GUI_Private.h"

namespace {

int NumPalettes;

} // namespace

extern "C" {
LCD_PIXELINDEX* __real_LCD_GetpPalConvTableUncached(const LCD_LOGPALETTE* pLogPal);
LCD_PIXELINDEX* __wrap_LCD_GetpPalConvTableUncached(const LCD_LOGPALETTE* pLogPal) {
  NumPalettes++;
  return __real_LCD_GetpPalConvTableUncached(pLogPal);
}
}

namespace {

const GUI_COLOR kFg = GUI_BLACK;
const GUI_COLOR kBk = GUI_WHITE;
const GUI_COLOR kUntouched = GUI_BLUE;
constexpr int kX = 10, kY = 20;

/*
 * 2 x 2 subpixels, 7 wide (4 pixels), 2 rows (4 subpixel rows):
 *   row 0: pixel 0 all four set, pixel 1 one, pixel 2 two, pixel 3 none
 *   row 1: pixel 0 three, the rest none
 */
const U8 acHiRes[] = {0xE8, 0xC4, 0xC0, 0x80};
const GUI_CHARINFO aHiResInfo[] = {{7, 9, 1, acHiRes}};
const GUI_FONT_PROP HiResProp = {'a', 'a', aHiResInfo, 0};
const GUI_FONT FontHiRes = {GUI_FONTTYPE_PROPAA, 2, 2, 1, 1, {&HiResProp}, 2, 1, 2};

/*
 * 2 bpp, 6 wide, 2 rows; the last two pixels of each second byte lie outside the glyph
 * and must not be drawn:  row 0: 0 1 2 3 3 1 | 3 3   row 1: 0 0 0 0 0 0 | 3 3
 */
const U8 acAA2[] = {0x1B, 0xDF, 0x00, 0x0F};
const GUI_CHARINFO aAA2Info[] = {{6, 7, 2, acAA2}};
const GUI_FONT_PROP AA2Prop = {'b', 'b', aAA2Info, 0};
const GUI_FONT FontAA2 = {GUI_FONTTYPE_PROP_AA2, 2, 2, 1, 1, {&AA2Prop}, 2, 1, 2};
const int aAA2Value[2][6] = {{0, 1, 2, 3, 3, 1}, {0, 0, 0, 0, 0, 0}};

/*
 * 4 bpp, 5 wide, 1 row: the fifth pixel is the high nibble of the third byte.
 *   0 15 5 10 12 | 3
 */
const U8 acAA4[] = {0x0F, 0x5A, 0xC3};
const GUI_CHARINFO aAA4Info[] = {{5, 6, 3, acAA4}};
const GUI_FONT_PROP AA4Prop = {'c', 'c', aAA4Info, 0};
const GUI_FONT FontAA4 = {GUI_FONTTYPE_PROP_AA4, 1, 1, 1, 1, {&AA4Prop}, 1, 1, 1};
const int aAA4Value[5] = {0, 15, 5, 10, 12};

class Font : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(HARNESS_Init(), 0); }
  void SetUp() override {
    GUI_Context.TextMode = GUI_TM_NORMAL;
    GUI_SetDrawMode(GUI_DM_NORMAL);
    GUI_SetBkColor(kUntouched);
    GUI_Clear();
    GUI_SetColor(kFg);
    GUI_SetBkColor(kBk);
    NumPalettes = 0;
  }
  void TearDown() override {
    GUI_Context.TextMode = GUI_TM_NORMAL;
    GUI_Context.pAFont = &GUI_Font6x8;
    EXPECT_TRUE(HARNESS_GuardsIntact());
  }
  static void Disp(const GUI_FONT* pFont, int Mode, U16 c) {
    GUI_Context.pAFont = pFont;
    GUI_Context.TextMode = (I16)Mode;
    GUI_Context.DispPosX = kX;
    GUI_Context.DispPosY = kY;
    GL_DispChar(c);
    GUI_Context.TextMode = GUI_TM_NORMAL;
  }
  static LCD_COLOR Shown(LCD_COLOR c) { return LCD_Index2Color((int)LCD_Color2Index(c)); }
  // Intensity i over the background colour, or over the untouched display.
  static LCD_COLOR Opaque(int i) { return Shown(LCD_AA_MixColors(kFg, Shown(kBk), (U8)i)); }
  static LCD_COLOR Trans(int i) {
    return i ? Shown(LCD_AA_MixColors(kFg, Shown(kUntouched), (U8)i)) : Shown(kUntouched);
  }
  static LCD_COLOR Inverted(LCD_COLOR c) {
    return LCD_Index2Color((int)(LCD_Color2Index(c) ^ LCD_L0_GetIndexMask()));
  }
};

TEST_F(Font, HighResolutionGlyph) {
  const LCD_COLOR Untouched = Shown(kUntouched);
  struct Case {
    int Mode;
    LCD_COLOR aRow0[5], aRow1[2];
  } const aCase[] = {
      // four subpixels go to the context's pixel function, the rest to a mixer; an
      // uncovered pixel is left alone in every mode
      {GUI_TM_NORMAL, {kFg, Opaque(4), Opaque(8), Untouched, Untouched}, {Opaque(12), Untouched}},
      {GUI_TM_TRANS, {kFg, Trans(4), Trans(8), Untouched, Untouched}, {Trans(12), Untouched}},
      {GUI_TM_XOR,
       {Inverted(Untouched), Opaque(4), Opaque(8), Untouched, Untouched},
       {Opaque(12), Untouched}},
  };
  for (const Case& c : aCase) {
    SetUp();
    Disp(&FontHiRes, c.Mode, 'a');
    EXPECT_EQ(GUI_Context.DispPosX, kX + 5) << "advance (9 + 1) / 2";
    for (int x = 0; x < 5; x++) {
      EXPECT_EQ(HARNESS_GetPixel(kX + x, kY), c.aRow0[x]) << "mode " << c.Mode << " x " << x;
    }
    for (int x = 0; x < 2; x++) {
      EXPECT_EQ(HARNESS_GetPixel(kX + x, kY + 1), c.aRow1[x]) << "mode " << c.Mode;
    }
  }
}

TEST_F(Font, TwoBitGlyph) {
  const LCD_COLOR aPal[4] = {Shown(kBk), Opaque(5), Opaque(10), Shown(kFg)};
  for (int Mode : {GUI_TM_NORMAL, GUI_TM_TRANS, GUI_TM_XOR}) {
    SetUp();
    Disp(&FontAA2, Mode, 'b');
    EXPECT_EQ(GUI_Context.DispPosX, kX + 7);
    for (int y = 0; y < 2; y++) {
      for (int x = 0; x < 8; x++) {
        LCD_COLOR Expected = Shown(kUntouched);
        if (x < 6) {
          int v = aAA2Value[y][x];
          if (Mode == GUI_TM_NORMAL) {
            Expected = aPal[v]; // the whole glyph box, background included
          } else if (Mode == GUI_TM_TRANS) {
            Expected = Trans(v * 5);
          } else if (v) {
            Expected = Inverted(Expected); // XOR goes the opaque way: set pixels invert
          }
        }
        EXPECT_EQ(HARNESS_GetPixel(kX + x, kY + y), Expected) << Mode << ": " << x << "," << y;
      }
    }
  }
}

// The palette of opaque text is made once per colour pair.
TEST_F(Font, TwoBitPaletteOncePerColourPair) {
  Disp(&FontAA2, GUI_TM_NORMAL, 'b');
  Disp(&FontAA2, GUI_TM_NORMAL, 'b');
  Disp(&FontAA2, GUI_TM_NORMAL, 'b');
  EXPECT_LE(NumPalettes, 1);
  int Before = NumPalettes;
  GUI_SetBkColor(GUI_YELLOW);
  Disp(&FontAA2, GUI_TM_NORMAL, 'b');
  Disp(&FontAA2, GUI_TM_NORMAL, 'b');
  EXPECT_EQ(NumPalettes, Before + 1);
  EXPECT_EQ(HARNESS_GetPixel(kX, kY), Shown(GUI_YELLOW));
  EXPECT_EQ(HARNESS_GetPixel(kX + 1, kY), Shown(LCD_AA_MixColors(kFg, Shown(GUI_YELLOW), 5)));
  GUI_SetColor(GUI_RED);
  Disp(&FontAA2, GUI_TM_NORMAL, 'b');
  EXPECT_EQ(NumPalettes, Before + 2);
  EXPECT_EQ(HARNESS_GetPixel(kX + 3, kY), Shown(GUI_RED));
}

TEST_F(Font, FourBitGlyph) {
  for (int Mode : {GUI_TM_NORMAL, GUI_TM_TRANS, GUI_TM_XOR}) {
    SetUp();
    Disp(&FontAA4, Mode, 'c');
    EXPECT_EQ(GUI_Context.DispPosX, kX + 6);
    for (int x = 0; x < 6; x++) {
      LCD_COLOR Expected = Shown(kUntouched);
      if (x < 5) {
        // opaque text paints the background at 0; every other mode mixes over the display
        Expected = Mode == GUI_TM_NORMAL ? Opaque(aAA4Value[x]) : Trans(aAA4Value[x]);
      }
      EXPECT_EQ(HARNESS_GetPixel(kX + x, kY), Expected) << "mode " << Mode << " x " << x;
    }
  }
}

TEST_F(Font, MetricsAndMissingCodes) {
  struct Case {
    const GUI_FONT* pFont;
    U16 c;
    int Dist;
    U16 Flags;
  } const aCase[] = {{&FontHiRes, 'a', 5, 5}, {&FontAA2, 'b', 7, 9}, {&FontAA4, 'c', 6, 17}};
  for (const Case& c : aCase) {
    SetUp();
    GUI_Context.pAFont = c.pFont;
    EXPECT_EQ(GUI_GetCharDistX(c.c), c.Dist);
    EXPECT_EQ(GUI_GetCharDistX('z'), 0);
    GUI_FONTINFO Info = {0, 7, 7, 7};
    c.pFont->pfGetFontInfo(c.pFont, &Info);
    EXPECT_EQ(Info.Flags, c.Flags);
    EXPECT_EQ(Info.Baseline, 7);
    for (const Case& Other : aCase) {
      // answers for the font passed, not the current one
      EXPECT_EQ(c.pFont->pfIsInFont(Other.pFont, Other.c), 1);
      EXPECT_EQ(c.pFont->pfIsInFont(Other.pFont, c.c), Other.c == c.c);
    }
    Disp(c.pFont, GUI_TM_NORMAL, 'z');
    EXPECT_EQ(GUI_Context.DispPosX, kX);
    EXPECT_EQ(HARNESS_CountColor(HARNESS_Screen(), Shown(kUntouched)), 320 * 240);
  }
}

} // namespace
