/*
 * CoreScene.h: one picture drawn by the display layer and the public drawing functions,
 * rendered by the host test and by the target test; both check the frame buffer's CRC-32
 * against CORE_SCENE_CRC.
 *
 * CORE_SCENE_CRC was taken from a rendering on the host (the host test prints the CRC it
 * got when it differs; its picture is core_scene.png in the test output). Change it only
 * together with the scene, after looking at that picture.
 */
#ifndef CORE_SCENE_H
#define CORE_SCENE_H

#define CORE_SCENE_CRC 0x220F4389u

#ifdef __cplusplus
extern "C" {
#endif

/* Needs a started library (GUI_Init); leaves the draw mode normal. */
void CoreScene_Draw(void);

#ifdef __cplusplus
}
#endif

#endif /* CORE_SCENE_H */
