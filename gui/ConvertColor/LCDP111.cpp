// Colour conversion of the pixel formats 111 and M111.
//
// 111: red in index bit 0, green in bit 1, blue in bit 2, mask 0x07;
//   the top bit of each channel.
// M111: red in index bit 2, green in bit 1, blue in bit 0, mask 0x07;
//   the top bit of each channel.
// The top field of the index is taken as everything above the lower fields, so callers
// pass indices within the mask.

#include "ConvertColor/LCDP_Channel.h"

/*********************************************************************
 *       Defines
 */
#define P111_R_BITS 1
#define P111_G_BITS 1
#define P111_B_BITS 1
#define P111_R_POS 0
#define P111_G_POS 1
#define P111_B_POS 2
#define P111_INDEX_MASK 0x7u

#define M111_R_BITS 1
#define M111_G_BITS 1
#define M111_B_BITS 1
#define M111_R_POS 2
#define M111_G_POS 1
#define M111_B_POS 0
#define M111_INDEX_MASK 0x7u

static_assert((LCDP_FIELD_MASK(P111_R_BITS, P111_R_POS) | LCDP_FIELD_MASK(P111_G_BITS, P111_G_POS) |
               LCDP_FIELD_MASK(P111_B_BITS, P111_B_POS)) == P111_INDEX_MASK,
              "the fields of 111 fill its index mask");
static_assert((LCDP_FIELD_MASK(M111_R_BITS, M111_R_POS) | LCDP_FIELD_MASK(M111_G_BITS, M111_G_POS) |
               LCDP_FIELD_MASK(M111_B_BITS, M111_B_POS)) == M111_INDEX_MASK,
              "the fields of M111 fill its index mask");

/*********************************************************************
 *       Public functions
 */
unsigned LCD_Color2Index_111(LCD_COLOR Color) {
  return LCDP__RoundField(LCDP__Red(Color), P111_R_BITS, P111_R_POS) |
         LCDP__RoundField(LCDP__Green(Color), P111_G_BITS, P111_G_POS) |
         LCDP__RoundField(LCDP__Blue(Color), P111_B_BITS, P111_B_POS);
}

LCD_COLOR LCD_Index2Color_111(int Index) {
  unsigned i = (unsigned)Index;
  return LCDP__Pack(LCDP__ExpandField(i, P111_R_BITS, P111_R_POS),
                    LCDP__ExpandField(i, P111_G_BITS, P111_G_POS),
                    LCDP__ExpandTopField(i, P111_B_BITS, P111_B_POS));
}

unsigned LCD_GetIndexMask_111(void) {
  return P111_INDEX_MASK;
}

unsigned LCD_Color2Index_M111(LCD_COLOR Color) {
  return LCDP__RoundField(LCDP__Red(Color), M111_R_BITS, M111_R_POS) |
         LCDP__RoundField(LCDP__Green(Color), M111_G_BITS, M111_G_POS) |
         LCDP__RoundField(LCDP__Blue(Color), M111_B_BITS, M111_B_POS);
}

LCD_COLOR LCD_Index2Color_M111(int Index) {
  unsigned i = (unsigned)Index;
  return LCDP__Pack(LCDP__ExpandTopField(i, M111_R_BITS, M111_R_POS),
                    LCDP__ExpandField(i, M111_G_BITS, M111_G_POS),
                    LCDP__ExpandField(i, M111_B_BITS, M111_B_POS));
}

unsigned LCD_GetIndexMask_M111(void) {
  return M111_INDEX_MASK;
}
