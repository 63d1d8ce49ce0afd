// Colour conversion of the 8-bit format 8666: a 6 x 6 x 6 colour cube around a ramp of 16
// greys. The ramp sits in the middle of the index range (120 to 135) and the cube is split
// around it, so that indices 108 to 147 outside the ramp are left free for the application.

#include "ConvertColor/LCDP_Channel.h"

/*********************************************************************
 *       Defines
 */
#define INDEX_MASK 0xFFu
#define CUBE_SPLIT 108u    // first cube position stored above the ramp
#define RESERVED_LAST 147u // last index of the free gap around the ramp
#define UPPER_SHIFT 40u    // cube positions from CUBE_SPLIT on are stored this much higher

/*********************************************************************
 *       Public data
 */
const LCD_API_COLOR_CONV LCD_API_ColorConv_8666 = {LCD_Color2Index_8666, LCD_Index2Color_8666,
                                                   LCD_GetIndexMask_8666};

/*********************************************************************
 *       Public functions
 */
unsigned LCD_Color2Index_8666(LCD_COLOR Color) {
  unsigned r = LCDP__Red(Color);
  unsigned g = LCDP__Green(Color);
  unsigned b = LCDP__Blue(Color);
  unsigned Pos;
  if (r == g && g == b) {
    return LCDP__GreyRampIndex(r);
  }
  Pos = LCDP__CubePos(r, g, b);
  return (Pos < CUBE_SPLIT) ? Pos : Pos + UPPER_SHIFT;
}

LCD_COLOR LCD_Index2Color_8666(int Index) {
  unsigned i = (unsigned)Index;
  if (i >= LCDP_GREY_FIRST && i <= LCDP_GREY_LAST) {
    return LCDP__GreyRampColor(i);
  }
  if (i >= CUBE_SPLIT) {
    // Beyond the last index the cube would give levels above 255.
    if (i <= RESERVED_LAST || i > INDEX_MASK) {
      return 0;
    }
    i -= UPPER_SHIFT;
  }
  return LCDP__CubeColor(i);
}

unsigned LCD_GetIndexMask_8666(void) {
  return INDEX_MASK;
}
