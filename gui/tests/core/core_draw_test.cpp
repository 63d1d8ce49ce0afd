// The display layer's pixels, lines and rectangles: the draw modes, clipping at every edge,
// and XOR that undoes itself.

#include <gtest/gtest.h>

#include "Driver/LCD_FrameBuffer.h"
#include "GUI_Private.h"
#include "HARNESS.h"

namespace {

// Background of every case: a pattern in which no two neighbours share an index, so that
// a shifted or missing pixel shows.
unsigned PatternIndex(int x, int y) {
  return (unsigned)(x * 7 + y * 311 + 0x1234) & 0xFFFFu;
}

void FillPattern() {
  for (int y = 0; y < 240; y++) {
    for (int x = 0; x < 320; x++) {
      LCD_L0_SetPixelIndex(x, y, (int)PatternIndex(x, y));
    }
  }
}

class CoreDraw : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(HARNESS_Init(), 0);
    GUI_SetColor(0x00FF00);   // index 0x07E0
    GUI_SetBkColor(0x0000FF); // index 0xF800
    FillPattern();
  }
  void TearDown() override { EXPECT_TRUE(HARNESS_GuardsIntact()); }

  // Compares every pixel of the screen: inside Rect with what the mode makes of the
  // pattern, outside with the pattern itself.
  void ExpectScreen(const GUI_RECT& Rect, GUI_DRAWMODE Mode) {
    int NumWrong = 0;
    for (int y = 0; y < 240; y++) {
      for (int x = 0; x < 320; x++) {
        unsigned Expected = PatternIndex(x, y);
        if (x >= Rect.x0 && x <= Rect.x1 && y >= Rect.y0 && y <= Rect.y1) {
          Expected = (Mode & GUI_DM_XOR)   ? Expected ^ 0xFFFFu
                     : (Mode & GUI_DM_REV) ? 0xF800u
                                           : 0x07E0u;
        }
        if (HARNESS_GetIndex(x, y) != Expected && NumWrong++ < 3) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex
                        << HARNESS_GetIndex(x, y) << ", expected " << Expected;
        }
      }
    }
    EXPECT_EQ(NumWrong, 0);
  }
};

struct Shape {
  const char* pName;
  void (*pfDraw)(const GUI_RECT& r);
  bool OneRow;
};

const Shape aShape[] = {
    {"FillRect", [](const GUI_RECT& r) { LCD_FillRect(r.x0, r.y0, r.x1, r.y1); }, false},
    {"DrawHLine", [](const GUI_RECT& r) { LCD_DrawHLine(r.x0, r.y0, r.x1); }, true},
    {"DrawPixels",
     [](const GUI_RECT& r) {
       for (int y = r.y0; y <= r.y1; y++) {
         for (int x = r.x0; x <= r.x1; x++) {
           LCD_DrawPixel(x, y);
         }
       }
     },
     false},
};

// Rectangles and lines are filled; transparency concerns only the zero pixels of
// bitmaps, so it fills like normal mode.
TEST_F(CoreDraw, EveryDrawMode) {
  const GUI_DRAWMODE aMode[] = {
      GUI_DM_NORMAL,          GUI_DM_XOR, GUI_DM_TRANS, GUI_DM_REV, GUI_DM_REV | GUI_DM_TRANS,
      GUI_DM_XOR | GUI_DM_REV};
  for (const Shape& s : aShape) {
    for (GUI_DRAWMODE Mode : aMode) {
      SCOPED_TRACE(testing::Message() << s.pName << " in mode " << Mode);
      FillPattern();
      GUI_RECT r = {13, 7, 66, s.OneRow ? (I16)7 : (I16)29};
      LCD_DRAWMODE Prev = LCD_SetDrawMode(Mode);
      s.pfDraw(r);
      EXPECT_EQ(LCD_SetDrawMode(Prev), Mode);
      ExpectScreen(r, Mode);
      // Reverse mode lends the background index only for the call.
      EXPECT_EQ(LCD_GetColorIndex(), 0x07E0u);
      EXPECT_EQ(LCD_GetBkColorIndex(), 0xF800u);
    }
  }
}

// Pixels set by index take the index as it is; the draw mode is for the current colours.
TEST_F(CoreDraw, SetPixelIndexWritesTheIndex) {
  LCD_SetDrawMode(GUI_DM_XOR | GUI_DM_REV);
  LCD_SetPixelIndex(5, 6, 0x1357);
  LCD_SetPixelIndex(-1, 6, 0x1357);
  LCD_SetPixelIndex(320, 6, 0x1357);
  LCD_SetDrawMode(GUI_DM_NORMAL);
  EXPECT_EQ(HARNESS_GetIndex(5, 6), 0x1357u);
  EXPECT_EQ(LCD_GetPixelColor(5, 6), LCD_Index2Color(0x1357));
  EXPECT_EQ(HARNESS_GetIndex(0, 6), PatternIndex(0, 6));
  EXPECT_EQ(HARNESS_GetIndex(319, 6), PatternIndex(319, 6));
}

// Shapes that reach past each edge of the screen, and past each edge of a smaller clipping
// rectangle, are cut exactly at it.
TEST_F(CoreDraw, ClippingAtEveryEdge) {
  const GUI_RECT aClip[] = {{0, 0, 319, 239}, {50, 40, 200, 150}};
  for (const GUI_RECT& Clip : aClip) {
    struct {
      GUI_RECT Drawn;
      GUI_RECT Visible;
    } aCase[] = {
        {{(I16)(Clip.x0 - 30), 100, (I16)(Clip.x0 + 9), 120},
         {Clip.x0, 100, (I16)(Clip.x0 + 9), 120}},
        {{(I16)(Clip.x1 - 9), 100, (I16)(Clip.x1 + 500), 120},
         {(I16)(Clip.x1 - 9), 100, Clip.x1, 120}},
        {{60, (I16)(Clip.y0 - 4000), 70, (I16)(Clip.y0 + 4)},
         {60, Clip.y0, 70, (I16)(Clip.y0 + 4)}},
        {{60, (I16)(Clip.y1 - 4), 70, (I16)(Clip.y1 + 1)}, {60, (I16)(Clip.y1 - 4), 70, Clip.y1}},
        {{(I16)(Clip.x0 - 1), 130, (I16)(Clip.x1 + 1), 131}, {Clip.x0, 130, Clip.x1, 131}},
        {{60, (I16)(Clip.y0 - 1), 61, (I16)(Clip.y1 + 1)}, {60, Clip.y0, 61, Clip.y1}},
        {{-4095, -4095, 4095, 4095}, Clip},
        {{(I16)(Clip.x1 + 1), 100, (I16)(Clip.x1 + 50), 120}, {1, 1, 0, 0}},
        {{60, (I16)(Clip.y0 - 9), 70, (I16)(Clip.y0 - 1)}, {1, 1, 0, 0}},
    };
    for (const Shape& s : aShape) {
      for (const auto& c : aCase) {
        SCOPED_TRACE(testing::Message()
                     << s.pName << " from (" << c.Drawn.x0 << ", " << c.Drawn.y0 << ") to ("
                     << c.Drawn.x1 << ", " << c.Drawn.y1 << "), clip x1 " << Clip.x1);
        FillPattern();
        GUI_Context.ClipRect = Clip;
        GUI_RECT Drawn = c.Drawn;
        GUI_RECT Visible = c.Visible;
        if (s.OneRow) { // the row of the case that shows its clipping
          bool Empty = Visible.x1 < Visible.x0;
          Drawn.y1 = Drawn.y0 = Empty ? Drawn.y1 : Visible.y0;
          Visible.y1 = Visible.y0;
        }
        if (s.pfDraw == aShape[2].pfDraw &&
            (Drawn.x1 - Drawn.x0 + 1) * (Drawn.y1 - Drawn.y0 + 1) > 100000) {
          continue; // pixel by pixel over the whole coordinate range takes too long
        }
        s.pfDraw(Drawn);
        ExpectScreen(Visible, GUI_DM_NORMAL);
        EXPECT_TRUE(HARNESS_GuardsIntact());
      }
    }
  }
}

// A viewer of the frame buffer learns of every drawing that reached it, and only of those.
TEST_F(CoreDraw, ChangeCounterCountsWhatReachedTheDisplay) {
  U32 Count = LCD_FB_ChangeCount;
  LCD_FillRect(400, 0, 500, 10); // wholly outside: nothing reaches the device
  LCD_DrawPixel(-1, 0);
  EXPECT_EQ(LCD_FB_ChangeCount, Count);
  LCD_FillRect(0, 0, 1, 1);
  EXPECT_EQ(LCD_FB_ChangeCount, Count + 1);
  LCD_DrawPixel(5, 5);
  LCD_DrawHLine(0, 9, 9);
  static const U8 aByte[] = {0x80};
  LCD_DrawBitmap(0, 20, 1, 1, 1, 1, 1, 1, aByte, nullptr);
  EXPECT_EQ(LCD_FB_ChangeCount, Count + 4);
}

TEST_F(CoreDraw, XorTwiceRestoresTheScreen) {
  static const U8 aGlyph[] = {0xF0, 0x0F, 0xAA, 0x55, 0xFF, 0x81};
  U32 Before = HARNESS_FrameBufferCrc32();
  LCD_SetDrawMode(GUI_DM_XOR);
  for (int Pass = 0; Pass < 2; Pass++) {
    LCD_FillRect(-5, 10, 100, 60);
    LCD_FillRect(3, 3, 3, 200); // one column: spans shorter than a machine word
    LCD_DrawHLine(5, 239, 400);
    LCD_DrawPixel(319, 0);
    LCD_DrawBitmap(30, 100, 12, 3, 1, 1, 1, 2, aGlyph, GUI_Context.LCD.aColorIndex16);
    LCD_DrawBitmap(130, 100, 12, 3, 2, 3, 1, 2, aGlyph, GUI_Context.LCD.aColorIndex16);
    if (Pass == 0) {
      EXPECT_NE(HARNESS_FrameBufferCrc32(), Before);
    }
  }
  EXPECT_EQ(HARNESS_FrameBufferCrc32(), Before);
}

// The public forms take window coordinates and draw only where the window is visible.
TEST_F(CoreDraw, PublicFormsFollowTheActiveWindow) {
  WM_HWIN hWin = WM_CreateWindow(100, 50, 40, 30, WM_CF_SHOW, nullptr, 0);
  ASSERT_NE(hWin, 0);
  WM_SelectWindow(hWin);
  GUI_SetColor(0x00FF00);
  GUI_FillRect(-10, -10, 9, 4);
  ExpectScreen({100, 50, 109, 54}, GUI_DM_NORMAL);
  FillPattern();
  GUI_DrawHLine(29, 30, 60);
  ExpectScreen({130, 79, 139, 79}, GUI_DM_NORMAL);
  FillPattern();
  GUI_DrawPixel(39, 0);
  GUI_DrawPixel(40, 0);
  ExpectScreen({139, 50, 139, 50}, GUI_DM_NORMAL);
}

} // namespace
