// The touch state stored from a real interrupt: the SysTick handler plays the touch
// controller's interrupt and stores a new state each time it runs, while the program's
// one task holds the library lock and reads the state back, as WM_HandlePID does. Every
// state read must be one that was stored, whole, and the states must come in order.

#include "GUI_Private.h"
#include "TARGET_Check.h"

#include <stdint.h>
#include <string.h>

namespace {

constexpr uintptr_t SCB_VTOR = 0xE000ED08;
constexpr uintptr_t SYST_CSR = 0xE000E010;
constexpr uintptr_t SYST_RVR = 0xE000E014;
constexpr uintptr_t SYST_CVR = 0xE000E018;
constexpr uintptr_t SCB_ICSR = 0xE000ED04;
constexpr uint32_t SYST_CSR_RUN = 0x7; /* enabled, interrupt on, processor clock */
constexpr uint32_t ICSR_PENDSTCLR = 1u << 25;
constexpr int NUM_CORE_VECTORS = 16;
constexpr int VECTOR_SYSTICK = 15;
constexpr uint32_t TICK_CYCLES = 3000; /* often enough to land inside many reads */
constexpr int NUM_STORES = 2000;

/* VTOR wants the table aligned to its size rounded up to a power of two, at least 128. */
alignas(128) void (*_aVector[NUM_CORE_VECTORS])();
volatile int _NumStores;

volatile uint32_t& _Reg(uintptr_t Addr) {
  return *reinterpret_cast<volatile uint32_t*>(Addr);
}

void _SysTick() {
  int i = _NumStores + 1;
  const GUI_PID_STATE s = {i, 2 * i, static_cast<U8>(i % 3 == 1)};
  GUI_PID_StoreState(&s);
  _NumStores = i;
}

void _StartTicks() {
  memcpy(_aVector, reinterpret_cast<const void*>(_Reg(SCB_VTOR)), sizeof(_aVector));
  _aVector[VECTOR_SYSTICK] = _SysTick;
  _Reg(SCB_VTOR) = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(_aVector));
  __asm__ volatile("dsb\n\tisb" ::: "memory");
  _Reg(SYST_RVR) = TICK_CYCLES - 1;
  _Reg(SYST_CVR) = 0;
  _Reg(SYST_CSR) = SYST_CSR_RUN;
}

/* A tick that came due while the counter was being stopped would still run. */
void _StopTicks() {
  _Reg(SYST_CSR) = 0;
  _Reg(SCB_ICSR) = ICSR_PENDSTCLR;
  __asm__ volatile("dsb\n\tisb" ::: "memory");
}

} // namespace

int main() {
  GUI_Init();
  const GUI_PID_STATE Released = {0, 0, 0};
  GUI_PID_StoreState(&Released);
  _StartTicks();
  int NumTorn = 0, NumBackwards = 0, xLast = 0;
  long NumReads = 0;
  GUI_Lock();
  while (_NumStores < NUM_STORES) {
    GUI_PID_STATE s;
    int Pressed = GUI_PID_GetState(&s);
    NumTorn += s.y != 2 * s.x || s.Pressed != (s.x % 3 == 1) || Pressed != s.Pressed;
    NumBackwards += s.x < xLast;
    xLast = s.x;
    NumReads++;
  }
  GUI_Unlock();
  _StopTicks();
  TARGET_CHECK_EQ_INT(NumTorn, 0);
  TARGET_CHECK_EQ_INT(NumBackwards, 0);
  TARGET_CHECK(NumReads > NUM_STORES); /* the reads ran between and across the stores */
  GUI_PID_STATE s;
  GUI_PID_GetState(&s);
  TARGET_CHECK_EQ_INT(s.x, _NumStores);
  TARGET_CHECK_EQ_INT(s.y, 2 * _NumStores);
  return TARGET_Result("touch_irq");
}
