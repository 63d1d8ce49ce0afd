/*
 * BOARD_Startup: reset, vector table and tick of the example's Cortex-M3 (QEMU's mps2-an385,
 * 25 MHz). The reset handler lays out the static data, paints the stack so that main can tell
 * how deep it went, starts the 1-ms SysTick that drives GUI_X_TickMs, and runs main.
 */

#include "BOARD_Startup.h"
#include "GUI_X.h"
#include "TARGET_Memory.h"
#include "TARGET_Semihost.h"

#include <stdint.h>

/*********************************************************************
 *
 *       Defines
 */
#define BOARD_CPU_HZ 25000000u
#define BOARD_TICK_HZ 1000u
#define BOARD_NUM_VECTORS 16
#define BOARD_VECTOR_SYSTICK 15
#define BOARD_STACK_PAINT 0xC5C5C5C5u
#define SYST_CSR (*(volatile uint32_t*)0xE000E010u)
#define SYST_RVR (*(volatile uint32_t*)0xE000E014u)
#define SYST_CVR (*(volatile uint32_t*)0xE000E018u)
#define SYST_CSR_ENABLE_TICKINT_CORECLK 0x7u

/*********************************************************************
 *
 *       Static prototypes
 */
extern "C" {
extern uint32_t __stack_top[];
int main();
void Reset_Handler();
void BOARD_Fault();
void BOARD_SysTick();
}

static inline uintptr_t _GetStackTop() {
  return reinterpret_cast<uintptr_t>(__stack_top);
}

/*********************************************************************
 *
 *       Public functions
 */
extern "C" void Reset_Handler() {
  TARGET_InitMemory();
  /* Below this function's own frame, which is small and ends here. */
  for (uintptr_t a = _GetStackTop() - BOARD_STACK_CHECK_BYTES;
       a < _GetStackTop() - BOARD_STACK_RESERVED_WORDS * sizeof(uint32_t); a += sizeof(uint32_t)) {
    *reinterpret_cast<volatile uint32_t*>(a) = BOARD_STACK_PAINT;
  }
  SYST_RVR = BOARD_CPU_HZ / BOARD_TICK_HZ - 1;
  SYST_CVR = 0;
  SYST_CSR = SYST_CSR_ENABLE_TICKINT_CORECLK;
  TARGET_Exit(main());
}

int BOARD_GetStackDepth(void) {
  uintptr_t a = _GetStackTop() - BOARD_STACK_CHECK_BYTES;
  while (a < _GetStackTop() && *reinterpret_cast<volatile uint32_t*>(a) == BOARD_STACK_PAINT) {
    a += sizeof(uint32_t);
  }
  return static_cast<int>(_GetStackTop() - a);
}

extern "C" void BOARD_SysTick() {
  GUI_X_TickMs();
}

extern "C" void BOARD_Fault() {
  TARGET_Write("board: fault exception\n");
  TARGET_Exit(1);
}

/* The core's vectors only: the example uses no peripheral interrupt. */
__attribute__((section(".isr_vector"), used)) void (*const BOARD_aVector[BOARD_NUM_VECTORS])() = {
    reinterpret_cast<void (*)()>(__stack_top), /* initial stack pointer */
    Reset_Handler,
    BOARD_Fault,
    BOARD_Fault,
    BOARD_Fault,
    BOARD_Fault,
    BOARD_Fault,
    0,
    0,
    0,
    0,
    BOARD_Fault, /* SVCall */
    BOARD_Fault, /* debug monitor */
    0,
    BOARD_Fault,  /* PendSV */
    BOARD_SysTick /* SysTick */
};
static_assert(BOARD_VECTOR_SYSTICK == BOARD_NUM_VECTORS - 1, "SysTick is the last core vector");
