/*
 * ShapesScene.h: every plain shape in every draw mode, and laid-out text, rendered by the
 * host test and by the target test; both check the frame buffer's CRC-32 against
 * SHAPES_SCENE_CRC, so the integer geometry gives the same pixels on the Cortex-M3 as on
 * the host.
 *
 * SHAPES_SCENE_CRC was taken from a rendering on the host (the host test prints the CRC it
 * got when it differs; its picture is shapes_scene.png in the test output). Change it only
 * together with the scene, after looking at that picture.
 */
#ifndef SHAPES_SCENE_H
#define SHAPES_SCENE_H

#define SHAPES_SCENE_CRC 0x02E3EDA2u

#ifdef __cplusplus
extern "C" {
#endif

/* Needs a started library (GUI_Init); leaves the draw mode normal and the pen at 1. */
void ShapesScene_Draw(void);

#ifdef __cplusplus
}
#endif

#endif /* SHAPES_SCENE_H */
