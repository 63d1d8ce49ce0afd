#ifndef LCDP_CHANNEL_H
#define LCDP_CHANNEL_H

// Building blocks of the direct-colour pixel formats. Every format packs three channel
// fields into its index; these helpers take one field in or out, so that a format module
// only states where its fields lie and how it reduces a channel.

#include "LCD_Protected.h"

#ifdef __cplusplus
extern "C" {
#endif

/*********************************************************************
 *       Defines
 */
#define LCDP_FIELD_MASK(NumBits, Pos) (((1u << (NumBits)) - 1u) << (Pos))

// The two 8-bit cube formats share a ramp of 16 greys at these indices.
#define LCDP_GREY_FIRST 120u
#define LCDP_GREY_LAST 135u

/*********************************************************************
 *       Public functions
 */
static inline unsigned LCDP__Red(LCD_COLOR Color) {
  return Color & 0xFFu;
}

static inline unsigned LCDP__Green(LCD_COLOR Color) {
  return (Color >> 8) & 0xFFu;
}

static inline unsigned LCDP__Blue(LCD_COLOR Color) {
  return (Color >> 16) & 0xFFu;
}

static inline LCD_COLOR LCDP__Pack(unsigned Red, unsigned Green, unsigned Blue) {
  return (LCD_COLOR)(Red | (Green << 8) | (Blue << 16));
}

// Keeps the top NumBits of an 8-bit channel and puts them at bit Pos of the index.
static inline unsigned LCDP__TruncField(unsigned c, unsigned NumBits, unsigned Pos) {
  return (c >> (8u - NumBits)) << Pos;
}

// Rounds an 8-bit channel to the nearest of 2^NumBits levels. The formulas are fixed per
// width (not derived) because stored images and palettes depend on these exact results.
static inline unsigned LCDP__RoundField(unsigned c, unsigned NumBits, unsigned Pos) {
  unsigned v;
  if (NumBits == 1u) {
    v = c >> 7;
  } else if (NumBits == 2u) {
    v = (c + 42u) / 85u;
  } else if (NumBits == 3u) {
    v = (7u * c + 127u) / 255u;
  } else {
    v = (c + 8u) / 17u;
  }
  return v << Pos;
}

// Widens a field value to 8 bits as v * 255 / max, truncating; for 1, 2 and 4 bits this is
// exactly v * 255, v * 85 and v * 17. The low bits are not filled by bit replication.
static inline unsigned LCDP__Expand(unsigned v, unsigned NumBits) {
  return v * 255u / ((1u << NumBits) - 1u);
}

static inline unsigned LCDP__ExpandField(unsigned Index, unsigned NumBits, unsigned Pos) {
  return LCDP__Expand((Index >> Pos) & ((1u << NumBits) - 1u), NumBits);
}

// The field at the top of the index of the smallest formats is everything above the lower
// fields, so those formats expect indices within their mask.
static inline unsigned LCDP__ExpandTopField(unsigned Index, unsigned NumBits, unsigned Pos) {
  return LCDP__Expand(Index >> Pos, NumBits);
}

// Pure greys go to the ramp instead of the cube, which holds only six of them.
static inline unsigned LCDP__GreyRampIndex(unsigned Level) {
  return LCDP_GREY_FIRST + (Level + 8u) / 17u;
}

static inline LCD_COLOR LCDP__GreyRampColor(unsigned Index) {
  return (LCD_COLOR)((Index - LCDP_GREY_FIRST) * 0x111111u);
}

// Position 0 to 215 in the 6 x 6 x 6 cube, each channel rounded to one of six levels.
static inline unsigned LCDP__CubePos(unsigned r, unsigned g, unsigned b) {
  return (5u * r + 127u) / 255u + 6u * ((5u * g + 127u) / 255u) + 36u * ((5u * b + 127u) / 255u);
}

static inline LCD_COLOR LCDP__CubeColor(unsigned Pos) {
  return LCDP__Pack(Pos % 6u * 51u, Pos / 6u % 6u * 51u, Pos / 36u * 51u);
}

#ifdef __cplusplus
}
#endif

#endif
