/*
 * LCDConf.h of configuration A: a 320 x 240 display of 16 bits per pixel, 565 with red and
 * blue exchanged, on an ILI9320-type controller mounted with its axes exchanged.
 */
#ifndef LCDCONF_H
#define LCDCONF_H

#define LCD_XSIZE 320
#define LCD_YSIZE 240
#define LCD_CONTROLLER 8989
#define LCD_BITSPERPIXEL 16
#define LCD_FIXEDPALETTE 565
#define LCD_SWAP_RB 1
#define LCD_SWAP_XY 1

/* The board's controller start routine; the frame-buffer driver supplies it. */
#define LCD_INIT_CONTROLLER() ili9320_Initializtion()

#endif /* LCDCONF_H */
