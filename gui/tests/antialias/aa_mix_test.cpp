// The pixel mixers: the colour at a coverage, the transparent and the opaque pixel, and
// the row functions of the engine, which must give what the transparent pixel gives.

#include "HARNESS.h"

#include <gtest/gtest.h>

#include "GUI_Private.h"

namespace {

int NumGetPixelColor;

} // namespace

extern "C" {
LCD_COLOR __real_LCD_GetPixelColor(int x, int y);
LCD_COLOR __wrap_LCD_GetPixelColor(int x, int y) {
  NumGetPixelColor++;
  return __real_LCD_GetPixelColor(x, y);
}
}

namespace {

class Mix : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(HARNESS_Init(), 0); }
  void SetUp() override {
    GUI_SetDrawMode(GUI_DM_NORMAL);
    GUI_SetBkColor(GUI_DARKGREEN);
    GUI_Clear();
    NumGetPixelColor = 0;
  }
  void TearDown() override { EXPECT_TRUE(HARNESS_GuardsIntact()); }
  static LCD_COLOR Shown(LCD_COLOR c) { return LCD_Index2Color((int)LCD_Color2Index(c)); }
};

// The engine hands its rows on as the differences of subpixel counts from pixel to pixel,
// the last one closing the row back to 0. With the count of each pixel its own intensity,
// a row of intensities is the running sum.
struct CountRow {
  static constexpr int kMax = 40;
  U8 aCov2Intens[16];
  I16 aDelta[kMax];
  CountRow(const U8* pIntens, int NumPixels) : aDelta{} {
    for (int i = 0; i < 16; i++) {
      aCov2Intens[i] = (U8)i;
    }
    for (int i = 0; i <= NumPixels; i++) {
      aDelta[i] = (I16)((i < NumPixels ? pIntens[i] : 0) - (i ? pIntens[i - 1] : 0));
    }
  }
  bool AllCleared() const {
    for (I16 d : aDelta) {
      if (d) {
        return false;
      }
    }
    return true;
  }
};

TEST_F(Mix, ColoursChannelByChannel) {
  struct Case {
    LCD_COLOR Color, BkColor;
    int Intens;
    LCD_COLOR Expected;
  } const aCase[] = {
      {0xFFFFFF, 0x000000, 1, 0x111111},  {0xFFFFFF, 0x000000, 8, 0x888888},
      {0xFFFFFF, 0x000000, 15, 0xFFFFFF}, {0xFFFFFF, 0x000000, 0, 0x000000},
      {0x0000FF, 0xFF0000, 5, 0xAA0055},  {0x123456, 0xABCDEF, 15, 0x123456},
      {0x123456, 0xABCDEF, 0, 0xABCDEF},  {0x010203, 0x000000, 7, 0x000001}, // truncated
      {0x00FF00, 0x0000FF, 3, 0x0033CC},
  };
  for (const Case& c : aCase) {
    EXPECT_EQ(LCD_AA_MixColors(c.Color, c.BkColor, (U8)c.Intens), c.Expected)
        << std::hex << c.Color << " over " << c.BkColor << " at " << std::dec << c.Intens;
  }
}

TEST_F(Mix, TransparentPixel) {
  GUI_SetColor(GUI_WHITE);
  LCD_SetPixelAA(10, 10, 0);
  EXPECT_EQ(NumGetPixelColor, 0) << "zero coverage reads nothing";
  EXPECT_EQ(HARNESS_GetPixel(10, 10), Shown(GUI_DARKGREEN));
  LCD_SetPixelAA(11, 10, 200);
  EXPECT_EQ(HARNESS_GetIndex(11, 10), LCD_GetColorIndex());
  EXPECT_EQ(NumGetPixelColor, 0) << "full coverage reads nothing";
  LCD_SetPixelAA(12, 10, 6);
  EXPECT_EQ(NumGetPixelColor, 1);
  EXPECT_EQ(HARNESS_GetPixel(12, 10), Shown(LCD_AA_MixColors(GUI_WHITE, Shown(GUI_DARKGREEN), 6)));
}

TEST_F(Mix, OpaquePixel) {
  GUI_SetColor(GUI_BLACK);
  GUI_SetBkColor(GUI_WHITE);
  LCD_SetPixelAA_NoTrans(20, 20, 0);
  EXPECT_EQ(HARNESS_GetIndex(20, 20), LCD_GetBkColorIndex());
  LCD_SetPixelAA_NoTrans(21, 20, 7);
  EXPECT_EQ(HARNESS_GetIndex(21, 20), LCD_Color2Index(0x888888));
  LCD_SetPixelAA_NoTrans(22, 20, 15);
  EXPECT_EQ(HARNESS_GetIndex(22, 20), LCD_GetColorIndex());
  EXPECT_EQ(NumGetPixelColor, 0) << "the display is not read";
}

// Exactly on the last column and row of the clipping rectangle is inside, one past is not.
TEST_F(Mix, ClippedAtTheEdges) {
  GUI_SetColor(GUI_WHITE);
  GUI_RECT Saved = GUI_Context.ClipRect;
  GUI_Context.ClipRect = {30, 30, 40, 40};
  struct Case {
    int x, y;
    bool Drawn;
  } const aCase[] = {{40, 35, true}, {41, 35, false}, {35, 40, true}, {35, 41, false},
                     {30, 30, true}, {29, 30, false}, {30, 29, false}};
  for (const Case& c : aCase) {
    for (int NoTrans = 0; NoTrans < 2; NoTrans++) {
      GUI_Context.ClipRect = Saved;
      GUI_Clear();
      GUI_Context.ClipRect = {30, 30, 40, 40};
      NoTrans ? LCD_SetPixelAA_NoTrans(c.x, c.y, 9) : LCD_SetPixelAA(c.x, c.y, 9);
      EXPECT_EQ(HARNESS_GetPixel(c.x, c.y) != Shown(GUI_DARKGREEN), c.Drawn)
          << c.x << "," << c.y << (NoTrans ? " opaque" : " transparent");
    }
  }
  GUI_Context.ClipRect = Saved;
}

// The row function keeps mixes between calls; whatever the background, the foreground or
// the device, it must write what the transparent pixel writes.
TEST_F(Mix, RowMatchesPixels) {
  const LCD_COLOR aBk[] = {GUI_WHITE, GUI_DARKGREEN, GUI_BLUE, 0x7F7F7F};
  const LCD_COLOR aFg[] = {GUI_BLACK, GUI_RED, GUI_BLACK};
  U8 aIntens[16];
  for (int i = 0; i < 16; i++) {
    aIntens[i] = (U8)i;
  }
  for (LCD_COLOR Fg : aFg) {
    for (int b = 0; b < 4; b++) {
      GUI_SetColor(aBk[b]);
      GUI_FillRect(0, 2 * b, 15, 2 * b + 1);
      GUI_SetColor(Fg);
      LCD_SetPixelsAA(0, 2 * b, aIntens, 16);
      for (int x = 0; x < 16; x++) {
        LCD_SetPixelAA(x, 2 * b + 1, (U8)x);
        EXPECT_EQ(HARNESS_GetIndex(x, 2 * b), HARNESS_GetIndex(x, 2 * b + 1))
            << "intensity " << x << " of " << std::hex << Fg << " over " << aBk[b];
      }
    }
  }
  // Reverse mode mixes the background colour, XOR inverts what is covered at least half.
  GUI_SetBkColor(GUI_YELLOW);
  GUI_SetColor(GUI_BLACK);
  GUI_FillRect(0, 20, 15, 21);
  GUI_SetDrawMode(GUI_DM_REV);
  LCD_SetPixelsAA(0, 20, aIntens, 16);
  GUI_SetDrawMode(GUI_DM_XOR);
  LCD_SetPixelsAA(0, 21, aIntens, 16);
  GUI_SetDrawMode(GUI_DM_NORMAL);
  for (int x = 0; x < 16; x++) {
    EXPECT_EQ(HARNESS_GetPixel(x, 20), Shown(LCD_AA_MixColors(GUI_YELLOW, GUI_BLACK, (U8)x)));
    EXPECT_EQ(HARNESS_GetPixel(x, 21), x >= 8 ? GUI_WHITE : GUI_BLACK) << x;
  }
}

// The engine's row functions must give what the plain row function gives for the same
// pixels: in every draw mode, wherever the clipping rectangle cuts the row, and whether the
// mixes at hand are those of the row's colour or of another one. The rows lie inside the
// whole display, the rectangle the engine would have started with: where the clipping
// rectangle is that, they need no clipping; where it has changed since, they must still
// be clipped. Row 11 gets the engine's function, row 12 the plain one.
TEST_F(Mix, EngineRowsMatchThePlainRow) {
  const U8 aIntens[] = {3, 9, 14, 1, 15, 7}; // with a full run: three left, three right
  struct Case {
    int DrawMode;
    GUI_RECT Clip;
    LCD_COLOR Before; /* the colour whose mixes are at hand */
  } const aCase[] = {
      {GUI_DM_NORMAL, {0, 0, 319, 239}, GUI_RED},  {GUI_DM_NORMAL, {0, 0, 319, 239}, GUI_GREEN},
      {GUI_DM_REV, {0, 0, 319, 239}, GUI_RED},     {GUI_DM_XOR, {0, 0, 319, 239}, GUI_RED},
      {GUI_DM_NORMAL, {12, 0, 319, 239}, GUI_RED}, {GUI_DM_NORMAL, {0, 0, 22, 239}, GUI_RED},
      {GUI_DM_NORMAL, {0, 0, 319, 10}, GUI_RED},   {GUI_DM_XOR, {13, 0, 26, 239}, GUI_RED},
  };
  const GUI_RECT Saved = GUI_Context.ClipRect;
  for (int FullRun = 0; FullRun < 2; FullRun++) {
    for (const Case& c : aCase) {
      GUI_Context.ClipRect = Saved;
      GUI_SetBkColor(GUI_DARKGREEN);
      GUI_Clear();
      GUI_SetColor(GUI_BLUE);
      GUI_FillRect(10, 11, 29, 12);
      GUI_SetColor(c.Before);
      LCD_SetPixelsAA(0, 0, aIntens, 6);
      GUI_SetColor(GUI_RED);
      GUI_SetDrawMode(c.DrawMode);
      GUI_Context.ClipRect = c.Clip;
      CountRow Left(aIntens, 3), Right(aIntens + 3, 3), Whole(aIntens, 6);
      if (FullRun) {
        for (int i = 4; i < 11; i++) {
          Left.aDelta[i] = 99; // the middle after the left end's closing difference: not read
        }
        for (int i = 0; i <= 3; i++) {
          Left.aDelta[11 + i] = Right.aDelta[i];
        }
        LCD_SetCountsAA(10, 11, Left.aDelta, Left.aCov2Intens, &Saved, 3, 8, 3);
        for (int i = 4; i < 11; i++) {
          EXPECT_EQ(Left.aDelta[i], 99) << i;
          Left.aDelta[i] = 0;
        }
        LCD_SetPixelsAA(10, 12, aIntens, 3);
        LCD_DrawHLine(13, 12, 20);
        LCD_SetPixelsAA(21, 12, aIntens + 3, 3);
      } else {
        LCD_MixCountsAA(10, 11, Whole.aDelta, 6, Whole.aCov2Intens, &Saved);
        LCD_SetPixelsAA(10, 12, aIntens, 6);
      }
      EXPECT_TRUE(FullRun ? Left.AllCleared() : Whole.AllCleared()) << "mode " << c.DrawMode;
      GUI_Context.ClipRect = Saved;
      GUI_SetDrawMode(GUI_DM_NORMAL);
      for (int x = 8; x < 32; x++) {
        EXPECT_EQ(HARNESS_GetIndex(x, 11), HARNESS_GetIndex(x, 12))
            << "x " << x << (FullRun ? " with" : " without") << " full run, mode " << c.DrawMode
            << ", clip " << c.Clip.x0 << ".." << c.Clip.x1 << " to row " << c.Clip.y1
            << (c.Before == GUI_RED ? "" : ", mixes of another colour");
      }
    }
  }
}

// The engine's row takes the mixes at hand pixel by pixel, over whatever background each
// pixel has, and learns the ones it lacks from the pixel where it stops. Whether all, some
// or none of them are at hand, it must write what the transparent pixel writes; a pixel of
// no coverage over a background never met stays as it is. Row 11 gets the engine's row,
// row 12 the transparent pixel.
TEST_F(Mix, EngineRowOverChangingBackgrounds) {
  const LCD_COLOR aBk[] = {GUI_WHITE,   GUI_BLUE,  GUI_WHITE, GUI_BLUE, GUI_WHITE,
                           GUI_MAGENTA, GUI_WHITE, GUI_BLUE,  0x7F7F7F, 0x7F7F7F};
  constexpr int kNum = sizeof(aBk) / sizeof(aBk[0]);
  struct Case {
    const char* pWhat;
    U8 aIntens[kNum];
  } const aCase[] = {
      {"none at hand", {3, 3, 9, 9, 0, 0, 15, 15, 7, 3}},
      {"all at hand", {3, 3, 9, 9, 0, 0, 15, 15, 7, 3}},
      {"some at hand", {3, 3, 9, 5, 0, 4, 15, 0, 7, 12}},
  };
  GUI_SetColor(GUI_RED);
  LCD_SetPixelsAA(0, 0, aCase[0].aIntens, 1); // the first row of the colour makes its mixes
  for (const Case& c : aCase) {
    for (int i = 0; i < kNum; i++) {
      GUI_SetColor(aBk[i]);
      GUI_FillRect(10 + i, 11, 10 + i, 12);
    }
    GUI_SetColor(GUI_RED);
    CountRow Row(c.aIntens, kNum);
    LCD_MixCountsAA(10, 11, Row.aDelta, kNum, Row.aCov2Intens, &GUI_Context.ClipRect);
    EXPECT_TRUE(Row.AllCleared()) << c.pWhat;
    for (int i = 0; i < kNum; i++) {
      LCD_SetPixelAA(10 + i, 12, c.aIntens[i]);
    }
    for (int x = 8; x < 12 + kNum; x++) {
      EXPECT_EQ(HARNESS_GetIndex(x, 11), HARNESS_GetIndex(x, 12)) << "x " << x << ", " << c.pWhat;
    }
  }
}

} // namespace
