/*
 * GUI_X_Rtos.h: what the glue for a preemptive kernel (GUI_X_Rtos.cpp) needs from the
 * kernel. The port defines these six functions, each a line or two over its kernel's own
 * calls, in a file of its own; the glue builds the whole GUI_X contract (GUI_X.h) on them.
 * On FreeRTOS, for instance:
 *
 *   static SemaphoreHandle_t _hMutex;
 *   void GUI_X_RTOS_CreateMutex(void) { _hMutex = xSemaphoreCreateMutex(); }
 *   void GUI_X_RTOS_TakeMutex(void)   { xSemaphoreTake(_hMutex, portMAX_DELAY); }
 *   void GUI_X_RTOS_GiveMutex(void)   { xSemaphoreGive(_hMutex); }
 *   U32  GUI_X_RTOS_GetTaskId(void)   { return (U32)(uintptr_t)xTaskGetCurrentTaskHandle(); }
 *   void GUI_X_RTOS_Delay(int ms)     { vTaskDelay(pdMS_TO_TICKS(ms)); }
 *   U32  GUI_X_RTOS_GetTickMs(void)   { return (U32)(xTaskGetTickCount() * portTICK_PERIOD_MS); }
 *
 * None of them is called from an interrupt handler, and none before the kernel runs,
 * except GUI_X_RTOS_GetTickMs from GUI_Init (GUI_X_Init).
 */
#ifndef GUI_X_RTOS_H
#define GUI_X_RTOS_H

#include "GUIType.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Once, from GUI_Init, before any task locks: creates the one library mutex. */
void GUI_X_RTOS_CreateMutex(void);
/* Blocks the calling task until it owns the mutex; never taken twice by one task. */
void GUI_X_RTOS_TakeMutex(void);
void GUI_X_RTOS_GiveMutex(void);
/* The calling task's identity: nonzero, distinct per task, fixed for the task's life
 * (its handle or control block address). */
U32 GUI_X_RTOS_GetTaskId(void);
/* Suspends the calling task for ms milliseconds; 0 or less: returns at once. */
void GUI_X_RTOS_Delay(int ms);
/* The kernel's tick in milliseconds; it wraps in 32 bits. */
U32 GUI_X_RTOS_GetTickMs(void);

#ifdef __cplusplus
}
#endif

#endif /* GUI_X_RTOS_H */
