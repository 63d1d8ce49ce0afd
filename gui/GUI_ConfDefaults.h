/*
 * GUI_ConfDefaults.h: the configuration of the library core. GUIConf.h of the build's
 * configuration sets what differs; every key it leaves out gets its default here, and the
 * derived keys are computed from the others.
 */
#ifndef GUI_CONFDEFAULTS_H
#define GUI_CONFDEFAULTS_H

#include "GUIConf.h"

/*********************************************************************
 *
 *       Keys a configuration may set
 */
#ifndef GUI_OS
#define GUI_OS 0
#endif
#ifndef GUI_SUPPORT_TOUCH
#define GUI_SUPPORT_TOUCH 0
#endif
#ifndef GUI_SUPPORT_UNICODE
#define GUI_SUPPORT_UNICODE 1
#endif
#ifndef GUI_DEFAULT_FONT
#define GUI_DEFAULT_FONT &GUI_Font6x8
#endif
#ifndef GUI_ALLOC_SIZE
#define GUI_ALLOC_SIZE 10000
#endif
#ifndef GUI_WINSUPPORT
#define GUI_WINSUPPORT 1
#endif
#ifndef GUI_SUPPORT_MEMDEV
#define GUI_SUPPORT_MEMDEV 0
#endif
#ifndef GUI_SUPPORT_AA
#define GUI_SUPPORT_AA 1
#endif

/*********************************************************************
 *
 *       Values shared by every configuration
 */
#ifndef GUI_NUM_LAYERS
#define GUI_NUM_LAYERS 1
#endif
#ifndef GUI_SUPPORT_MOUSE
#define GUI_SUPPORT_MOUSE 0
#endif
#ifndef GUI_SUPPORT_CURSOR
#define GUI_SUPPORT_CURSOR (GUI_SUPPORT_MOUSE || GUI_SUPPORT_TOUCH)
#endif
/* A memory device is a second device beside the display, and so is a second layer. */
#ifndef GUI_SUPPORT_DEVICES
#define GUI_SUPPORT_DEVICES (GUI_SUPPORT_MEMDEV || (GUI_NUM_LAYERS > 1))
#endif
#ifndef GUI_SUPPORT_ROTATION
#define GUI_SUPPORT_ROTATION 1
#endif
#ifndef GUI_COMPATIBLE_MODE
#define GUI_COMPATIBLE_MODE 1
#endif
#ifndef GUI_SUPPORT_LARGE_BITMAPS
#define GUI_SUPPORT_LARGE_BITMAPS 0
#endif
#ifndef GUI_TIMER_TIME
#define GUI_TIMER_TIME int
#endif
/* Memory handles and block sizes are signed 16-bit. */
#ifndef GUI_ALLOC_DATATYPE
#define GUI_ALLOC_DATATYPE I16
#endif
#ifndef GUI_MAXTASK
#define GUI_MAXTASK 4
#endif
#ifndef GUI_DEBUG_LEVEL
#define GUI_DEBUG_LEVEL 1
#endif
#define GUI_VERSION 39001
/* Misuse the library can see (a stale handle, an unbalanced GUI_AA_Exit, an internal call
 * without the lock) aborts wherever a host runs the program and in target debug builds; a
 * target release build carries none of the checks. */
#ifndef GUI_DEBUG_CHECKS
#if defined(__arm__) && defined(NDEBUG)
#define GUI_DEBUG_CHECKS 0
#else
#define GUI_DEBUG_CHECKS 1
#endif
#endif

/*********************************************************************
 *
 *       Locking
 *
 * Without an operating system the lock and the per-task contexts compile to nothing.
 */
#if GUI_OS
#define GUI_LOCK() GUI_Lock()
#define GUI_UNLOCK() GUI_Unlock()
#define GUITASK_INIT() GUITASK_Init()
#define GUITASK_COPY_CONTEXT() GUITASK_CopyContext()
#else
#define GUI_LOCK()
#define GUI_UNLOCK()
#define GUITASK_INIT()
#define GUITASK_COPY_CONTEXT()
#endif

#endif /* GUI_CONFDEFAULTS_H */
