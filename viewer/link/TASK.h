// The target data model: the working snapshot that one poll cycle fills, the committed
// snapshot with its load histories that the windows show, and the evaluation of replies.
#pragma once

#include "RX.h"

#include <atomic>
#include <cstdint>

#define TASK_MAX_TASKS 100
#define TASK_NAME_SIZE 80
#define TASK_NUM_SAMPLES 2000
#define TASK_MAX_MISSED 20
#define TASK_LOAD_MAX 10000
#define TASK_MAX_LIST_IDS 63 // (255 - 1) / 4 ids fit one task list reply
#define TASK_SAMPLE_GAP -1   // history sample of a cycle that did not report the task

// Stages of the request cycle.
enum {
  STAGE_SYSINFO = 0,
  STAGE_STEP = 1,
  STAGE_TASKLIST = 2,
  STAGE_TASKSTATUS = 3,
  STAGE_TRACE = 4, // after the system information (and a step), while a trace code waits
  STAGE_NUM
};

// Packet types.
#define TASK_TYPE_TERMINAL RX_TYPE_TERMINAL
#define TASK_TYPE_SYSINFO 0x73
#define TASK_TYPE_STEP 0x53
#define TASK_TYPE_TASKLIST 0x6C
#define TASK_TYPE_TASKSTATUS 0x74
#define TASK_TYPE_TRACE 0x54 // 'T' and the trace code; the reply: 'T', the code, 1 on or 0 off
#define TASK_MAX_REQUEST_SIZE 5

// Values of PendingStepCmd; the step request carries the value minus one.
#define STEP_CMD_NONE 0
#define STEP_CMD_ON 1
#define STEP_CMD_OFF 2
#define STEP_CMD_TICK 3

// Values of PendingTraceCode.
#define TRACE_CODE_NONE 0
#define TRACE_CODE_START 0x45
#define TRACE_CODE_STOP 0x44
#define TRACE_CODE_CLEAR 0x43

struct STACK_INFO {
  uint32_t Base; // 0: no stack information, 1: sizes without an address
  uint32_t Size;
  uint32_t Used;
};

struct TASK_INFO {
  uint32_t TimeStamp;
  uint32_t TimeoutAux;
  int32_t Prio;
  uint32_t Id; // 0 marks a free slot
  char Name[TASK_NAME_SIZE];
  int16_t Status;
  STACK_INFO Stack;
  uint32_t Data;
  uint32_t Timeout;
  uint32_t ExecTime;
  int32_t Load; // hundredths of a percent
  uint32_t NumContextSwitches;
  uint8_t NotReported; // committed snapshot: the last cycle's task list did not name it
};

struct TARGET_SNAPSHOT {
  uint16_t Version;
  char CpuName[TASK_NAME_SIZE];
  int32_t NumTasks;
  uint8_t Flags;
  uint32_t Ticks;
  uint32_t CurrentTask;
  uint32_t NumCycles;
  TASK_INFO Tasks[TASK_MAX_TASKS];
  STACK_INFO IntStack;
};

struct TASK_LOAD_HISTORY {
  int32_t Samples[TASK_NUM_SAMPLES]; // newest at index 0
  uint32_t NumSamples;
  uint32_t NumMissed;
};

// When each committed cycle was committed, in OS_GetTickMs milliseconds of the host: sample
// i of every history is of the cycle committed at aTimeMs[i], so the diagram places samples
// by time whatever the number of tasks or the update delay.
struct TASK_CYCLE_TIMES {
  uint32_t aTimeMs[TASK_NUM_SAMPLES]; // newest at index 0
  uint32_t NumTimes;
  uint32_t FirstMs; // the commit of the first cycle since TASK_Init: time 0 of the session
};

// Milliseconds from the session's first cycle to the commit of sample i's cycle (the clock
// wraps after 49 days, so the difference is taken in 32 bits).
inline int64_t TASK_GetCycleMs(const TASK_CYCLE_TIMES& c, int i) {
  return int64_t(uint32_t(c.aTimeMs[i] - c.FirstMs));
}

// Set by the Trace menu and keys on the user-interface thread, read by the protocol thread.
extern std::atomic<uint8_t> PendingStepCmd;
extern std::atomic<uint8_t> PendingTraceCode;

// EvaRx (RX.h) returns RX_CYCLE_DONE for the reply that completes a cycle; the stage is
// then 0 again and the working snapshot waits for TASK_Commit.

// Merges the completed working snapshot into the committed one. A task that the cycle's
// task list did not name keeps its last values, marked NotReported, and gets a gap in its
// history; when the list was complete (fewer ids than a reply holds) it has left the board
// and leaves the table at once. The commit's host time (OS_GetTickMs) goes into the cycle
// times.
void TASK_Commit(void);

// Request state, for the request cycle and link supervision.
int TASK_GetStage(void);
int TASK_GetTaskIndex(void);
uint32_t TASK_GetRequestedId(void); // id of the task whose status stage 3 asks for
void TASK_ResetStage(void);
// The payload of the current stage's request, at most TASK_MAX_REQUEST_SIZE bytes; returns
// its length. A pending trace code is cleared once it is built into a request.
int TASK_BuildRequest(uint8_t* pPayload);
// The outstanding request timed out: a trace command's outcome is not known.
void TASK_OnNoReply(void);

// Counts every change of the committed snapshot (a commit, TASK_Init). A window that saw
// the same count has nothing new to show and need not copy the snapshot: it changes a few
// times a second, the windows look fifty times.
uint32_t TASK_GetNumChanges(void);

// Readers of the committed task table; each takes the lock for its own read.
int TASK_GetNumTasks(void);
void TASK_GetName(int Index, char* pName, int SizeOfName); // empty when Index is out of range
int TASK_GetPrio(int Index);

// Holds the lock for as long as it lives, so that the committed snapshot and the histories
// it shows never change half-way through a reader's look at them.
class TASK_READ_LOCK {
public:
  TASK_READ_LOCK();
  ~TASK_READ_LOCK();
  TASK_READ_LOCK(const TASK_READ_LOCK&) = delete;
  TASK_READ_LOCK& operator=(const TASK_READ_LOCK&) = delete;
  const TARGET_SNAPSHOT& Snapshot() const;
  const TASK_LOAD_HISTORY& History(int Slot) const; // Slot 0 to TASK_MAX_TASKS - 1
  const TASK_CYCLE_TIMES& CycleTimes() const;
};

// Back to the state of program start: both snapshots and all histories zero, stage 0.
void TASK_Init(void);
