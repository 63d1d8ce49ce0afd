/*
 * LCDConf.h of configuration B: a 240 x 320 display of 16 bits per pixel, 565 with red and
 * blue exchanged, controller mounted upright.
 */
#ifndef LCDCONF_H
#define LCDCONF_H

#define LCD_XSIZE 240
#define LCD_YSIZE 320
#define LCD_CONTROLLER 9320
#define LCD_BITSPERPIXEL 16
#define LCD_FIXEDPALETTE 565
#define LCD_SWAP_RB 1
#define LCD_SWAP_XY 0

#endif /* LCDCONF_H */
