/*
 * BUTTON.h: a push button. Pressing it shows it down and tells its parent
 * WM_NOTIFICATION_CLICKED; releasing it over the button is the click
 * (WM_NOTIFICATION_RELEASED); sliding off it while pressed undoes the press
 * (WM_NOTIFICATION_MOVED_OUT) and no click follows unless the pointer comes back and is
 * released there. The button does not capture the pointer. Disabled (WM_DisableWindow), it
 * takes no input, lets go of a press as sliding off does, and shows its text in
 * BUTTON_COLOR_TEXT_DISABLED.
 *
 * It is drawn inside its widget effect's frame (raised, or pressed while down) as a face
 * of rounded corners, BUTTON_RADIUS, with a one-pixel outline, and its text centred on it
 * in the font of its look; the corners outside the face show the look's background.
 *
 * RAM: 56 bytes a button on the Cortex-M3 (80 on a 64-bit host), a BUTTON_Obj in the
 * memory pool beside the pool's block header; no static data. The text is not copied: it
 * must stay where it is while the button shows it.
 */
#ifndef BUTTON_H
#define BUTTON_H

#include "WIDGET.h"

#ifdef __cplusplus
extern "C" {
#endif

#if GUI_WINSUPPORT

#define BUTTON_RADIUS 3
#define BUTTON_COLOR_FACE GUI_LIGHTGRAY
#define BUTTON_COLOR_FACE_PRESSED 0x904020u
#define BUTTON_COLOR_TEXT GUI_BLACK
#define BUTTON_COLOR_TEXT_PRESSED GUI_WHITE
#define BUTTON_COLOR_TEXT_DISABLED GUI_GRAY
#define BUTTON_COLOR_OUTLINE GUI_GRAY

typedef WM_HWIN BUTTON_Handle;

/* x0, y0 relative to the parent (0: the desktop); Style: WM_CF_ flags; pText may be null.
 * 0 when the pool is full. */
BUTTON_Handle BUTTON_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id,
                                   U16 Style, const char* pText);
void BUTTON_SetText(BUTTON_Handle hObj, const char* pText);
int BUTTON_IsPressed(BUTTON_Handle hObj); /* 1 while the pointer is down on it */

#endif /* GUI_WINSUPPORT */

#ifdef __cplusplus
}
#endif

#endif /* BUTTON_H */
