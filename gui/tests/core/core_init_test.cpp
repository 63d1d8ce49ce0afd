// Start-up: the context after GUI_Init, a display that fails to start, clearing, and the
// colour and pen setters.

#include <thread>

#include <gtest/gtest.h>

#include "Driver/LCD_FrameBuffer.h"
#include "GUI_Private.h"
#include "HARNESS.h"
#include "WM.h"

namespace {

TEST(CoreInit, ContextAfterInit) {
  // A context full of garbage shows which fields start-up really sets.
  memset(&GUI_Context, 0x5A, sizeof(GUI_Context));
  GUI_DecChar = 0;
  ASSERT_EQ(HARNESS_Init(), 0);

  EXPECT_EQ(GUI_DecChar, '.');
  EXPECT_EQ(GUI_Context.Color, GUI_WHITE);
  EXPECT_EQ(GUI_Context.BkColor, GUI_BLACK);
  EXPECT_EQ(GUI_Context.LCD.aColorIndex16[1], 0xFFFF);
  EXPECT_EQ(GUI_Context.LCD.aColorIndex16[0], 0x0000);
  EXPECT_EQ(GUI_Context.pAFont, &GUI_Font6x8);
  EXPECT_EQ(GUI_Context.pUC_API, &GUI__API_TableNone);
  EXPECT_EQ(GUI_Context.DispPosX, 0);
  EXPECT_EQ(GUI_Context.DispPosY, 0);
  EXPECT_EQ(GUI_Context.AA_Factor, 3);
  EXPECT_EQ(GUI_Context.AA_HiResEnable, 0);
  EXPECT_EQ(GUI_Context.PenSize, 1);
  EXPECT_EQ(GUI_Context.PenShape, GUI_PS_ROUND);
  EXPECT_EQ(GUI_Context.LineStyle, GUI_LS_SOLID);
  EXPECT_EQ(GUI_Context.DrawMode, LCD_DRAWMODE_NORMAL);
  EXPECT_EQ(GUI_Context.TextMode, GUI_TM_NORMAL);
  EXPECT_EQ(GUI_Context.TextAlign, GUI_TA_LEFT | GUI_TA_TOP);
  EXPECT_EQ(GUI_Context.TextStyle, 0);
  EXPECT_EQ(GUI_Context.SelLayer, 0);
  EXPECT_EQ(GUI_Context.LBorder, 0);
  EXPECT_EQ(GUI_Context.xOff, 0);
  EXPECT_EQ(GUI_Context.yOff, 0);
  EXPECT_EQ(GUI_Context.WM__pUserClipRect, nullptr);
  EXPECT_EQ(GUI_Context.ClipRect.x0, 0);
  EXPECT_EQ(GUI_Context.ClipRect.y0, 0);
  EXPECT_EQ(GUI_Context.ClipRect.x1, 319);
  EXPECT_EQ(GUI_Context.ClipRect.y1, 239);
  EXPECT_EQ(GUI_Context.pClipRect_HL, &GUI_Context.ClipRect);
  EXPECT_EQ(GUI_Context.pDeviceAPI, LCD_aAPI[0]);
  EXPECT_EQ(LCD_aAPI[0], &LCD_L0_APIList);
  EXPECT_EQ(GUI_Context.hDevData, 0);
  ASSERT_NE(GUI_Context.pLCD_HL, nullptr);
  EXPECT_EQ(GUI_Context.pLCD_HL->pfDrawHLine, LCD_DrawHLine);
  EXPECT_EQ(GUI_Context.pLCD_HL->pfDrawPixel, LCD_DrawPixel);
  EXPECT_NE(GUI_Context.hAWin, 0);
  EXPECT_EQ(GUI_Context.hAWin, WM_GetDesktopWindow());
  // The started display shows the background colour everywhere.
  EXPECT_EQ(HARNESS_CountColor(HARNESS_Screen(), GUI_BLACK), 320 * 240);
  EXPECT_TRUE(HARNESS_GuardsIntact());
}

// The display's code comes back unchanged, and the window manager and the task slots are
// set up all the same: a second task starts from the fresh context, not from zeros.
TEST(CoreInit, DisplayErrorIsPassedOnAndStartUpGoesOn) {
  LCD_FB_SetInitResult(LCD_ERR_CONTROLLER_NOT_FOUND);
  EXPECT_EQ(GUI_Init(), LCD_ERR_CONTROLLER_NOT_FOUND);
  LCD_FB_SetInitResult(0);

  EXPECT_NE(WM_GetDesktopWindow(), 0);
  EXPECT_EQ(GUI_Context.hAWin, WM_GetDesktopWindow());
  GUI_SetColor(GUI_RED);
  GUI_COLOR OtherTaskColor = 0;
  GUI_HWIN OtherTaskWindow = 0;
  std::thread Other([&] {
    OtherTaskColor = GUI_GetColor();
    GUI_Lock();
    OtherTaskWindow = GUI_Context.hAWin;
    GUI_Unlock();
  });
  Other.join();
  EXPECT_EQ(OtherTaskColor, GUI_WHITE);
  EXPECT_EQ(OtherTaskWindow, WM_GetDesktopWindow());
  EXPECT_EQ(GUI_GetColor(), GUI_RED);
}

TEST(CoreInit, ClearFillsEverythingAndHomesTheTextPosition) {
  ASSERT_EQ(HARNESS_Init(), 0);
  GUI_GotoXY(17, 33);
  GUI_SetBkColor(GUI_BLUE);
  GUI_SetDrawMode(GUI_DRAWMODE_XOR);
  GUI_Clear();
  EXPECT_EQ(GUI_Context.DispPosX, 0);
  EXPECT_EQ(GUI_Context.DispPosY, 0);
  EXPECT_EQ(HARNESS_CountColor(HARNESS_Screen(), GUI_BLUE), 320 * 240);
  EXPECT_EQ(GUI_Context.DrawMode, GUI_DRAWMODE_XOR);
  EXPECT_TRUE(HARNESS_GuardsIntact());
}

// Inside a window the origin is added, and a window lying above takes its part away; the
// draw mode comes back as it was, whichever it was.
TEST(CoreInit, ClearRectInsideACoveredWindow) {
  for (GUI_DRAWMODE Mode : {GUI_DRAWMODE_NORMAL, GUI_DRAWMODE_XOR, GUI_DRAWMODE_TRANS}) {
    ASSERT_EQ(HARNESS_Init(), 0);
    WM_HWIN hBelow = WM_CreateWindow(40, 30, 100, 80, WM_CF_SHOW, nullptr, 0);
    WM_HWIN hAbove = WM_CreateWindow(90, 60, 100, 80, WM_CF_SHOW, nullptr, 0);
    ASSERT_NE(hBelow, 0);
    ASSERT_NE(hAbove, 0);
    WM_SelectWindow(hBelow);
    GUI_SetBkColor(GUI_GREEN);
    GUI_SetDrawMode(Mode);
    GUI_ClearRect(0, 0, 99, 79);
    EXPECT_EQ(GUI_Context.DrawMode, Mode);
    GUI_RECT Inside = {40, 30, 89, 109};
    GUI_RECT Covered = {90, 60, 139, 109};
    GUI_RECT Whole = HARNESS_Screen();
    EXPECT_EQ(HARNESS_CountColor(Inside, GUI_GREEN), 50 * 80);
    EXPECT_EQ(HARNESS_CountColor(Covered, GUI_GREEN), 0);
    EXPECT_EQ(HARNESS_CountColor(Whole, GUI_GREEN), 100 * 80 - 50 * 50);
  }
}

TEST(CoreInit, ColourAndPenSetters) {
  ASSERT_EQ(HARNESS_Init(), 0);
  GUI_SetColor(GUI_RED);
  GUI_SetBkColor(GUI_BLUE);
  EXPECT_EQ(GUI_GetColor(), GUI_RED);
  EXPECT_EQ(GUI_GetBkColor(), GUI_BLUE);
  // The display stores red and blue exchanged.
  EXPECT_EQ(LCD_GetColorIndex(), 0xF800u);
  EXPECT_EQ(LCD_GetBkColorIndex(), 0x001Fu);

  // A colour set by index reads back as what the display shows for it.
  GUI_SetColorIndex(0x07E0);
  EXPECT_EQ(LCD_GetColorIndex(), 0x07E0u);
  EXPECT_EQ(GUI_GetColor(), GUI_GREEN);
  GUI_SetColor(GUI_RED); // the same colour as before the index: still converted
  EXPECT_EQ(LCD_GetColorIndex(), 0xF800u);

  EXPECT_EQ(GUI_SetPenSize(5), 1);
  EXPECT_EQ(GUI_GetPenSize(), 5);
  EXPECT_EQ(GUI_SetPenShape(GUI_PS_SQUARE), GUI_PS_ROUND);
  EXPECT_EQ(GUI_GetPenShape(), GUI_PS_SQUARE);
  EXPECT_EQ(GUI_SetDrawMode(GUI_DM_XOR), GUI_DM_NORMAL);
  EXPECT_EQ(GUI_SetDrawMode(GUI_DM_NORMAL), GUI_DM_XOR);
  EXPECT_EQ(GUI_SetTextMode(GUI_TM_TRANS), GUI_TM_NORMAL);
  EXPECT_EQ(GUI_Context.TextMode, GUI_TM_TRANS);
}

TEST(CoreInit, ColourDistance) {
  EXPECT_EQ(GUI_CalcColorDist(0x123456, 0x123456), 0u);
  EXPECT_EQ(GUI_CalcColorDist(GUI_RED, GUI_BLACK), GUI_CalcColorDist(GUI_BLACK, GUI_RED));
  EXPECT_LT(GUI_CalcColorDist(0x101010, 0x121212), GUI_CalcColorDist(0x101010, 0x202020));
  EXPECT_LT(GUI_CalcColorDist(GUI_WHITE, GUI_BLACK), 0x00FFFFFFu);
  // Every channel counts, each at its own place.
  EXPECT_EQ(GUI_CalcColorDist(0x000001, 0), 1u);
  EXPECT_EQ(GUI_CalcColorDist(0x000100, 0), 1u);
  EXPECT_EQ(GUI_CalcColorDist(0x010000, 0), 1u);
}

} // namespace
