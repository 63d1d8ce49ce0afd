/*
 * BOARD_Main: the example's program. It starts the library on the controller (whose bus, on
 * this example board, runs into the controller model of gui/tests/driver), draws its screen,
 * and reports over semihosting the CRC-32 of the picture in the controller's memory, which
 * must be the host's, and how deep the stack went.
 */

#include "BOARD.h"
#include "BOARD_Startup.h"
#include "DCSMODEL.h"
#include "HARNESS_Crc32.h"
#include "TARGET_Semihost.h"

/*********************************************************************
 *
 *       Defines
 */
#define BOARD_NUM_DIGITS_HEX 8
#define BOARD_NUM_DIGITS_DEC 10

/*********************************************************************
 *
 *       Static prototypes
 */
static void _WriteNumber(const char* pLabel, unsigned long v, unsigned Base, int NumDigits);

/*********************************************************************
 *
 *       Public functions
 */
int main(void) {
  int r = GUI_Init();
  if (r) {
    _WriteNumber("board: the display did not start, error 0x", (unsigned long)r, 16, 2);
    return 1;
  }
  BOARD_DrawScene();
  U32 Crc = HARNESS_PictureCrc32(DCSMODEL_GetPixel, LCD_XSIZE, LCD_YSIZE);
  _WriteNumber("board: picture CRC-32 0x", Crc, 16, BOARD_NUM_DIGITS_HEX);
  _WriteNumber("board: deepest stack, bytes ", (unsigned long)BOARD_GetStackDepth(), 10, 0);
  _WriteNumber("board: controller commands refused ", DCSMODEL_GetStats().NumErrors, 10, 0);
  return Crc == BOARD_EXPECTED_CRC && DCSMODEL_GetStats().NumErrors == 0 ? 0 : 1;
}

/*********************************************************************
 *
 *       Static functions
 */
/* No printf: the C library's would be the biggest module of the program. NumDigits 0: as many
 * as the value has. */
static void _WriteNumber(const char* pLabel, unsigned long v, unsigned Base, int NumDigits) {
  char ac[BOARD_NUM_DIGITS_DEC + 2];
  int i = BOARD_NUM_DIGITS_DEC;
  ac[i + 1] = 0;
  ac[i] = '\n';
  do {
    ac[--i] = "0123456789ABCDEF"[v % Base];
    v /= Base;
  } while ((v || BOARD_NUM_DIGITS_DEC - i < NumDigits) && i > 0);
  TARGET_Write(pLabel);
  TARGET_Write(&ac[i]);
}
