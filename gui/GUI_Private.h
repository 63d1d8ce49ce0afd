/*
 * GUI_Private.h: everything a module of the library may use, the level-0 functions of
 * the display and the window manager's internals included. Not for applications.
 */
#ifndef GUI_PRIVATE_H
#define GUI_PRIVATE_H

#include "GUI_Protected.h"
#include "LCD_Private.h"

#if defined(__has_include)
#if __has_include("GUI_X.h")
#include "GUI_X.h"
#endif
#if GUI_WINSUPPORT && __has_include("WM_GUI.h")
#include "WM_GUI.h"
#endif
#endif

/*********************************************************************
 *
 *       16-bpp bitmaps (LCD_DrawBitmap_565)
 */
#ifdef __cplusplus
extern "C" {
#endif
/* The drawer that the 565 and M565 formats share: pfIndex2Color is the format's converter,
 * SwapRB the red/blue swap a display must have to take the data unchanged. */
void LCD__DrawBitmap16(int x0, int y0, int xsize, int ysize, const U8* pPixel, int xMag,
                       int yMag, tLCDDEV_Index2Color* pfIndex2Color, int SwapRB);
#ifdef __cplusplus
}
#endif

/*********************************************************************
 *
 *       Debug output
 *
 * Configured empty in every build: the library reports nothing.
 */
#define GUI_DEBUG_LOG(s)
#define GUI_DEBUG_WARN(s)
#define GUI_DEBUG_ERROROUT(s)
#define GUI_DEBUG_ASSERT(cond)

#endif /* GUI_PRIVATE_H */
