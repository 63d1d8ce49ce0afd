// Double-byte text for the Shift-JIS fonts: every byte above 0x7F starts a character of
// two bytes. A lead byte directly before the terminator has no trail byte; it is dropped
// (not measured, not drawn) so that no function reads past the end of the string.

#include "GUI_Private.h"

/*********************************************************************
 *       Defines
 */
#define LAST_SINGLE_BYTE 0x7Fu

/*********************************************************************
 *       Static prototypes
 */
static int _GetLineDistX_SJIS(const char* s, int Len);
static int _GetLineLen_SJIS(const char* s, int MaxLen);
static void _DispLine_SJIS(const char* s, int Len);

/*********************************************************************
 *       Public data
 */
const tGUI_ENC_APIList GUI_ENC_APIList_SJIS = {
    _GetLineDistX_SJIS,
    _GetLineLen_SJIS,
    _DispLine_SJIS,
};

/*********************************************************************
 *       Public functions
 */
U16 DB2SJIS(U8 Byte0, U8 Byte1) {
  return (U16)((Byte0 << 8) | Byte1);
}

/*********************************************************************
 *       Static functions
 */
static int _GetLineDistX_SJIS(const char* s, int Len) {
  int Dist = 0;
  if (!s) {
    return 0;
  }
  while (Len > 0 && *s) {
    U8 c0 = (U8)*s++;
    --Len;
    if (c0 > LAST_SINGLE_BYTE) {
      U8 c1 = (U8)*s;
      if (!c1) {
        break;
      }
      ++s;
      --Len;
      Dist += GUI_GetCharDistX(DB2SJIS(c0, c1));
    } else {
      Dist += GUI_GetCharDistX(c0);
    }
  }
  return Dist;
}

static int _GetLineLen_SJIS(const char* s, int MaxLen) {
  int Len = 0;
  while (*s && Len < MaxLen) {
    U8 c0 = (U8)*s;
    if (c0 > LAST_SINGLE_BYTE) {
      // A lone lead byte counts as one, so that the caller steps onto the terminator.
      if (!s[1]) {
        return Len + 1;
      }
      s += 2;
      Len += 2;
    } else if (c0 == '\n') {
      return Len;
    } else {
      ++s;
      ++Len;
    }
  }
  return Len;
}

static void _DispLine_SJIS(const char* s, int Len) {
  while (--Len >= 0) {
    U8 c0 = (U8)*s++;
    if (c0 > LAST_SINGLE_BYTE) {
      U8 c1 = (U8)*s++;
      if (!c1) {
        return;
      }
      --Len;
      GL_DispChar(DB2SJIS(c0, c1));
    } else {
      GL_DispChar(c0);
    }
  }
}
