// Colour conversion of the pixel format M233.
//
// M233: red in index bits 6-7, green in bits 3-5, blue in bits 0-2, mask 0xFF;
//   channels rounded to the nearest level.

#include "ConvertColor/LCDP_Channel.h"

/*********************************************************************
 *       Defines
 */
#define R_BITS 2
#define G_BITS 3
#define B_BITS 3
#define R_POS 6
#define G_POS 3
#define B_POS 0
#define INDEX_MASK 0xFFu

static_assert((LCDP_FIELD_MASK(R_BITS, R_POS) | LCDP_FIELD_MASK(G_BITS, G_POS) |
               LCDP_FIELD_MASK(B_BITS, B_POS)) == INDEX_MASK,
              "the fields of M233 fill its index mask");

/*********************************************************************
 *       Public functions
 */
unsigned LCD_Color2Index_M233(LCD_COLOR Color) {
  return LCDP__RoundField(LCDP__Red(Color), R_BITS, R_POS) |
         LCDP__RoundField(LCDP__Green(Color), G_BITS, G_POS) |
         LCDP__RoundField(LCDP__Blue(Color), B_BITS, B_POS);
}

LCD_COLOR LCD_Index2Color_M233(int Index) {
  unsigned i = (unsigned)Index;
  return LCDP__Pack(LCDP__ExpandField(i, R_BITS, R_POS), LCDP__ExpandField(i, G_BITS, G_POS),
                    LCDP__ExpandField(i, B_BITS, B_POS));
}

unsigned LCD_GetIndexMask_M233(void) {
  return INDEX_MASK;
}
