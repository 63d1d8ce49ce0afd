/*
 * LCD_L0_Generic: the level-0 functions that do not depend on the display device: the
 * display rectangle and the colour format, bound at build time to the converters of the
 * configured fixed palette.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
/* The palette number names the converters; with red and blue swapped the M form. */
#if LCD_SWAP_RB
#if LCD_FIXEDPALETTE == 565
#define COLOR_CONV(Name) Name##_M565
#elif LCD_FIXEDPALETTE == 555
#define COLOR_CONV(Name) Name##_M555
#elif LCD_FIXEDPALETTE == 556
#define COLOR_CONV(Name) Name##_M556
#elif LCD_FIXEDPALETTE == 655
#define COLOR_CONV(Name) Name##_M655
#elif LCD_FIXEDPALETTE == 44412
#define COLOR_CONV(Name) Name##_M444_12
#elif LCD_FIXEDPALETTE == 44416
#define COLOR_CONV(Name) Name##_M444_16
#elif LCD_FIXEDPALETTE == 332
#define COLOR_CONV(Name) Name##_M332
#elif LCD_FIXEDPALETTE == 233
#define COLOR_CONV(Name) Name##_M233
#elif LCD_FIXEDPALETTE == 323
#define COLOR_CONV(Name) Name##_M323
#elif LCD_FIXEDPALETTE == 222
#define COLOR_CONV(Name) Name##_M222
#elif LCD_FIXEDPALETTE == 111
#define COLOR_CONV(Name) Name##_M111
#else
#error "this fixed palette has no form with red and blue swapped"
#endif
#else
#if LCD_FIXEDPALETTE == 565
#define COLOR_CONV(Name) Name##_565
#elif LCD_FIXEDPALETTE == 555
#define COLOR_CONV(Name) Name##_555
#elif LCD_FIXEDPALETTE == 556
#define COLOR_CONV(Name) Name##_556
#elif LCD_FIXEDPALETTE == 655
#define COLOR_CONV(Name) Name##_655
#elif LCD_FIXEDPALETTE == 44412
#define COLOR_CONV(Name) Name##_444_12
#elif LCD_FIXEDPALETTE == 444121
#define COLOR_CONV(Name) Name##_444_12_1
#elif LCD_FIXEDPALETTE == 44416
#define COLOR_CONV(Name) Name##_444_16
#elif LCD_FIXEDPALETTE == 332
#define COLOR_CONV(Name) Name##_332
#elif LCD_FIXEDPALETTE == 233
#define COLOR_CONV(Name) Name##_233
#elif LCD_FIXEDPALETTE == 323
#define COLOR_CONV(Name) Name##_323
#elif LCD_FIXEDPALETTE == 222
#define COLOR_CONV(Name) Name##_222
#elif LCD_FIXEDPALETTE == 111
#define COLOR_CONV(Name) Name##_111
#elif LCD_FIXEDPALETTE == 8666
#define COLOR_CONV(Name) Name##_8666
#elif LCD_FIXEDPALETTE == 86661
#define COLOR_CONV(Name) Name##_8666_1
#elif LCD_FIXEDPALETTE == 1
#define COLOR_CONV(Name) Name##_1
#elif LCD_FIXEDPALETTE == 2
#define COLOR_CONV(Name) Name##_2
#elif LCD_FIXEDPALETTE == 4
#define COLOR_CONV(Name) Name##_4
#else
#error "unknown fixed palette"
#endif
#endif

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
  return COLOR_CONV(LCD_Color2Index)(Color);
}

LCD_COLOR LCD_L0_Index2Color(int Index) {
  return COLOR_CONV(LCD_Index2Color)(Index);
}

unsigned LCD_L0_GetIndexMask(void) {
  return COLOR_CONV(LCD_GetIndexMask)();
}
