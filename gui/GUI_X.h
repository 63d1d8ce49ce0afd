/*
 * GUI_X.h: what a port supplies to the library — the one library semaphore, task
 * identifiers and the clock. The library's own recursive lock (GUI_Lock) is built on
 * these, so the semaphore need not be recursive.
 */
#ifndef GUI_X_H
#define GUI_X_H

#include "GUIType.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Once at start, before anything else of the port is used (the clock starts here). */
void GUI_X_Init(void);

/* Once from GUITASK_Init: sets up the library semaphore. */
void GUI_X_InitOS(void);

/* Blocks until the caller owns the library semaphore; GUI_X_Unlock gives it back. The
 * caller that locked is the one that unlocks. */
void GUI_X_Lock(void);
void GUI_X_Unlock(void);

/* Distinct per task and never 0 (0 marks a free context slot). */
U32 GUI_X_GetTaskId(void);

/* Milliseconds since GUI_X_Init, wrapping in 32 bits. */
int GUI_X_GetTime(void);

/* How often GUI_X_Lock has obtained the semaphore since program start. Written only by
 * the holder of the semaphore, so read it while holding the library lock or after the
 * other tasks have stopped. Lets tests see that nested locks take the semaphore once. */
extern U32 GUI_X_NumSemTakes;

/* Bare metal only: the board's 1-ms tick interrupt calls this to advance the clock. */
void GUI_X_TickMs(void);

#ifdef __cplusplus
}
#endif

#endif /* GUI_X_H */
