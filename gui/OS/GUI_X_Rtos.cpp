/*
 * GUI_X_Rtos.cpp: the port for a preemptive kernel, over the six functions of GUI_X_Rtos.h
 * that the port maps onto its kernel. Every task that draws is a kernel task; the library
 * semaphore is the kernel's mutex, which need not be recursive because GUI_Lock counts the
 * nesting, and the clock is the kernel's tick.
 */

#include "GUI.h"
#include "GUI_X.h"
#include "GUI_X_Rtos.h"

/*********************************************************************
 *
 *       Static data
 */
static U32 _StartMs; /* the tick at GUI_X_Init, written before any task draws */

/*********************************************************************
 *
 *       Public data
 */
U32 GUI_X_NumSemTakes;

/*********************************************************************
 *
 *       Public functions
 */
void GUI_X_Init(void) {
  _StartMs = GUI_X_RTOS_GetTickMs();
}

void GUI_X_InitOS(void) {
  GUI_X_RTOS_CreateMutex();
}

void GUI_X_Lock(void) {
  GUI_X_RTOS_TakeMutex();
  GUI_X_NumSemTakes++;
}

void GUI_X_Unlock(void) {
  GUI_X_RTOS_GiveMutex();
}

U32 GUI_X_GetTaskId(void) {
  return GUI_X_RTOS_GetTaskId();
}

int GUI_X_GetTime(void) {
  return static_cast<int>(GUI_X_RTOS_GetTickMs() - _StartMs);
}

GUI_TIMER_TIME GUI_GetTime(void) {
  return GUI_X_GetTime();
}

void GUI_X_Delay(int ms) {
  if (ms > 0) {
    GUI_X_RTOS_Delay(ms);
  }
}

/* The kernel keeps time. */
void GUI_X_TickMs(void) {}
