/*
 * LCD_L0_Generic: the level-0 functions that do not depend on the display device: the
 * display rectangle and the colour format, bound at build time to the converters of the
 * configured fixed palette.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
void LCD_L0_GetRect(LCD_RECT* pRect) {
  pRect->x0 = 0;
  pRect->y0 = 0;
  pRect->x1 = LCD_XSIZE - 1;
  pRect->y1 = LCD_YSIZE - 1;
}

unsigned LCD_L0_Color2Index(LCD_COLOR Color) {
  return LCD_L0_COLOR_CONV(LCD_Color2Index)(Color);
}

LCD_COLOR LCD_L0_Index2Color(int Index) {
  return LCD_L0_COLOR_CONV(LCD_Index2Color)(Index);
}

unsigned LCD_L0_GetIndexMask(void) {
  return LCD_L0_COLOR_CONV(LCD_GetIndexMask)();
}
