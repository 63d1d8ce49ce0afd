/*
 * WMRepaintScene.h: windows that overlap, move, resize, hide, show, change their order and
 * go away, repainted by WM_Exec after every step. The host test checks each step pixel by
 * pixel; host and target both check WM_REPAINT_SCENE_CRC, the CRC-32 of the frame-buffer
 * CRCs after the first paint and after each step.
 *
 * Every window, the desktop too, fills itself with WMRepaintScene_Color(its id, the
 * generation), and the generation is the number of the step, so a pixel tells which window
 * painted it and in which step.
 *
 * WM_REPAINT_SCENE_CRC was taken from a rendering on the host (the host test prints the CRC
 * it got when it differs). Change it only together with the scene, after the host test has
 * passed pixel by pixel.
 */
#ifndef WM_REPAINT_SCENE_H
#define WM_REPAINT_SCENE_H

#include "WM.h"

#define WM_REPAINT_SCENE_CRC 0x811B355Eu
#define WM_REPAINT_SCENE_NUM_IDS 7 /* 0 the desktop, 1 to 6 the windows */

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
  WMRS_MOVE,    /* by a, b */
  WMRS_MOVETO,  /* to a, b in the parent */
  WMRS_SETSIZE, /* a by b */
  WMRS_RESIZE,  /* by a, b */
  WMRS_HIDE,
  WMRS_SHOW,
  WMRS_TOP,
  WMRS_BOTTOM,
  WMRS_DELETE,     /* with its descendants */
  WMRS_INVALIDATE, /* the rectangle a, b, c, d of the window */
} WMRS_KIND;

typedef struct {
  const char* pName;
  WMRS_KIND Kind;
  int Id;
  int a, b, c, d;
} WMRS_STEP;

/* Needs a started library. Creates the windows (one of them hidden); nothing is painted
 * yet, generation 0. */
void WMRepaintScene_Begin(void);
int WMRepaintScene_NumSteps(void);
const WMRS_STEP* WMRepaintScene_GetStep(int i);
/* Generation i + 1, then the step; no painting. */
void WMRepaintScene_DoStep(int i);
WM_HWIN WMRepaintScene_GetWindow(int Id); /* 0 once deleted */
int WMRepaintScene_GetId(WM_HWIN hWin);   /* -1 for a window not of the scene */
GUI_COLOR WMRepaintScene_Color(int Id, int Gen);
/* WM_PAINT messages window Id has received since WMRepaintScene_Begin. */
int WMRepaintScene_NumPaints(int Id);
/* Begin, WM_Exec, then every step followed by WM_Exec; the CRC-32 of the frame buffer's
 * CRC-32 after each of those paints, the values taken little-endian. */
U32 WMRepaintScene_Run(void);

#ifdef __cplusplus
}
#endif

#endif /* WM_REPAINT_SCENE_H */
