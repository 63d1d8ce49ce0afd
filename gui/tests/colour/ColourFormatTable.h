#ifndef COLOURFORMATTABLE_H
#define COLOURFORMATTABLE_H

// The pixel formats and their expected values, shared by the host tests and the on-target
// test program so that both check the same numbers.

#include "LCD_Protected.h"

typedef unsigned COLOUR_TO_INDEX(LCD_COLOR Color);
typedef LCD_COLOR COLOUR_FROM_INDEX(int Index);
typedef unsigned COLOUR_MASK(void);

enum COLOUR_KIND {
  COLOUR_DIRECT,     // bit fields; index bits outside the mask do not matter
  COLOUR_DIRECT_TOP, // bit fields whose top field takes all higher index bits
  COLOUR_GREY,
  COLOUR_CUBE,
};

struct COLOUR_FORMAT {
  const char* Name;
  COLOUR_TO_INDEX* pfColor2Index;
  COLOUR_FROM_INDEX* pfIndex2Color;
  COLOUR_MASK* pfGetIndexMask;
  unsigned Mask;
  COLOUR_KIND Kind;
};

enum COLOUR_WAY {
  COLOUR_BOTH, // colour gives index and index gives colour
  COLOUR_TO_INDEX_ONLY,
  COLOUR_TO_COLOUR_ONLY,
};

struct COLOUR_VALUE {
  const char* Format;
  LCD_COLOR Color;
  unsigned Index;
  COLOUR_WAY Way;
};

extern const COLOUR_FORMAT COLOUR_aFormat[];
extern const int COLOUR_NumFormats;
extern const COLOUR_VALUE COLOUR_aValue[];
extern const int COLOUR_NumValues;

const COLOUR_FORMAT* COLOUR_FindFormat(const char* Name);

#endif
