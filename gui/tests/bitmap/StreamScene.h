/*
 * StreamScene.h: streamed bitmap blocks of each depth and clipped vertical lines, rendered
 * by the host test and by the target test of configuration B; both check the frame
 * buffer's CRC-32 against STREAM_SCENE_CRC.
 *
 * STREAM_SCENE_CRC was taken from a rendering on the host, whose blocks and lines the other
 * host tests check pixel for pixel (the scene test prints the CRC it got when it differs;
 * its picture is stream_scene.png in the test output). Change it only with the scene.
 */
#ifndef STREAM_SCENE_H
#define STREAM_SCENE_H

#define STREAM_SCENE_CRC 0x50E30EC8u

#ifdef __cplusplus
extern "C" {
#endif

/* Needs a started library (GUI_Init). */
void StreamScene_Draw(void);

#ifdef __cplusplus
}
#endif

#endif /* STREAM_SCENE_H */
