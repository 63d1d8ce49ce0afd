/*
 * LCDInfo0.cpp: size and colour depth of the configured display. Functions rather than the
 * configuration keys themselves, so that code built once can ask a display configured
 * differently.
 */

#include "LCD.h"

/*********************************************************************
 *
 *       Public functions
 */
int LCD_GetXSize(void) {
  return LCD_XSIZE;
}

int LCD_GetYSize(void) {
  return LCD_YSIZE;
}

int LCD_GetVXSize(void) {
  return LCD_VXSIZE;
}

int LCD_GetVYSize(void) {
  return LCD_VYSIZE;
}

int LCD_GetBitsPerPixel(void) {
  return LCD_BITSPERPIXEL;
}

U32 LCD_GetNumColors(void) {
  return (U32)LCD_NUM_COLORS;
}

int LCD_GetXMag(void) {
  return LCD_XMAG;
}

int LCD_GetYMag(void) {
  return LCD_YMAG;
}

int LCD_GetFixedPalette(void) {
  return LCD_FIXEDPALETTE;
}
