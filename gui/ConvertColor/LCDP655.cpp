// Colour conversion of the pixel format 655.
//
// 655: red in index bits 0-4, green in bits 5-9, blue in bits 10-15, mask 0xFFFF;
//   channels truncated to their top bits.

#include "ConvertColor/LCDP_Channel.h"

/*********************************************************************
 *       Defines
 */
#define R_BITS 5
#define G_BITS 5
#define B_BITS 6
#define R_POS 0
#define G_POS 5
#define B_POS 10
#define INDEX_MASK 0xFFFFu

static_assert((LCDP_FIELD_MASK(R_BITS, R_POS) | LCDP_FIELD_MASK(G_BITS, G_POS) |
               LCDP_FIELD_MASK(B_BITS, B_POS)) == INDEX_MASK,
              "the fields of 655 fill its index mask");

/*********************************************************************
 *       Public functions
 */
unsigned LCD_Color2Index_655(LCD_COLOR Color) {
  return LCDP__TruncField(LCDP__Red(Color), R_BITS, R_POS) |
         LCDP__TruncField(LCDP__Green(Color), G_BITS, G_POS) |
         LCDP__TruncField(LCDP__Blue(Color), B_BITS, B_POS);
}

LCD_COLOR LCD_Index2Color_655(int Index) {
  unsigned i = (unsigned)Index;
  return LCDP__Pack(LCDP__ExpandField(i, R_BITS, R_POS), LCDP__ExpandField(i, G_BITS, G_POS),
                    LCDP__ExpandField(i, B_BITS, B_POS));
}

unsigned LCD_GetIndexMask_655(void) {
  return INDEX_MASK;
}
