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

#ifdef __cplusplus
}
#endif

#endif /* LCD_PROTECTED_H */
