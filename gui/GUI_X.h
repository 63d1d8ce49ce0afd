/*
 * GUI_X.h: what a port supplies to the library, the operating-system glue. One file of
 * gui/OS defines all of it: GUI_X_Host.cpp (threads of a hosted system), GUI_X_BareMetal.cpp
 * (one task, a tick interrupt) or GUI_X_Rtos.cpp (a preemptive kernel, through the six
 * functions of OS/GUI_X_Rtos.h). A port for something else defines every function and the
 * one variable below; a missing one fails to link.
 *
 *   function           called by                          with GUI_OS 0
 *   GUI_X_Init         GUI_Init, first                    called
 *   GUI_X_InitOS       GUITASK_Init, from GUI_Init        not called
 *   GUI_X_Lock/Unlock  GUI_Lock/GUI_Unlock, outermost     not called
 *   GUI_X_GetTaskId    GUI_Lock, every level              not called
 *   GUI_X_GetTime      GUI_GetTime                        called
 *   GUI_GetTime        the software timers, applications  called
 *   GUI_X_Delay        applications                       called
 *   GUI_X_TickMs       the board's 1-ms tick interrupt    called
 *
 * The library's own recursive lock (GUI_Lock) is built on GUI_X_Lock, so the semaphore
 * need not be recursive. Nothing here is called from an interrupt handler except
 * GUI_X_TickMs; touch input from an interrupt goes through GUI_PID_StoreState.
 */
#ifndef GUI_X_H
#define GUI_X_H

#include "GUIType.h"
#include "GUI_ConfDefaults.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Once at start, before anything else of the port is used (the clock starts here). */
void GUI_X_Init(void);

/* Once from GUITASK_Init: sets up the library semaphore. */
void GUI_X_InitOS(void);

/* Blocks until the caller owns the library semaphore; GUI_X_Unlock gives it back. The
 * caller that locked is the one that unlocks, and it never locks twice without unlocking
 * in between. A kernel mutex with priority inheritance suits it best. */
void GUI_X_Lock(void);
void GUI_X_Unlock(void);

/* Distinct per task and never 0 (0 marks a free context slot); the same value for the
 * whole life of a task. Called on every GUI_Lock, so it must be quick. */
U32 GUI_X_GetTaskId(void);

/* Milliseconds since GUI_X_Init, wrapping in 32 bits. */
int GUI_X_GetTime(void);

/* The clock of the software timers (GUI_TIMER_), declared in GUI.h: the glue defines it,
 * as GUI_X_GetTime. Times are compared by their difference, so the wrap does no harm. */
GUI_TIMER_TIME GUI_GetTime(void);

/* Waits ms milliseconds (none for 0 or less), letting other tasks run where there are
 * any. Never called with the library lock held by the library itself. */
void GUI_X_Delay(int ms);

/* How often GUI_X_Lock has obtained the semaphore since program start. Written only by
 * the holder of the semaphore, so read it while holding the library lock or after the
 * other tasks have stopped. Lets tests see that nested locks take the semaphore once. */
extern U32 GUI_X_NumSemTakes;

/* Bare metal only: the board's 1-ms tick interrupt calls this to advance the clock. The
 * other glues keep time by themselves and define it empty. */
void GUI_X_TickMs(void);

#ifdef __cplusplus
}
#endif

#endif /* GUI_X_H */
