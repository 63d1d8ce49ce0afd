/*
 * BitmapScene.h: 565, M565, RLE8 and RLE4 bitmaps drawn plain, clipped, magnified and in
 * bands, rendered by the host test and by the target test; both check the frame buffer's
 * CRC-32 against BITMAP_SCENE_CRC.
 *
 * BITMAP_SCENE_CRC was taken from a rendering on the host, whose drawers the other host
 * tests check pixel for pixel (the scene test prints the CRC it got when it differs; its
 * picture is bitmap_scene.png in the test output). Change it only together with the scene.
 */
#ifndef BITMAP_SCENE_H
#define BITMAP_SCENE_H

#define BITMAP_SCENE_CRC 0xF49E4BF0u

#ifdef __cplusplus
extern "C" {
#endif

/* Needs a started library (GUI_Init). */
void BitmapScene_Draw(void);

#ifdef __cplusplus
}
#endif

#endif /* BITMAP_SCENE_H */
