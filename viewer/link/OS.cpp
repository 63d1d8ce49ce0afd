/*
 * Serves the millisecond tick from a replaceable clock, or from the platform's own while none is
 * set.
 */
#include "OS.h"

#include <atomic>

static std::atomic<OS_PF_GET_TICK> _pfGetTick{nullptr};

uint32_t OS_GetTickMs(void) {
  OS_PF_GET_TICK pf = _pfGetTick.load(std::memory_order_acquire);
  return pf ? pf() : OS__GetMonotonicMs();
}

void OS_SetTickSource(OS_PF_GET_TICK pfGetTick) {
  _pfGetTick.store(pfGetTick, std::memory_order_release);
}
