/*
 * LCD_Protected.h: what the library's own modules share about the display layer beyond
 * LCD.h.
 */
#ifndef LCD_PROTECTED_H
#define LCD_PROTECTED_H

#include "LCD.h"

#ifdef __cplusplus
extern "C" {
#endif

/*********************************************************************
 *
 *       Display layer internals
 */
/* The conversion table of a palette holds at most this many entries. */
#define LCD_MAX_PALCONV LCD_MAX_LOG_COLORS

/*********************************************************************
 *
 *       Lookup table and physical palette
 */
/* The copy of a layer's physical palette kept in RAM; none (null, 0) when the physical
 * colours are not kept there. */
typedef struct {
  LCD_COLOR* paColor;
  I16 NumEntries;
} LCD_LUT_INFO;

#ifdef __cplusplus
}
#endif

#endif /* LCD_PROTECTED_H */
