/*
 * BOARD.h: the worked board example (guilib_board_example): configuration A on a Cortex-M3
 * whose display is an ST7789-kind controller on a 16-bit bus, with a RAM budget of 12 KB.
 *
 *   BOARD_DrawScene()   the application's one screen: a title in the 1-bpp font, values in
 *                       the 4-bpp antialiased font, numbers, four antialiased shapes and a
 *                       bitmap. The same function runs on the host's frame buffer, whose
 *                       CRC-32 (HARNESS_PictureCrc32 of the picture) is BOARD_EXPECTED_CRC,
 *                       and on the board, whose controller must hold the same picture.
 */
#ifndef BOARD_H
#define BOARD_H

#include "GUI.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Taken from the host's frame buffer; change it only together with the scene, after looking
 * at board_scene.png in the host test's output. */
#define BOARD_EXPECTED_CRC 0x98F1B515u

void BOARD_DrawScene(void);

#ifdef __cplusplus
}
#endif

#endif /* BOARD_H */
