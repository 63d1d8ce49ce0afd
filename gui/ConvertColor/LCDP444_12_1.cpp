// Colour conversion of the pixel format 444_12_1.
//
// 444_12_1: red in index bits 12-15, green in bits 8-11, blue in bits 4-7, mask 0xFFF0;
//   channels rounded to the nearest level.

#include "ConvertColor/LCDP_Channel.h"

/*********************************************************************
 *       Defines
 */
#define R_BITS 4
#define G_BITS 4
#define B_BITS 4
#define R_POS 12
#define G_POS 8
#define B_POS 4
#define INDEX_MASK 0xFFF0u

static_assert((LCDP_FIELD_MASK(R_BITS, R_POS) | LCDP_FIELD_MASK(G_BITS, G_POS) |
               LCDP_FIELD_MASK(B_BITS, B_POS)) == INDEX_MASK,
              "the fields of 444_12_1 fill its index mask");

/*********************************************************************
 *       Public functions
 */
unsigned LCD_Color2Index_444_12_1(LCD_COLOR Color) {
  return LCDP__RoundField(LCDP__Red(Color), R_BITS, R_POS) |
         LCDP__RoundField(LCDP__Green(Color), G_BITS, G_POS) |
         LCDP__RoundField(LCDP__Blue(Color), B_BITS, B_POS);
}

LCD_COLOR LCD_Index2Color_444_12_1(int Index) {
  unsigned i = (unsigned)Index;
  return LCDP__Pack(LCDP__ExpandField(i, R_BITS, R_POS), LCDP__ExpandField(i, G_BITS, G_POS),
                    LCDP__ExpandField(i, B_BITS, B_POS));
}

unsigned LCD_GetIndexMask_444_12_1(void) {
  return INDEX_MASK;
}
