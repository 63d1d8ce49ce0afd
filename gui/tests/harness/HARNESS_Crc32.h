/*
 * HARNESS_Crc32.h: CRC-32 of the frame buffer, the same on the host and on the target, so
 * that a scene rendered on both can be compared by one number.
 */
#ifndef HARNESS_CRC32_H
#define HARNESS_CRC32_H

#include <stddef.h>

#include "GUIType.h"

#ifdef __cplusplus
extern "C" {
#endif

/* CRC-32 as zlib and PNG compute it (reflected polynomial 0xEDB88320). */
U32 HARNESS_Crc32(const void* pData, size_t NumBytes);

/* CRC-32 of every pixel of the frame buffer, each index taken as two bytes, low byte
 * first, rows from the top: independent of the processor's byte order. */
U32 HARNESS_FrameBufferCrc32(void);

/* The same for any picture of xSize x ySize pixels, read by pfGetIndex: a controller's memory,
 * bands put together. */
U32 HARNESS_PictureCrc32(unsigned (*pfGetIndex)(int x, int y), int xSize, int ySize);

#ifdef __cplusplus
}
#endif

#endif /* HARNESS_CRC32_H */
