/*
 * LCD_ConfDefaults.h: the configuration of the display. LCDConf.h of the build's
 * configuration sets what differs; every key it leaves out gets its default here. The
 * defaults describe the RAM frame buffer of gui/Driver: 320 x 240, 16 bits per pixel, 565.
 */
#ifndef LCD_CONFDEFAULTS_H
#define LCD_CONFDEFAULTS_H

#include "LCDConf.h"

/*********************************************************************
 *
 *       Keys a configuration may set
 */
#ifndef LCD_XSIZE
#define LCD_XSIZE 320
#endif
#ifndef LCD_YSIZE
#define LCD_YSIZE 240
#endif
#ifndef LCD_CONTROLLER
#define LCD_CONTROLLER 0 /* no controller: the frame buffer in RAM is the display */
#endif
#ifndef LCD_BITSPERPIXEL
#define LCD_BITSPERPIXEL 16
#endif
/* The pixel format by number: 565, 555, 556, 655, 332, 233, 323, 222, 111, 8666 and 1, 2,
 * 4 as they read; 44412, 444121, 44416 and 86661 for 444_12, 444_12_1, 444_16 and
 * 8666_1. With LCD_SWAP_RB the formats that have one take their M form. */
#ifndef LCD_FIXEDPALETTE
#define LCD_FIXEDPALETTE 565
#endif
#ifndef LCD_SWAP_RB
#define LCD_SWAP_RB 0
#endif
#ifndef LCD_SWAP_XY
#define LCD_SWAP_XY 0
#endif
/* Sets of the antialiasing mixer's cache (Core/LCDAA), a power of 2: each holds the mixes
 * over two backgrounds, 42 bytes each. 32 sets (2.7 KB) take crossing shapes in without
 * making their mixes again; a text on plain backgrounds needs 1. */
#ifndef LCD_AA_CACHE_SETS
#define LCD_AA_CACHE_SETS 32
#endif
/* Pixels of a row that the controller device (Driver/LCD_Controller.h) reads back at a time
 * and keeps for the antialiasing mixer, 2 bytes each: the widest antialiased row it mixes
 * without a second memory read. */
#ifndef LCD_CONTROLLER_CACHE_PIXELS
#define LCD_CONTROLLER_CACHE_PIXELS 64
#endif
/* Rows of one band of the flush device (Driver/LCD_Flush.h): its RAM is LCD_XSIZE times this
 * many pixels, 2 bytes each. */
#ifndef LCD_FLUSH_BAND_LINES
#define LCD_FLUSH_BAND_LINES 16
#endif
/* Returns 0 or one of the LCD_ERR_ codes. */
#ifndef LCD_INIT_CONTROLLER
#define LCD_INIT_CONTROLLER() 0
#endif

/*********************************************************************
 *
 *       Values shared by every configuration
 */
#ifndef LCD_XMAG
#define LCD_XMAG 1
#endif
#ifndef LCD_YMAG
#define LCD_YMAG 1
#endif
#ifndef LCD_VXSIZE
#define LCD_VXSIZE (LCD_XSIZE * LCD_XMAG)
#endif
#ifndef LCD_VYSIZE
#define LCD_VYSIZE (LCD_YSIZE * LCD_YMAG)
#endif
#define LCD_NUM_COLORS (1L << LCD_BITSPERPIXEL)
#ifndef LCD_MAX_LOG_COLORS
#define LCD_MAX_LOG_COLORS 256
#endif
#ifndef LCD_MIRROR_X
#define LCD_MIRROR_X 0
#endif
#ifndef LCD_MIRROR_Y
#define LCD_MIRROR_Y 0
#endif
#ifndef LCD_XORG0
#define LCD_XORG0 0
#endif
#ifndef LCD_YORG0
#define LCD_YORG0 0
#endif
#ifndef LCD_REVERSE
#define LCD_REVERSE 0
#endif
#ifndef LCD_PHYSCOLORS_IN_RAM
#define LCD_PHYSCOLORS_IN_RAM 0
#endif
#ifndef LCD_PIXELINDEX
#define LCD_PIXELINDEX U16
#endif

/* The controller's own axes: with LCD_SWAP_XY they are the logical ones exchanged. */
#if LCD_SWAP_XY
#define LCD_XSIZE_PHYS LCD_YSIZE
#define LCD_YSIZE_PHYS LCD_XSIZE
#else
#define LCD_XSIZE_PHYS LCD_XSIZE
#define LCD_YSIZE_PHYS LCD_YSIZE
#endif

#endif /* LCD_CONFDEFAULTS_H */
