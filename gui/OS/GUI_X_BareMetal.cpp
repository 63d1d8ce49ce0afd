/*
 * GUI_X_BareMetal.cpp: the port for a target without an operating system. There is one
 * task, so the semaphore is never contended and only counted; the clock is a millisecond
 * counter that the board's tick interrupt advances. With several tasks this lock would
 * let them all in at once: a kernel takes GUI_X_Rtos.cpp instead.
 */

#include "GUI.h"
#include "GUI_X.h"

/*********************************************************************
 *
 *       Defines
 */
#define GUI_X_SINGLE_TASK_ID 1u

/*********************************************************************
 *
 *       Static data
 */
static volatile U32 _TimeMs;

U32 GUI_X_NumSemTakes;

/*********************************************************************
 *
 *       Public functions
 */
void GUI_X_Init(void) {
  _TimeMs = 0;
}

void GUI_X_InitOS(void) {}

void GUI_X_Lock(void) {
  GUI_X_NumSemTakes++;
}

void GUI_X_Unlock(void) {}

U32 GUI_X_GetTaskId(void) {
  return GUI_X_SINGLE_TASK_ID;
}

int GUI_X_GetTime(void) {
  return static_cast<int>(_TimeMs);
}

void GUI_X_TickMs(void) {
  _TimeMs = _TimeMs + 1;
}

GUI_TIMER_TIME GUI_GetTime(void) {
  return GUI_X_GetTime();
}

/* The tick interrupt moves the clock on while this waits; with interrupts off it would
 * wait for ever. */
void GUI_X_Delay(int ms) {
  U32 t0 = _TimeMs;
  while (ms > 0 && _TimeMs - t0 < static_cast<U32>(ms)) {
  }
}
