/*
 * GUIConf.h of configuration A: what the library supports in this build. Everything not
 * set here takes its value from GUI_ConfDefaults.h.
 */
#ifndef GUICONF_H
#define GUICONF_H

#define GUI_OS 1 /* locking for several tasks */
#define GUI_SUPPORT_TOUCH 1
#define GUI_SUPPORT_UNICODE 1
#define GUI_DEFAULT_FONT &GUI_Font6x8
#ifndef GUI_ALLOC_SIZE       /* a board with little RAM may give its own (docs/porting.md) */
#define GUI_ALLOC_SIZE 10000 /* bytes of the memory-block pool */
#endif
#define GUI_WINSUPPORT 1
#define GUI_SUPPORT_MEMDEV 1
#define GUI_SUPPORT_AA 1

#endif /* GUICONF_H */
