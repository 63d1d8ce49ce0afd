// Colour conversion of the pixel format M444_16.
//
// M444_16: red in index bits 11-14, green in bits 6-9, blue in bits 1-4, mask 0x7BDE;
//   channels rounded to the nearest level.

#include "ConvertColor/LCDP_Channel.h"

/*********************************************************************
 *       Defines
 */
#define R_BITS 4
#define G_BITS 4
#define B_BITS 4
#define R_POS 11
#define G_POS 6
#define B_POS 1
#define INDEX_MASK 0x7BDEu

static_assert((LCDP_FIELD_MASK(R_BITS, R_POS) | LCDP_FIELD_MASK(G_BITS, G_POS) |
               LCDP_FIELD_MASK(B_BITS, B_POS)) == INDEX_MASK,
              "the fields of M444_16 fill its index mask");

/*********************************************************************
 *       Public functions
 */
unsigned LCD_Color2Index_M444_16(LCD_COLOR Color) {
  return LCDP__RoundField(LCDP__Red(Color), R_BITS, R_POS) |
         LCDP__RoundField(LCDP__Green(Color), G_BITS, G_POS) |
         LCDP__RoundField(LCDP__Blue(Color), B_BITS, B_POS);
}

LCD_COLOR LCD_Index2Color_M444_16(int Index) {
  unsigned i = (unsigned)Index;
  return LCDP__Pack(LCDP__ExpandField(i, R_BITS, R_POS), LCDP__ExpandField(i, G_BITS, G_POS),
                    LCDP__ExpandField(i, B_BITS, B_POS));
}

unsigned LCD_GetIndexMask_M444_16(void) {
  return INDEX_MASK;
}
