// 16-bit character codes as two bytes without a zero byte, so that they can travel inside
// zero-terminated strings. The markers 0xE0 and 0xE1 stand in for a zero high or low byte.

#include "GUI_Private.h"

/*********************************************************************
 *       Defines
 */
#define MARK_HIGH_ZERO 0xE0u
#define MARK_LOW_ZERO 0xE1u

/*********************************************************************
 *       Public functions
 */
void GUI_UC2DB(U16 Code, U8* pOut) {
  U8 High = (U8)(Code >> 8);
  U8 Low = (U8)Code;
  if (Code == 0) {
    pOut[0] = 0;
    pOut[1] = 0;
  } else if (High == 0) {
    pOut[0] = MARK_HIGH_ZERO;
    pOut[1] = Low;
  } else if (Low == 0) {
    pOut[0] = MARK_LOW_ZERO;
    pOut[1] = High;
  } else {
    pOut[0] = High;
    pOut[1] = Low;
  }
}

U16 GUI_DB2UC(U8 Byte0, U8 Byte1) {
  if (Byte0 == 0) {
    return 0;
  }
  if (Byte0 == MARK_HIGH_ZERO) {
    return Byte1;
  }
  if (Byte0 == MARK_LOW_ZERO) {
    return (U16)(Byte1 << 8);
  }
  return (U16)((Byte0 << 8) | Byte1);
}
