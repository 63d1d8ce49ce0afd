// Stack alarms: how much of each task's stack is in use, the most seen since the session
// began, and a log line the first time a task's use rises above the threshold. A stack
// overflow is the commonest fault of these boards, and every task reply carries the
// stack's size and use.
#pragma once

#include "TASK.h"

#include <cstdint>

#define STACKALARM_DEFAULT_PCT 80
#define STACKALARM_MIN_PCT 1
#define STACKALARM_MAX_PCT 100

struct STACKALARM_TASK {
  uint32_t Id;      // 0: a free entry
  uint32_t MaxUsed; // the most bytes in use seen, of a stack of Size bytes
  uint32_t Size;
  uint8_t Alarmed; // its use rose above the threshold once; logged then
};

// The session of one reader of the committed cycles, by task id, so that a task that moves
// to another slot keeps its maximum.
struct STACKALARM {
  STACKALARM_TASK aTask[TASK_MAX_TASKS];
};

// The use in whole percent (rounded down), or -1 when the reply gives no stack information
// (base 0) or a size of 0.
int STACKALARM_GetPercent(uint32_t Base, uint32_t Size, uint32_t Used);
// Whether Used bytes of Size are more than Pct percent, exactly.
bool STACKALARM_IsAbove(uint32_t Size, uint32_t Used, int Pct);

void STACKALARM_Init(STACKALARM* p);
// Takes one committed cycle: the maxima grow, and each task whose use rises above Pct for
// the first time in the session is logged. Returns the number of such tasks. When more
// tasks were seen than entries exist, the entries of tasks no longer on the board go first.
int STACKALARM_Check(STACKALARM* p, const TARGET_SNAPSHOT& Snapshot, int Pct);
// The task's entry, or nullptr when the session has not seen it.
const STACKALARM_TASK* STACKALARM_Find(const STACKALARM* p, uint32_t Id);

// The viewer's own session, fed by the commit observer STACKALARM_OnCommit on the protocol
// thread and read by the task list on the user-interface thread (each under the module's
// lock). The threshold is set by the user-interface thread and read by the observer.
void STACKALARM_SetThreshold(int Pct);
int STACKALARM_GetThreshold(void);
void STACKALARM_OnCommit(void);
void STACKALARM_CopySession(STACKALARM* pDest);
void STACKALARM_ResetSession(void);
// Counts the changes of the session (checked cycles, resets), for windows that show it.
uint32_t STACKALARM_GetNumChanges(void);
