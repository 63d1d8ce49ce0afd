/*
 * HARNESS_Crc32: bitwise CRC-32. Slow and small: it runs once per scene, also on the
 * target, where a table would cost a kilobyte.
 */

#include "HARNESS_Crc32.h"

#include "Driver/LCD_Driver.h"

/*********************************************************************
 *
 *       Static prototypes
 */
static U32 _Update(U32 Crc, unsigned Byte);
static unsigned _GetDisplayIndex(int x, int y);

/*********************************************************************
 *
 *       Public functions
 */
U32 HARNESS_Crc32(const void* pData, size_t NumBytes) {
  const U8* p = (const U8*)pData;
  U32 Crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < NumBytes; i++) {
    Crc = _Update(Crc, p[i]);
  }
  return ~Crc;
}

U32 HARNESS_PictureCrc32(unsigned (*pfGetIndex)(int x, int y), int xSize, int ySize) {
  U32 Crc = 0xFFFFFFFFu;
  for (int y = 0; y < ySize; y++) {
    for (int x = 0; x < xSize; x++) {
      unsigned Index = pfGetIndex(x, y);
      Crc = _Update(Crc, Index & 0xFFu);
      Crc = _Update(Crc, (Index >> 8) & 0xFFu);
    }
  }
  return ~Crc;
}

U32 HARNESS_FrameBufferCrc32(void) {
  return HARNESS_PictureCrc32(_GetDisplayIndex, LCD_XSIZE, LCD_YSIZE);
}

/*********************************************************************
 *
 *       Static functions
 */
static U32 _Update(U32 Crc, unsigned Byte) {
  Crc ^= Byte;
  for (int i = 0; i < 8; i++) {
    Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
  }
  return Crc;
}

/* Through the device's table: the frame buffer's read is the plain look-up. */
static unsigned _GetDisplayIndex(int x, int y) {
  return LCD_L0_APIList.pfGetPixelIndex(x, y);
}
