/*
 * BOARD_Startup.h: what the example's start-up tells main.
 */
#ifndef BOARD_STARTUP_H
#define BOARD_STARTUP_H

#define BOARD_STACK_CHECK_BYTES 8192  /* stack painted at reset: the depth measurable */
#define BOARD_STACK_RESERVED_WORDS 16 /* the reset handler's own frame, left unpainted */

#ifdef __cplusplus
extern "C" {
#endif

/* Bytes of stack used so far, the deepest point since reset. */
int BOARD_GetStackDepth(void);

#ifdef __cplusplus
}
#endif

#endif /* BOARD_STARTUP_H */
