// The picture of CoreScene.h: clearing, rectangles, lines and pixels in every draw mode,
// and bitmaps of each depth, plain and magnified, partly outside the screen.

#include "CoreScene.h"

#include "GUI_Private.h"

namespace {

// Paints a fixed picture from back to front, first through the public functions and then with
// direct bitmap calls under the lock. The order is part of the result: later shapes cover earlier
// ones, and the XOR band depends on what lies beneath it. The arrays hold the bitmap data, and
// aColors serves both the rectangles and the palette.
const U8 aBits1[] = {0x3C, 0x00, 0x42, 0x00, 0xA5, 0x80, 0x81, 0x80,
                     0xA5, 0x80, 0x99, 0x80, 0x42, 0x00, 0x3C, 0x00};
const U8 aBits2[] = {0x1B, 0xE4, 0x6C, 0x93, 0xB1, 0x4E, 0xC6, 0x39};
const U8 aBits4[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                     0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
const U8 aBits8[] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0};
const U16 aBits16[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x7BEF,
                       0x001F, 0xF800, 0x07E0, 0x8410, 0xFFE0, 0x07FF};
const LCD_COLOR aColors[16] = {GUI_BLACK,     GUI_WHITE,       GUI_RED,        GUI_GREEN,
                               GUI_BLUE,      GUI_CYAN,        GUI_MAGENTA,    GUI_YELLOW,
                               GUI_LIGHTBLUE, GUI_LIGHTGREEN,  GUI_LIGHTRED,   GUI_DARKCYAN,
                               GUI_DARKGRAY,  GUI_DARKMAGENTA, GUI_DARKYELLOW, GUI_BROWN};

} // namespace

void CoreScene_Draw(void) {
  const LCD_LOGPALETTE Pal = {16, 0, aColors};
  GUI_SetBkColor(GUI_DARKBLUE);
  GUI_Clear();
  // Each rectangle is 51 pixels wide but starts 30 after the last, so neighbours overlap by 21
  // columns.
  for (int i = 0; i < 8; i++) {
    GUI_SetColor(aColors[i + 2]);
    GUI_FillRect(10 + i * 30, 10 + i * 5, 60 + i * 30, 80 + i * 3);
  }
  GUI_SetDrawMode(GUI_DM_XOR);
  GUI_FillRect(-20, 50, 340, 70);
  GUI_SetDrawMode(GUI_DM_NORMAL);
  GUI_SetBkColor(GUI_BROWN);
  GUI_ClearRect(250, 150, 400, 300);
  GUI_SetColor(GUI_YELLOW);
  for (int y = 100; y < 140; y += 3) {
    GUI_DrawHLine(y, y - 100, y + 100);
  }
  for (int i = 0; i < 200; i++) {
    // 37 and 320 share no factor, so the 200 pixels fall in different columns.
    GUI_DrawPixel((i * 37) % 320, 145 + (i * 11) % 20);
  }
  GUI_Lock();
  LCD_PIXELINDEX* pTrans = LCD_GetpPalConvTable(&Pal);
  // Nine pixels need two bytes a row, the ninth being the top bit of the second.
  LCD_DrawBitmap(5, 170, 9, 8, 1, 1, 1, 2, aBits1, GUI_Context.LCD.aColorIndex16);
  LCD_SetDrawMode(GUI_DM_TRANS);
  LCD_DrawBitmap(20, 170, 9, 8, 3, 2, 1, 2, aBits1, GUI_Context.LCD.aColorIndex16);
  LCD_SetDrawMode(GUI_DM_NORMAL);
  LCD_DrawBitmap(60, 170, 8, 4, 4, 4, 2, 2, aBits2, pTrans);
  LCD_DrawBitmap(100, 170, 4, 4, 5, 5, 4, 2, aBits4, pTrans);
  LCD_DrawBitmap(130, 200, 8, 2, 1, 1, 8, 8, aBits8, pTrans);
  // Covers x 315 to 326 and y 230 to 243, so the screen edge cuts through magnified pixels both
  // ways.
  LCD_DrawBitmap(315, 230, 6, 2, 2, 7, 16, 12, (const U8*)aBits16, 0);
  LCD_DrawBitmap(-3, 225, 6, 2, 1, 1, 16, 12, (const U8*)aBits16, 0);
  GUI_Unlock();
}
