// The few operating-system services of the link that are not serial ports: the monotonic
// millisecond tick, sleeping and the protocol thread.
#pragma once

#include <cstdint>

typedef uint32_t (*OS_PF_GET_TICK)(void);
typedef void (*OS_PF_THREAD)(void);

// Milliseconds of a monotonic clock; it wraps after 2^32 ms, so compare ticks only by
// their signed 32-bit difference.
uint32_t OS_GetTickMs(void);

// Replaces the clock behind OS_GetTickMs (a test's own clock); NULL restores the real one.
void OS_SetTickSource(OS_PF_GET_TICK pfGetTick);

void OS_Sleep(int Ms);
void OS_SleepUs(int Us);

// Starts a detached thread, named (at most 15 characters) where the system shows names of
// threads. Returns 0 on success.
int OS_CreateThread(OS_PF_THREAD pfThread, const char* sName);

// The platform's own clock, behind OS_GetTickMs.
uint32_t OS__GetMonotonicMs(void);
