/*
 * CHECKBOX.h: a check box with its text. A click on it (the pointer released over it
 * after a press on it) turns the check mark on or off and tells its parent
 * WM_NOTIFICATION_VALUE_CHANGED after WM_NOTIFICATION_RELEASED; the press itself, and
 * sliding off, are told as a button tells them (BUTTON.h). It does not capture the
 * pointer. Disabled, it takes no input, lets go of a press as sliding off does, and shows
 * its text in CHECKBOX_COLOR_TEXT_DISABLED.
 *
 * Inside its widget effect's frame it draws a box of CHECKBOX_BOX_SIZE pixels at the left,
 * centred vertically, and its text to the right of it in the look's text colour and font,
 * on the look's background. The box is CHECKBOX_COLOR_BOX inside a one-pixel
 * CHECKBOX_COLOR_FRAME border (CHECKBOX_COLOR_BOX_PRESSED while the pointer is down on it);
 * the check mark two strokes of a 2-pixel pen in CHECKBOX_COLOR_MARK.
 *
 * RAM: 56 bytes a check box on the Cortex-M3 (80 on a 64-bit host), a CHECKBOX_Obj in the
 * memory pool beside the pool's block header; no static data. The text is not copied.
 */
#ifndef CHECKBOX_H
#define CHECKBOX_H

#include "WIDGET.h"

#ifdef __cplusplus
extern "C" {
#endif

#if GUI_WINSUPPORT

#define CHECKBOX_BOX_SIZE 13
#define CHECKBOX_TEXT_GAP 4 /* pixels between the box and the text */
#define CHECKBOX_COLOR_BOX GUI_WHITE
#define CHECKBOX_COLOR_BOX_PRESSED GUI_LIGHTGRAY
#define CHECKBOX_COLOR_FRAME GUI_GRAY
#define CHECKBOX_COLOR_MARK GUI_BLACK
#define CHECKBOX_COLOR_TEXT_DISABLED GUI_GRAY

typedef WM_HWIN CHECKBOX_Handle;

/* x0, y0 relative to the parent (0: the desktop); Style: WM_CF_ flags; pText may be null.
 * Unchecked; 0 when the pool is full. */
CHECKBOX_Handle CHECKBOX_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent,
                                       int Id, U16 Style, const char* pText);
int CHECKBOX_IsChecked(CHECKBOX_Handle hObj);
/* Sets the check mark (nonzero: on) without telling the parent. */
void CHECKBOX_SetState(CHECKBOX_Handle hObj, int Checked);

#endif /* GUI_WINSUPPORT */

#ifdef __cplusplus
}
#endif

#endif /* CHECKBOX_H */
