// Colour conversion of the 4-bit grey format: 16 levels. Only the top four bits of each
// channel take part, so the average needs no more than a byte of headroom.

#include "ConvertColor/LCDP_Channel.h"

/*********************************************************************
 *       Defines
 */
#define INDEX_MASK 0x0Fu

/*********************************************************************
 *       Public data
 */
const LCD_API_COLOR_CONV LCD_API_ColorConv_4 = {LCD_Color2Index_4, LCD_Index2Color_4,
                                                LCD_GetIndexMask_4};

/*********************************************************************
 *       Public functions
 */
unsigned LCD_Color2Index_4(LCD_COLOR Color) {
  return ((LCDP__Red(Color) >> 4) + (LCDP__Green(Color) >> 4) + (LCDP__Blue(Color) >> 4) + 1u) / 3u;
}

LCD_COLOR LCD_Index2Color_4(int Index) {
  return (LCD_COLOR)((unsigned)Index * 0x111111u);
}

unsigned LCD_GetIndexMask_4(void) {
  return INDEX_MASK;
}
