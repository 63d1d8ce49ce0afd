// Reset handler and vector table of a target program on the MPS2 boards.

#include "TARGET_Memory.h"
#include "TARGET_Semihost.h"

#include <stdint.h>

extern "C" {
extern uint32_t __stack_top[];
extern void (*__init_array_start[])();
extern void (*__init_array_end[])();
int main();
void Reset_Handler();
void TARGET_Fault();
}

namespace {

constexpr int NUM_CORE_VECTORS = 16;
constexpr uintptr_t SCB_CPACR = 0xE000ED88;
constexpr uint32_t CPACR_CP10_CP11_FULL = 0xFu << 20;

// The FPU is off after reset and the first floating-point instruction would fault, so it
// is switched on before anything else runs, even before the static data is laid out.
inline void _EnableFPU() {
#if defined(__ARM_FP)
  *reinterpret_cast<volatile uint32_t*>(SCB_CPACR) |= CPACR_CP10_CP11_FULL;
  __asm__ volatile("dsb\n\tisb" ::: "memory");
#endif
}

} // namespace

extern "C" void Reset_Handler() {
  _EnableFPU();
  TARGET_InitMemory();
  for (void (**f)() = __init_array_start; f < __init_array_end; ++f) {
    (*f)();
  }
  TARGET_Exit(main());
}

extern "C" void TARGET_Fault() {
  TARGET_Write("target: fault exception\n");
  TARGET_Exit(1);
}

__attribute__((section(".isr_vector"), used)) void (*const TARGET_aVector[NUM_CORE_VECTORS])() = {
    reinterpret_cast<void (*)()>(__stack_top), // initial stack pointer
    Reset_Handler,
    TARGET_Fault, // NMI
    TARGET_Fault, // hard fault
    TARGET_Fault, // memory management fault
    TARGET_Fault, // bus fault
    TARGET_Fault, // usage fault
};
