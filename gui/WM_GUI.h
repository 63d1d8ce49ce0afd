/*
 * WM_GUI.h: what the drawing code needs from the window manager — the visible parts of
 * the active window, one at a time, as the context's clipping rectangle.
 *
 *   if (WM__InitIVRSearch(&Rect)) do {
 *     ...draw, clipped to GUI_Context.ClipRect...
 *   } while (WM__GetNextIVR());
 *
 * The library's drawing code runs the loop through GUI__ForEachVisible (GUI_Private.h).
 * The loop must run until WM__GetNextIVR returns 0: that restores the clipping rectangle
 * the context had before. A search started while one is running (drawing code calling
 * drawing code) yields the part that is current once and leaves the outer search alone.
 * The caller holds the library lock for the whole loop.
 */
#ifndef WM_GUI_H
#define WM_GUI_H

#include "GUI.h"

#ifdef __cplusplus
extern "C" {
#endif

#if GUI_WINSUPPORT

/* pRect: screen coordinates, null for no limit. The parts are the rectangle cut to the
 * active window, its ancestors and the context's user clipping rectangle (window
 * coordinates), minus the visible children of the window and the visible windows above
 * it or above any of its ancestors. With a memory device selected the parts are the
 * rectangle cut to the device instead. Nonzero when a first part exists; it is then the
 * clipping rectangle. */
int WM__InitIVRSearch(const GUI_RECT* pRect);
/* Nonzero when a further part exists and has been made the clipping rectangle. */
int WM__GetNextIVR(void);
/* Searches running, the outermost included; 0 outside any. */
int WM__GetIVRDepth(void);
/* While a window paints (WM_PAINT), its invalid area (screen coordinates) bounds every
 * search on the display as well, apart from the user clipping rectangle, which the paint
 * callback keeps for itself. Null ends it. Returns the previous area. Lock held. */
const GUI_RECT* WM__SetPaintRect(const GUI_RECT* pRect);

/* Origin of the active window in antialiasing coordinates: multiplied by the context's
 * AA_Factor while high-resolution coordinates are on. */
int WM__GetOrgX_AA(void);
int WM__GetOrgY_AA(void);

#endif /* GUI_WINSUPPORT */

#ifdef __cplusplus
}
#endif

#endif /* WM_GUI_H */
