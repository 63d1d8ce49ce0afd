/*
 * HARNESS_Crc32: bitwise CRC-32. Slow and small: it runs once per scene, also on the
 * target, where a table would cost a kilobyte.
 */

#include "HARNESS_Crc32.h"

#include "Driver/LCD_FrameBuffer.h"

/*********************************************************************
 *
 *       Static prototypes
 */
static U32 _Update(U32 Crc, unsigned Byte);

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

U32 HARNESS_FrameBufferCrc32(void) {
  U32 Crc = 0xFFFFFFFFu;
  for (int y = 0; y < LCD_FB_YSIZE; y++) {
    for (int x = 0; x < LCD_FB_XSIZE; x++) {
      unsigned Index = LCD_FrameBuffer.aPixel[y][x];
      Crc = _Update(Crc, Index & 0xFFu);
      Crc = _Update(Crc, Index >> 8);
    }
  }
  return ~Crc;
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
