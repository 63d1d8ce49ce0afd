// The single-byte character encoding: every byte is one character, its code the byte.

#include "GUI_Private.h"

/*********************************************************************
 *       Static prototypes
 */
static U16 _GetCharCode(const char* s);
static int _GetCharSize(const char* s);
static int _CalcSizeOfChar(U16 Char);
static int _Encode(char* s, U16 Char);

/*********************************************************************
 *       Public data
 */
const GUI_UC_ENC_APILIST GUI__API_TableNone = {
    _GetCharCode,
    _GetCharSize,
    _CalcSizeOfChar,
    _Encode,
};

/*********************************************************************
 *       Static functions
 */
static U16 _GetCharCode(const char* s) {
  return (U8)*s;
}

static int _GetCharSize(const char* s) {
  (void)s;
  return 1;
}

static int _CalcSizeOfChar(U16 Char) {
  (void)Char;
  return 1;
}

// Codes above 0xFF have no single-byte form; only their low byte is stored.
static int _Encode(char* s, U16 Char) {
  *s = (char)Char;
  return 1;
}
