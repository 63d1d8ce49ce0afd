// Colour conversion of the 8-bit format 8666_1: the colour cube and grey ramp of 8666, with
// the cube moved up by 12 so that the free indices lie at both ends of the range (0 to 11
// and 244 to 255) instead of around the ramp.

#include "ConvertColor/LCDP_Channel.h"

/*********************************************************************
 *       Defines
 */
#define INDEX_MASK 0xFFu
#define CUBE_SPLIT 108u // first cube position stored above the ramp
#define LOWER_SHIFT 12u // cube positions below CUBE_SPLIT are stored this much higher
#define UPPER_SHIFT 28u // cube positions from CUBE_SPLIT on are stored this much higher
#define FIRST_INDEX 12u // lowest index of the cube
#define LAST_INDEX 243u // highest index of the cube

/*********************************************************************
 *       Public functions
 */
unsigned LCD_Color2Index_8666_1(LCD_COLOR Color) {
  unsigned r = LCDP__Red(Color);
  unsigned g = LCDP__Green(Color);
  unsigned b = LCDP__Blue(Color);
  unsigned Pos;
  if (r == g && g == b) {
    return LCDP__GreyRampIndex(r);
  }
  Pos = LCDP__CubePos(r, g, b);
  return (Pos < CUBE_SPLIT) ? Pos + LOWER_SHIFT : Pos + UPPER_SHIFT;
}

LCD_COLOR LCD_Index2Color_8666_1(int Index) {
  unsigned i = (unsigned)Index;
  if (i >= LCDP_GREY_FIRST && i <= LCDP_GREY_LAST) {
    return LCDP__GreyRampColor(i);
  }
  if (i < FIRST_INDEX || i > LAST_INDEX) {
    return 0;
  }
  return LCDP__CubeColor(i - ((i > LCDP_GREY_LAST) ? UPPER_SHIFT : LOWER_SHIFT));
}

unsigned LCD_GetIndexMask_8666_1(void) {
  return INDEX_MASK;
}
