/*
 * WidgetsScene.h: every widget on one panel, driven by a recorded touch sequence through
 * GUI_PID_StoreState, WM_HandlePID and WM_Exec, as a touch driver and the application's
 * loop drive them. The host test and the target test both play it and check the frame buffer's
 * CRC-32 against WIDGETS_SCENE_CRC and what the panel heard against the same counts, so
 * the widgets behave and draw the same on the Cortex-M3 as on the host.
 *
 * WIDGETS_SCENE_CRC was taken from a rendering on the host (the host test prints the CRC
 * it got when it differs; its picture is widgets_scene.png in the test output). Change it
 * only together with the scene, after looking at that picture.
 */
#ifndef WIDGETS_SCENE_H
#define WIDGETS_SCENE_H

#define WIDGETS_SCENE_CRC 0x3C104985u

#ifdef __cplusplus
extern "C" {
#endif

/* What the panel was told, and the widgets' states at the end. */
typedef struct {
  int NumClicks;       /* WM_NOTIFICATION_RELEASED of the button */
  int NumToggles;      /* WM_NOTIFICATION_VALUE_CHANGED of the check box */
  int NumSliderMoves;  /* WM_NOTIFICATION_VALUE_CHANGED of the slider */
  int Checked;         /* the check box at the end */
  int SliderValue;     /* the slider at the end */
  int CapturedOffSide; /* the slider still had the pointer when it was off the slider */
} WIDGETS_SCENE_RESULT;

/* The counts that WidgetsScene_Play must give; worked out from the touch table by hand. */
#define WIDGETS_SCENE_CLICKS 2
#define WIDGETS_SCENE_TOGGLES 3
#define WIDGETS_SCENE_SLIDER_MOVES 3
#define WIDGETS_SCENE_CHECKED 1
#define WIDGETS_SCENE_SLIDER_VALUE 100

/* Needs a started library (GUI_Init); deletes the windows it made before it returns, and
 * leaves the picture on the display. */
void WidgetsScene_Play(WIDGETS_SCENE_RESULT* pResult);

#ifdef __cplusplus
}
#endif

#endif /* WIDGETS_SCENE_H */
