// Colour conversion of the pixel formats 222 and M222.
//
// 222: red in index bits 0-1, green in bits 2-3, blue in bits 4-5, mask 0x3F;
//   channels rounded to the nearest level.
// M222: red in index bits 4-5, green in bits 2-3, blue in bits 0-1, mask 0x3F;
//   channels rounded to the nearest level.
// The top field of the index is taken as everything above the lower fields, so callers
// pass indices within the mask.

#include "ConvertColor/LCDP_Channel.h"

/*********************************************************************
 *       Defines
 */
#define P222_R_BITS 2
#define P222_G_BITS 2
#define P222_B_BITS 2
#define P222_R_POS 0
#define P222_G_POS 2
#define P222_B_POS 4
#define P222_INDEX_MASK 0x3Fu

#define M222_R_BITS 2
#define M222_G_BITS 2
#define M222_B_BITS 2
#define M222_R_POS 4
#define M222_G_POS 2
#define M222_B_POS 0
#define M222_INDEX_MASK 0x3Fu

static_assert((LCDP_FIELD_MASK(P222_R_BITS, P222_R_POS) | LCDP_FIELD_MASK(P222_G_BITS, P222_G_POS) |
               LCDP_FIELD_MASK(P222_B_BITS, P222_B_POS)) == P222_INDEX_MASK,
              "the fields of 222 fill its index mask");
static_assert((LCDP_FIELD_MASK(M222_R_BITS, M222_R_POS) | LCDP_FIELD_MASK(M222_G_BITS, M222_G_POS) |
               LCDP_FIELD_MASK(M222_B_BITS, M222_B_POS)) == M222_INDEX_MASK,
              "the fields of M222 fill its index mask");

/*********************************************************************
 *       Public functions
 */
unsigned LCD_Color2Index_222(LCD_COLOR Color) {
  return LCDP__RoundField(LCDP__Red(Color), P222_R_BITS, P222_R_POS) |
         LCDP__RoundField(LCDP__Green(Color), P222_G_BITS, P222_G_POS) |
         LCDP__RoundField(LCDP__Blue(Color), P222_B_BITS, P222_B_POS);
}

LCD_COLOR LCD_Index2Color_222(int Index) {
  unsigned i = (unsigned)Index;
  return LCDP__Pack(LCDP__ExpandField(i, P222_R_BITS, P222_R_POS),
                    LCDP__ExpandField(i, P222_G_BITS, P222_G_POS),
                    LCDP__ExpandTopField(i, P222_B_BITS, P222_B_POS));
}

unsigned LCD_GetIndexMask_222(void) {
  return P222_INDEX_MASK;
}

unsigned LCD_Color2Index_M222(LCD_COLOR Color) {
  return LCDP__RoundField(LCDP__Red(Color), M222_R_BITS, M222_R_POS) |
         LCDP__RoundField(LCDP__Green(Color), M222_G_BITS, M222_G_POS) |
         LCDP__RoundField(LCDP__Blue(Color), M222_B_BITS, M222_B_POS);
}

LCD_COLOR LCD_Index2Color_M222(int Index) {
  unsigned i = (unsigned)Index;
  return LCDP__Pack(LCDP__ExpandTopField(i, M222_R_BITS, M222_R_POS),
                    LCDP__ExpandField(i, M222_G_BITS, M222_G_POS),
                    LCDP__ExpandField(i, M222_B_BITS, M222_B_POS));
}

unsigned LCD_GetIndexMask_M222(void) {
  return M222_INDEX_MASK;
}
