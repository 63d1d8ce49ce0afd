/*
 * LCDInfo.cpp: the display's capabilities by number, for callers that ask for them in a
 * loop or pass the number on.
 */

#include "LCD.h"

/*********************************************************************
 *
 *       Public functions
 */
long LCD_GetDevCap(int Index) {
  switch (Index) {
  case LCD_DEVCAP_NUMCOLORS:
    return (long)LCD_NUM_COLORS;
  case LCD_DEVCAP_XSIZE:
    return LCD_GetXSize();
  case LCD_DEVCAP_YSIZE:
    return LCD_GetYSize();
  case LCD_DEVCAP_VXSIZE:
    return LCD_VXSIZE;
  case LCD_DEVCAP_VYSIZE:
    return LCD_VYSIZE;
  case LCD_DEVCAP_XORG:
  case LCD_DEVCAP_YORG:
    return 0;
  case LCD_DEVCAP_CONTROLLER:
    return LCD_CONTROLLER;
  case LCD_DEVCAP_BITSPERPIXEL:
    return LCD_BITSPERPIXEL;
  }
  if (Index >= LCD_DEVCAP_COLOR && Index - LCD_DEVCAP_COLOR < LCD_NUM_COLORS) {
    return (long)LCD_Index2Color(Index - LCD_DEVCAP_COLOR);
  }
  return 0;
}
