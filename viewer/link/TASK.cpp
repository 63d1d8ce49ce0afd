#include "TASK.h"

#include "LOG.h"
#include "OS.h"
#include "TERM.h"
#include "TRACE.h"

#include <cstring>
#include <mutex>

#define TASK_TERMINAL_TEXT_SIZE 512
#define TASK_INVALID_REPLY_SIZE 4 // a task status reply of this length names no task
#define TASK_MIN_TIME_DIFF 10     // below this the time base is too short for a load
#define TASK_LOAD_ROUNDING 0.4

std::atomic<uint8_t> PendingStepCmd{STEP_CMD_NONE};
std::atomic<uint8_t> PendingTraceCode{TRACE_CODE_NONE};

static int _EvaTerminal(int NumBytes);
static int _EvaSysInfo(int Type);
static int _EvaStep(void);
static int _EvaTrace(void);
static int _EvaTaskList(int NumBytes);
static int _EvaTaskStatus(int NumBytes);
static int _GetStageAfterSysInfo(void);
static int _EndCycle(void);
static bool _IsInWorkingList(uint32_t Id);
static void _AgeSlots(void);
static void _CopySystemValues(void);
static int _MergeTasks(void);
static int TASK_FindSlot(uint32_t Id);
static int32_t _ComputeLoad(int32_t dExec, int32_t dTime);
static void _PushSample(TASK_LOAD_HISTORY* pHistory, int32_t Load);
static void _PushCycleTime(uint32_t TimeMs);

// Only the protocol thread touches the working snapshot and the request state. The
// committed snapshot and the histories are shared with the windows under _Lock.
static TARGET_SNAPSHOT _Working;
static TARGET_SNAPSHOT _Committed;
static TASK_LOAD_HISTORY _aHistory[TASK_MAX_TASKS];
static TASK_CYCLE_TIMES _CycleTimes;
static std::mutex _Lock;
static std::atomic<uint32_t> _NumChanges;
static int _Stage;
static int _TaskIndex;
static uint8_t _SentStep; // step command of the outstanding step request

static_assert(TASK_MAX_LIST_IDS == (255 - 1) / 4, "ids of the longest task list reply");

int EvaRx(int NumBytes) {
  int Type = PROT_GetU8();
  if (Type == TASK_TYPE_TERMINAL) {
    return _EvaTerminal(NumBytes);
  }
  switch (_Stage) {
  case STAGE_SYSINFO:
    return _EvaSysInfo(Type);
  case STAGE_STEP:
    return _EvaStep();
  case STAGE_TRACE:
    return _EvaTrace();
  case STAGE_TASKLIST:
    return _EvaTaskList(NumBytes);
  default:
    return _EvaTaskStatus(NumBytes);
  }
}

void TASK_Commit(void) {
  int NumNegative;
  uint32_t TimeMs = OS_GetTickMs();
  {
    std::lock_guard<std::mutex> Guard(_Lock);
    _PushCycleTime(TimeMs);
    _AgeSlots();
    _CopySystemValues();
    NumNegative = _MergeTasks();
    _Committed.NumCycles++;
    _NumChanges++;
  }
  // Logged outside the lock, so that no window waits for the log.
  for (int i = 0; i < NumNegative; i++) {
    LOG_AddLine("Negative execution time");
  }
}

uint32_t TASK_GetNumChanges(void) {
  return _NumChanges.load();
}

int TASK_GetStage(void) {
  return _Stage;
}

int TASK_GetTaskIndex(void) {
  return _TaskIndex;
}

uint32_t TASK_GetRequestedId(void) {
  return _Working.Tasks[_TaskIndex].Id;
}

void TASK_ResetStage(void) {
  _Stage = STAGE_SYSINFO;
}

int TASK_BuildRequest(uint8_t* pPayload) {
  switch (_Stage) {
  case STAGE_SYSINFO:
    pPayload[0] = TASK_TYPE_SYSINFO;
    return 1;
  case STAGE_STEP:
    _SentStep = PendingStepCmd.load();
    pPayload[0] = TASK_TYPE_STEP;
    pPayload[1] = (uint8_t)(_SentStep - 1);
    return 2;
  case STAGE_TRACE:
    pPayload[0] = TASK_TYPE_TRACE;
    pPayload[1] = PendingTraceCode.exchange(TRACE_CODE_NONE);
    return 2;
  case STAGE_TASKLIST:
    pPayload[0] = TASK_TYPE_TASKLIST;
    return 1;
  default: {
    uint32_t Id = TASK_GetRequestedId();
    pPayload[0] = TASK_TYPE_TASKSTATUS;
    for (int i = 0; i < 4; i++) {
      pPayload[1 + i] = (uint8_t)(Id >> (24 - 8 * i));
    }
    return TASK_MAX_REQUEST_SIZE;
  }
  }
}

void TASK_OnNoReply(void) {
  if (_Stage == STAGE_TRACE) {
    TRACE_OnNoReply();
  }
}

int TASK_GetNumTasks(void) {
  std::lock_guard<std::mutex> Guard(_Lock);
  return _Committed.NumTasks;
}

void TASK_GetName(int Index, char* pName, int SizeOfName) {
  if (SizeOfName <= 0) {
    return;
  }
  std::lock_guard<std::mutex> Guard(_Lock);
  const char* pSrc =
      (Index >= 0 && Index < _Committed.NumTasks) ? _Committed.Tasks[Index].Name : "";
  size_t Len = strnlen(pSrc, (size_t)SizeOfName - 1);
  memcpy(pName, pSrc, Len);
  pName[Len] = 0;
}

int TASK_GetPrio(int Index) {
  std::lock_guard<std::mutex> Guard(_Lock);
  return (Index >= 0 && Index < _Committed.NumTasks) ? _Committed.Tasks[Index].Prio : 0;
}

TASK_READ_LOCK::TASK_READ_LOCK() {
  _Lock.lock();
}

TASK_READ_LOCK::~TASK_READ_LOCK() {
  _Lock.unlock();
}

const TARGET_SNAPSHOT& TASK_READ_LOCK::Snapshot() const {
  return _Committed;
}

const TASK_LOAD_HISTORY& TASK_READ_LOCK::History(int Slot) const {
  return _aHistory[Slot];
}

const TASK_CYCLE_TIMES& TASK_READ_LOCK::CycleTimes() const {
  return _CycleTimes;
}

void TASK_Init(void) {
  std::lock_guard<std::mutex> Guard(_Lock);
  memset(&_Working, 0, sizeof(_Working));
  memset(&_Committed, 0, sizeof(_Committed));
  memset(_aHistory, 0, sizeof(_aHistory));
  memset(&_CycleTimes, 0, sizeof(_CycleTimes));
  _NumChanges++;
  _Stage = STAGE_SYSINFO;
  _TaskIndex = 0;
  PendingStepCmd = STEP_CMD_NONE;
  PendingTraceCode = TRACE_CODE_NONE;
}

static int _EvaTerminal(int NumBytes) {
  char acText[TASK_TERMINAL_TEXT_SIZE];
  PROT_GetData(acText, sizeof(acText), NumBytes - 1);
  TERM_AddText(acText);
  return RX_CONTINUE;
}

static int _EvaSysInfo(int Type) {
  memset(&_Working, 0, sizeof(_Working));
  if (Type != TASK_TYPE_SYSINFO) {
    // No evidence of a board that reads only bare requests (a stray packet, a late reply):
    // link supervision decides on framing.
    LOG_AddLineF("Expected sysinfo packet (type 73), received type %.2x", Type);
    return RX_ERROR;
  }
  _Working.Ticks = PROT_GetU32();
  _Working.CurrentTask = PROT_GetU32();
  _Working.Version = PROT_GetU16();
  _Working.Flags = PROT_GetU8();
  PROT_GetString(_Working.CpuName, sizeof(_Working.CpuName));
  _Working.IntStack.Base = PROT_GetU32();
  _Working.IntStack.Size = PROT_GetU32();
  _Stage = _GetStageAfterSysInfo();
  _TaskIndex = 0;
  return RX_REPLY_DONE;
}

// The target's answer to a step command carries nothing the viewer reads; that it came
// says the board took the command that was sent.
static int _EvaStep(void) {
  PendingStepCmd = STEP_CMD_NONE;
  TRACE_OnStepReply(_SentStep);
  _Stage = PendingTraceCode != TRACE_CODE_NONE ? STAGE_TRACE : STAGE_TASKLIST;
  _TaskIndex = 0;
  return RX_REPLY_DONE;
}

static int _EvaTrace(void) {
  PROT_GetU8(); // the code again
  int IsOn = PROT_GetU8();
  TRACE_OnTraceReply(IsOn != 0);
  _Stage = STAGE_TASKLIST;
  _TaskIndex = 0;
  return RX_REPLY_DONE;
}

static int _EvaTaskList(int NumBytes) {
  if (PROT_GetU8() != TASK_TYPE_TASKSTATUS) {
    LOG_AddLine("Illegal task list reply");
    return RX_ERROR;
  }
  // At most 63 ids fit a packet, so they always fit the table.
  _Working.NumTasks = (NumBytes - 1) / 4;
  for (int i = 0; i < _Working.NumTasks; i++) {
    _Working.Tasks[i].Id = PROT_GetU32();
  }
  if (_Working.NumTasks == 0) {
    return _EndCycle();
  }
  _Stage = STAGE_TASKSTATUS;
  _TaskIndex = 0;
  return RX_REPLY_DONE;
}

static int _EvaTaskStatus(int NumBytes) {
  if (NumBytes == TASK_INVALID_REPLY_SIZE) {
    LOG_AddLineF(
        "Invalid task reply (NAT ?) when reading task status of task %d (of %d) with id %x",
        _TaskIndex, (int)_Working.NumTasks, (unsigned)TASK_GetRequestedId());
    return RX_ERROR;
  }
  TASK_INFO& t = _Working.Tasks[_TaskIndex];
  t.TimeStamp = PROT_GetU32();
  PROT_GetString(t.Name, sizeof(t.Name));
  t.Prio = PROT_GetU8();
  t.Status = PROT_GetU8();
  t.Data = PROT_GetU32();
  t.Timeout = PROT_GetU32();
  t.ExecTime = PROT_GetU32();
  t.NumContextSwitches = PROT_GetU32();
  t.Stack.Base = PROT_GetU32();
  t.Stack.Size = PROT_GetU32();
  t.Stack.Used = PROT_GetU32();
  PROT_GetU32();
  t.TimeoutAux = PROT_GetU16();
  if (PROT_GetNumBytesLeft() > 0) {
    LOG_AddLine("TASK: Too much data received");
    return RX_TOO_MUCH_DATA;
  }
  if (++_TaskIndex >= _Working.NumTasks) {
    return _EndCycle();
  }
  return RX_REPLY_DONE;
}

static int _GetStageAfterSysInfo(void) {
  if (PendingStepCmd != STEP_CMD_NONE) {
    return STAGE_STEP;
  }
  return PendingTraceCode != TRACE_CODE_NONE ? STAGE_TRACE : STAGE_TASKLIST;
}

static int _EndCycle(void) {
  _Stage = STAGE_SYSINFO;
  _TaskIndex = 0;
  return RX_CYCLE_DONE;
}

static bool _IsInWorkingList(uint32_t Id) {
  for (int i = 0; i < _Working.NumTasks; i++) {
    if (_Working.Tasks[i].Id == Id) {
      return true;
    }
  }
  return false;
}

// A task the cycle's list did not name is not reported: it keeps its last values and its
// history gets a gap, so that sample i of every history is of the same cycle. A complete
// list (fewer ids than a reply holds) names every task of the board, so a task missing
// from it has left; one missing from a full list leaves after TASK_MAX_MISSED cycles. The
// rest close up in their order, each with its history, so used slots stay at the front.
static void _AgeSlots(void) {
  bool IsListComplete = _Working.NumTasks < TASK_MAX_LIST_IDS;
  int NumKept = 0;
  int End = 0;
  for (int i = 0; i < TASK_MAX_TASKS; i++) {
    TASK_INFO& t = _Committed.Tasks[i];
    if (t.Id == 0) {
      continue;
    }
    End = i + 1;
    if (!_IsInWorkingList(t.Id)) {
      if (IsListComplete || ++_aHistory[i].NumMissed > TASK_MAX_MISSED) {
        continue;
      }
      uint32_t NumMissed = _aHistory[i].NumMissed;
      _PushSample(&_aHistory[i], TASK_SAMPLE_GAP);
      _aHistory[i].NumMissed = NumMissed;
      t.NotReported = 1;
    }
    if (NumKept != i) {
      _Committed.Tasks[NumKept] = t;
      memcpy(&_aHistory[NumKept], &_aHistory[i], sizeof(_aHistory[i]));
    }
    NumKept++;
  }
  for (int i = NumKept; i < End; i++) {
    memset(&_Committed.Tasks[i], 0, sizeof(_Committed.Tasks[i]));
    memset(&_aHistory[i], 0, sizeof(_aHistory[i]));
  }
  _Committed.NumTasks = NumKept;
}

static void _CopySystemValues(void) {
  _Committed.Version = _Working.Version;
  memcpy(_Committed.CpuName, _Working.CpuName, sizeof(_Committed.CpuName));
  _Committed.Flags = _Working.Flags;
  _Committed.Ticks = _Working.Ticks;
  _Committed.CurrentTask = _Working.CurrentTask;
  _Committed.IntStack = _Working.IntStack;
}

// Returns the number of tasks whose execution time went backwards.
static int _MergeTasks(void) {
  int NumNegative = 0;
  for (int i = 0; i < _Working.NumTasks; i++) {
    TASK_INFO& w = _Working.Tasks[i];
    // Id 0 marks a free slot: a record under it would be a used slot that looks free.
    if (w.Id == 0) {
      continue;
    }
    int c = TASK_FindSlot(w.Id);
    if (c < 0) {
      continue;
    }
    const TASK_INFO& Prev = _Committed.Tasks[c];
    int32_t dExec = (int32_t)(w.ExecTime - Prev.ExecTime);
    int32_t dTime = (int32_t)(w.TimeStamp - Prev.TimeStamp);
    if (dExec < 0) {
      NumNegative++;
      dExec = 0;
    }
    if (dTime < 0) {
      dExec = 0;
    }
    w.Load = _ComputeLoad(dExec, dTime);
    _Committed.Tasks[c] = w;
    _PushSample(&_aHistory[c], w.Load);
  }
  return NumNegative;
}

// Slot of a task id; a new id takes the first free slot. Returns -1 when the table is full.
static int TASK_FindSlot(uint32_t Id) {
  for (int i = 0; i < _Committed.NumTasks && i < TASK_MAX_TASKS; i++) {
    if (_Committed.Tasks[i].Id == Id) {
      return i;
    }
  }
  for (int i = 0; i < TASK_MAX_TASKS; i++) {
    if (_Committed.Tasks[i].Id == 0) {
      memset(&_Committed.Tasks[i], 0, sizeof(_Committed.Tasks[i]));
      _Committed.Tasks[i].Id = Id;
      _Committed.NumTasks++;
      return i;
    }
  }
  return -1;
}

// Hundredths of a percent. The quotient is limited before it becomes an integer: a large
// execution time over a short interval would not fit.
static int32_t _ComputeLoad(int32_t dExec, int32_t dTime) {
  if (dTime <= TASK_MIN_TIME_DIFF) {
    return 0;
  }
  double Load = (double)dExec * TASK_LOAD_MAX / dTime + TASK_LOAD_ROUNDING;
  return Load > TASK_LOAD_MAX ? TASK_LOAD_MAX : (int32_t)Load;
}

static void _PushSample(TASK_LOAD_HISTORY* pHistory, int32_t Load) {
  // Samples behind NumSamples are zero, so only the valid ones need to move.
  uint32_t NumMoved =
      pHistory->NumSamples < TASK_NUM_SAMPLES ? pHistory->NumSamples : TASK_NUM_SAMPLES - 1;
  memmove(&pHistory->Samples[1], &pHistory->Samples[0], NumMoved * sizeof(pHistory->Samples[0]));
  pHistory->Samples[0] = Load;
  if (pHistory->NumSamples < TASK_NUM_SAMPLES) {
    pHistory->NumSamples++;
  }
  pHistory->NumMissed = 0;
}

static void _PushCycleTime(uint32_t TimeMs) {
  TASK_CYCLE_TIMES& c = _CycleTimes;
  if (c.NumTimes == 0) {
    c.FirstMs = TimeMs;
  }
  uint32_t NumMoved = c.NumTimes < TASK_NUM_SAMPLES ? c.NumTimes : TASK_NUM_SAMPLES - 1;
  memmove(&c.aTimeMs[1], &c.aTimeMs[0], NumMoved * sizeof(c.aTimeMs[0]));
  c.aTimeMs[0] = TimeMs;
  if (c.NumTimes < TASK_NUM_SAMPLES) {
    c.NumTimes++;
  }
}
