/*
 * LCD_Private.h: the display layer's side of the level-0 functions: the contract of the
 * display devices (Driver/LCD_Driver.h) and the binding of the configured colour format.
 */
#ifndef LCD_PRIVATE_H
#define LCD_PRIVATE_H

#include "Driver/LCD_Driver.h"
#include "LCD_Protected.h"

#ifdef __cplusplus
extern "C" {
#endif

/*********************************************************************
 *
 *       Colour format of the display (LCD_L0_Generic)
 */
/* LCD_L0_COLOR_CONV(LCD_Index2Color) names the converter of the configured format, for the
 * device tables whose entries must be the format's own functions. */
/* The palette number names the converters; with red and blue swapped the M form. */
#if LCD_SWAP_RB
#if LCD_FIXEDPALETTE == 565
#define LCD_L0_COLOR_CONV(Name) Name##_M565
#elif LCD_FIXEDPALETTE == 555
#define LCD_L0_COLOR_CONV(Name) Name##_M555
#elif LCD_FIXEDPALETTE == 556
#define LCD_L0_COLOR_CONV(Name) Name##_M556
#elif LCD_FIXEDPALETTE == 655
#define LCD_L0_COLOR_CONV(Name) Name##_M655
#elif LCD_FIXEDPALETTE == 44412
#define LCD_L0_COLOR_CONV(Name) Name##_M444_12
#elif LCD_FIXEDPALETTE == 44416
#define LCD_L0_COLOR_CONV(Name) Name##_M444_16
#elif LCD_FIXEDPALETTE == 332
#define LCD_L0_COLOR_CONV(Name) Name##_M332
#elif LCD_FIXEDPALETTE == 233
#define LCD_L0_COLOR_CONV(Name) Name##_M233
#elif LCD_FIXEDPALETTE == 323
#define LCD_L0_COLOR_CONV(Name) Name##_M323
#elif LCD_FIXEDPALETTE == 222
#define LCD_L0_COLOR_CONV(Name) Name##_M222
#elif LCD_FIXEDPALETTE == 111
#define LCD_L0_COLOR_CONV(Name) Name##_M111
#else
#error "this fixed palette has no form with red and blue swapped"
#endif
#else
#if LCD_FIXEDPALETTE == 565
#define LCD_L0_COLOR_CONV(Name) Name##_565
#elif LCD_FIXEDPALETTE == 555
#define LCD_L0_COLOR_CONV(Name) Name##_555
#elif LCD_FIXEDPALETTE == 556
#define LCD_L0_COLOR_CONV(Name) Name##_556
#elif LCD_FIXEDPALETTE == 655
#define LCD_L0_COLOR_CONV(Name) Name##_655
#elif LCD_FIXEDPALETTE == 44412
#define LCD_L0_COLOR_CONV(Name) Name##_444_12
#elif LCD_FIXEDPALETTE == 444121
#define LCD_L0_COLOR_CONV(Name) Name##_444_12_1
#elif LCD_FIXEDPALETTE == 44416
#define LCD_L0_COLOR_CONV(Name) Name##_444_16
#elif LCD_FIXEDPALETTE == 332
#define LCD_L0_COLOR_CONV(Name) Name##_332
#elif LCD_FIXEDPALETTE == 233
#define LCD_L0_COLOR_CONV(Name) Name##_233
#elif LCD_FIXEDPALETTE == 323
#define LCD_L0_COLOR_CONV(Name) Name##_323
#elif LCD_FIXEDPALETTE == 222
#define LCD_L0_COLOR_CONV(Name) Name##_222
#elif LCD_FIXEDPALETTE == 111
#define LCD_L0_COLOR_CONV(Name) Name##_111
#elif LCD_FIXEDPALETTE == 8666
#define LCD_L0_COLOR_CONV(Name) Name##_8666
#elif LCD_FIXEDPALETTE == 86661
#define LCD_L0_COLOR_CONV(Name) Name##_8666_1
#elif LCD_FIXEDPALETTE == 1
#define LCD_L0_COLOR_CONV(Name) Name##_1
#elif LCD_FIXEDPALETTE == 2
#define LCD_L0_COLOR_CONV(Name) Name##_2
#elif LCD_FIXEDPALETTE == 4
#define LCD_L0_COLOR_CONV(Name) Name##_4
#else
#error "unknown fixed palette"
#endif
#endif

#ifdef __cplusplus
}
#endif

#endif /* LCD_PRIVATE_H */
