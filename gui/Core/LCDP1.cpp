// Colour conversion of the 1-bit grey format: black and white, split at half of the
// summed channels.

#include "ConvertColor/LCDP_Channel.h"

/*********************************************************************
 *       Defines
 */
#define INDEX_MASK 0x01u

/*********************************************************************
 *       Public data
 */
const LCD_API_COLOR_CONV LCD_API_ColorConv_1 = {LCD_Color2Index_1, LCD_Index2Color_1,
                                                LCD_GetIndexMask_1};

/*********************************************************************
 *       Public functions
 */
unsigned LCD_Color2Index_1(LCD_COLOR Color) {
  return (LCDP__Red(Color) + LCDP__Green(Color) + LCDP__Blue(Color) + 383u) / 765u;
}

LCD_COLOR LCD_Index2Color_1(int Index) {
  return Index ? 0xFFFFFFu : 0u;
}

unsigned LCD_GetIndexMask_1(void) {
  return INDEX_MASK;
}
