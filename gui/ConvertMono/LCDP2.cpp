// Colour conversion of the 2-bit grey format: four levels of the summed channels.

#include "ConvertColor/LCDP_Channel.h"

/*********************************************************************
 *       Defines
 */
#define INDEX_MASK 0x03u

/*********************************************************************
 *       Public data
 */
const LCD_API_COLOR_CONV LCD_API_ColorConv_2 = {LCD_Color2Index_2, LCD_Index2Color_2,
                                                LCD_GetIndexMask_2};

/*********************************************************************
 *       Public functions
 */
unsigned LCD_Color2Index_2(LCD_COLOR Color) {
  return (LCDP__Red(Color) + LCDP__Green(Color) + LCDP__Blue(Color) + 127u) / 255u;
}

LCD_COLOR LCD_Index2Color_2(int Index) {
  return (LCD_COLOR)((unsigned)Index * 0x555555u);
}

unsigned LCD_GetIndexMask_2(void) {
  return INDEX_MASK;
}
