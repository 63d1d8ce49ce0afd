// Colour conversion of the pixel format M655.
//
// M655: red in index bits 11-15, green in bits 6-10, blue in bits 0-5, mask 0xFFFF;
//   channels truncated to their top bits.

#include "ConvertColor/LCDP_Channel.h"

/*********************************************************************
 *       Defines
 */
#define R_BITS 5
#define G_BITS 5
#define B_BITS 6
#define R_POS 11
#define G_POS 6
#define B_POS 0
#define INDEX_MASK 0xFFFFu

static_assert((LCDP_FIELD_MASK(R_BITS, R_POS) | LCDP_FIELD_MASK(G_BITS, G_POS) |
               LCDP_FIELD_MASK(B_BITS, B_POS)) == INDEX_MASK,
              "the fields of M655 fill its index mask");

/*********************************************************************
 *       Public functions
 */
unsigned LCD_Color2Index_M655(LCD_COLOR Color) {
  return LCDP__TruncField(LCDP__Red(Color), R_BITS, R_POS) |
         LCDP__TruncField(LCDP__Green(Color), G_BITS, G_POS) |
         LCDP__TruncField(LCDP__Blue(Color), B_BITS, B_POS);
}

LCD_COLOR LCD_Index2Color_M655(int Index) {
  unsigned i = (unsigned)Index;
  return LCDP__Pack(LCDP__ExpandField(i, R_BITS, R_POS), LCDP__ExpandField(i, G_BITS, G_POS),
                    LCDP__ExpandField(i, B_BITS, B_POS));
}

unsigned LCD_GetIndexMask_M655(void) {
  return INDEX_MASK;
}
