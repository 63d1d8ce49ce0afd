/*
 * TEXT.h: a text label. It takes no input.
 *
 * Inside its widget effect's frame, on the look's background, the text is laid out as
 * GUI_DispStringInRectWrap lays it out (GUI.h, text layout) with its alignment and word
 * wrapping, in the look's font and text colour.
 *
 * RAM: 60 bytes a label on the Cortex-M3 (88 on a 64-bit host), a TEXT_Obj in the memory
 * pool beside the pool's block header; no static data. The text is not copied: it must
 * stay where it is while the label shows it.
 */
#ifndef TEXT_H
#define TEXT_H

#include "WIDGET.h"

#ifdef __cplusplus
extern "C" {
#endif

#if GUI_WINSUPPORT

typedef WM_HWIN TEXT_Handle;

/* x0, y0 relative to the parent (0: the desktop); Style: WM_CF_ flags; pText may be null;
 * Align: GUI_TA_ flags, horizontal or'ed with vertical. 0 when the pool is full. */
TEXT_Handle TEXT_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id,
                               U16 Style, const char* pText, int Align);
void TEXT_SetText(TEXT_Handle hObj, const char* pText);
void TEXT_SetTextColor(TEXT_Handle hObj, GUI_COLOR Color);

#endif /* GUI_WINSUPPORT */

#ifdef __cplusplus
}
#endif

#endif /* TEXT_H */
