/*
 * DEMO_Hashes.h: the CRC-32 of the frame buffer (HARNESS_FrameBufferCrc32) after
 * DEMO_Render of each screen, which the host test and the program on the board both
 * check.
 *
 * The values were taken from renderings on the host: the host test prints the CRC it got
 * for every screen that differs and writes the screen as demo_<name>.png into the test
 * output. Change a value only together with its screen, after looking at that picture;
 * the board must then give the same number under QEMU.
 */
#ifndef DEMO_HASHES_H
#define DEMO_HASHES_H

#include "DEMO.h"

static const U32 DEMO_aExpectedCrc[DEMO_NUM_SCREENS] = {
    0x7F779310u, /* text */
    0xCFA26C96u, /* numbers */
    0x68A6A7D7u, /* colours */
    0xBF03E79Eu, /* antialias */
    0xD1BB95C5u, /* bitmaps */
    0x5501A90Cu, /* windows */
    0x7CB99969u, /* timers */
};

#endif /* DEMO_HASHES_H */
