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
 *       Debug output
 *
 * Configured empty in every build: the library reports nothing.
 */
#define GUI_DEBUG_LOG(s)
#define GUI_DEBUG_WARN(s)
#define GUI_DEBUG_ERROROUT(s)
#define GUI_DEBUG_ASSERT(cond)

#endif /* GUI_PRIVATE_H */
