/*
 * Simulates the target board: it turns a request payload into a reply payload and takes its times
 * from one board clock. SIM_BoardInit copies the scenario and starts the clock; after that
 * SIM_BoardHandle picks the reply builder by the first byte of the request. Nothing runs in the
 * background: ticks, execution times and switch counts are worked out from the caller's NowNs when
 * a reply is built. Freezing and stepping therefore only change ClockUs, AnchorNs and Frozen, and
 * the counters follow.
 */
#include "SIM_Board.h"

#include "SIM_Frame.h"

#include <cstdio>
#include <cstring>

constexpr uint64_t SIM_US_PER_S = 1000000;
constexpr uint32_t SIM_GENERATED_ID_BASE = 0x20010000;
constexpr uint32_t SIM_GENERATED_ID_STEP = 0x80;
constexpr uint32_t SIM_GENERATED_STACK_BASE = 0x20030000;
constexpr uint32_t SIM_GENERATED_STACK_SIZE = 512;
// Every task is switched in at least once per this many ticks, more often the busier it is.
constexpr uint32_t SIM_SWITCH_BASE = 100;

// Fixed parts of the replies, from the type byte to behind the last field, without strings.
constexpr int SIM_SYSINFO_FIXED = 1 + 4 + 4 + 2 + 1 + 1 + 4 + 4;
// Counts the length byte of the name but not its characters. The eight 4-byte fields run from Data
// to the zero behind StackUsed.
constexpr int SIM_TASKSTATUS_FIXED = 1 + 4 + 1 + 1 + 1 + 4 * 8 + 2;
constexpr int SIM_TASKLIST_HEAD = 2;
static_assert(SIM_SYSINFO_FIXED + SIM_NAME_CAPACITY - 1 <= SIM_MAX_REPLY_PAYLOAD,
              "the longest cpu name fits a system information reply");
static_assert(SIM_TASKSTATUS_FIXED == 42, "a task status reply is 42 bytes and the name");
static_assert(SIM_TASKSTATUS_FIXED + SIM_NAME_CAPACITY - 1 <= SIM_MAX_REPLY_PAYLOAD,
              "the longest task name fits a task status reply");
static_assert(SIM_TASKLIST_HEAD + 4 * SIM_MAX_LIST_IDS <= SIM_MAX_REPLY_PAYLOAD &&
                  SIM_TASKLIST_HEAD + 4 * (SIM_MAX_LIST_IDS + 1) > SIM_MAX_REPLY_PAYLOAD,
              "a task list reply carries as many ids as fit");

// What the board answers for a task id it does not know: four bytes, never a valid status.
static const uint8_t _aNotATask[] = {'t', 'N', 'A', 'T'};

// The _Put functions write the high byte first and return the position behind what they wrote, so
// that calls can be chained. Only the low 8 bits of v are kept here.
static uint8_t* _PutU8(uint8_t* p, uint32_t v) {
  *p = static_cast<uint8_t>(v);
  return p + 1;
}

static uint8_t* _PutU16(uint8_t* p, uint32_t v) {
  return _PutU8(_PutU8(p, v >> 8), v);
}

// Upper half first: 0x12345678 goes out as 12 34 56 78.
static uint8_t* _PutU32(uint8_t* p, uint32_t v) {
  return _PutU16(_PutU16(p, v >> 16), v);
}

// One length byte, then the characters without a terminating zero. The text must be shorter than
// 256 characters, which the assertions above ensure for names that fit SIM_NAME_CAPACITY.
static uint8_t* _PutString(uint8_t* p, const char* s) {
  size_t Len = strlen(s);
  p = _PutU8(p, static_cast<uint32_t>(Len));
  memcpy(p, s, Len);
  return p + Len;
}

static uint32_t _GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

static int _FindTask(const SIM_BOARD* pBoard, uint32_t Id) {
  for (int i = 0; i < pBoard->NumTasks; i++) {
    if (pBoard->aTasks[i].Def.Id == Id) {
      return i;
    }
  }
  return -1;
}

// Multiplies before it divides, so that only the last partial tick is cut off: at 1000 ticks a
// second, 1999 us are 1 tick.
static uint64_t _TicksAt(const SIM_BOARD* pBoard, uint64_t TimeUs) {
  return TimeUs * pBoard->Scen.TickRate / SIM_US_PER_S;
}

// The scenario's choice wins while that task exists. Otherwise the ready task (state 0) with the
// highest priority is taken, the first one among equals, then the first task of the table, and 0
// when there are no tasks.
static uint32_t _CurrentTask(const SIM_BOARD* pBoard) {
  if (pBoard->Scen.CurrentTask != 0 && _FindTask(pBoard, pBoard->Scen.CurrentTask) >= 0) {
    return pBoard->Scen.CurrentTask;
  }
  const SIM_TASK* pBest = nullptr;
  for (int i = 0; i < pBoard->NumTasks; i++) {
    const SIM_TASK* p = &pBoard->aTasks[i];
    if (p->Def.State == 0 && (pBest == nullptr || p->Def.Prio > pBest->Def.Prio)) {
      pBest = p;
    }
  }
  if (pBest == nullptr && pBoard->NumTasks > 0) {
    pBest = &pBoard->aTasks[0];
  }
  return pBest ? pBest->Def.Id : 0;
}

static void _Freeze(SIM_BOARD* pBoard, uint64_t NowNs) {
  // The time must be read first, while the old anchor and the running state still hold.
  pBoard->ClockUs = SIM_BoardTimeUs(pBoard, NowNs);
  pBoard->AnchorNs = NowNs;
  pBoard->Frozen = true;
}

// A command that does not fit the present mode does nothing: a second ON keeps the frozen time,
// and OFF or a tick is ignored while the clock runs.
void SIM_BoardStep(SIM_BOARD* pBoard, uint32_t Cmd, uint64_t NowNs) {
  if (Cmd == SIM_STEP_ON && !pBoard->Frozen) {
    _Freeze(pBoard, NowNs);
  } else if (Cmd == SIM_STEP_OFF && pBoard->Frozen) {
    // ClockUs still holds the frozen time. The new anchor lets the clock go on from there, so the
    // time spent frozen is not counted.
    pBoard->AnchorNs = NowNs;
    pBoard->Frozen = false;
  } else if (Cmd == SIM_STEP_TICK && pBoard->Frozen) {
    // Run to the very start of the next tick, so that exactly one tick elapses.
    uint64_t Rate = pBoard->Scen.TickRate;
    uint64_t Next = _TicksAt(pBoard, pBoard->ClockUs) + 1;
    // Rounded up, or the tick would not be reached: at 300 ticks a second tick 1 starts at 3333.3
    // us, and 3333 us would still count as tick 0 while 3334 us count as 1. The rate must not be
    // 0.
    pBoard->ClockUs = (Next * SIM_US_PER_S + Rate - 1) / Rate;
  }
}

static int _SysInfo(const SIM_BOARD* pBoard, uint64_t NowNs, uint8_t* pReply) {
  const SIM_SCENARIO* s = &pBoard->Scen;
  uint8_t* p = _PutU8(pReply, 's');
  p = _PutU32(p, SIM_BoardTicks(pBoard, NowNs));
  p = _PutU32(p, _CurrentTask(pBoard));
  p = _PutU16(p, s->Version);
  p = _PutU8(p, s->Flags);
  p = _PutString(p, s->acCpuName);
  p = _PutU32(p, s->IntStackBase);
  p = _PutU32(p, s->IntStackSize);
  return static_cast<int>(p - pReply);
}

static int _TaskList(SIM_BOARD* pBoard, uint8_t* pReply) {
  uint8_t* p = _PutU8(_PutU8(pReply, 'l'), 't');
  int n = pBoard->NumTasks;
  if (n <= SIM_MAX_LIST_IDS) {
    for (int i = 0; i < n; i++) {
      p = _PutU32(p, pBoard->aTasks[i].Def.Id);
    }
  } else {
    // More tasks than one reply holds: each list shows the next window of them, so that
    // every task is seen now and then.
    int Start = pBoard->ListStart % n;
    for (int i = 0; i < SIM_MAX_LIST_IDS; i++) {
      p = _PutU32(p, pBoard->aTasks[(Start + i) % n].Def.Id);
    }
    // With 100 tasks the windows start at 0, 63, 26 and so on. The number of tasks may change
    // between two lists, which is why the start is reduced modulo n again before use.
    pBoard->ListStart = (Start + SIM_MAX_LIST_IDS) % n;
  }
  return static_cast<int>(p - pReply);
}

static int _TaskStatus(const SIM_BOARD* pBoard, uint32_t Id, uint64_t NowNs, uint8_t* pReply) {
  int Index = _FindTask(pBoard, Id);
  if (Index < 0) {
    memcpy(pReply, _aNotATask, sizeof(_aNotATask));
    return static_cast<int>(sizeof(_aNotATask));
  }
  const SIM_TASK* t = &pBoard->aTasks[Index];
  const SIM_TASK_DEF* d = &t->Def;
  uint64_t Now = SIM_BoardTimeUs(pBoard, NowNs);
  uint64_t Ran = Now - t->CreatedUs;
  // Rounded to the nearest unit, so that even a first look at a young task gives its load.
  uint64_t Exec = (Ran * d->Load + SIM_LOAD_FULL / 2) / SIM_LOAD_FULL;
  // Counts the tick boundaries passed, which differs from converting Ran: at 1000 ticks a second a
  // task created at 900 us and seen at 1100 us has lived through 1 tick, though only 200 us went
  // by.
  uint64_t Ticks = _TicksAt(pBoard, Now) - _TicksAt(pBoard, t->CreatedUs);
  uint64_t Switches = Ticks * (d->Load + SIM_SWITCH_BASE) / SIM_LOAD_FULL;
  uint8_t* p = _PutU8(pReply, 't');
  // Cut to 32 bits only for sending, so the time in the reply wraps after about 71 minutes while
  // the sums above go on in 64 bits.
  p = _PutU32(p, static_cast<uint32_t>(Now));
  p = _PutString(p, d->acName);
  p = _PutU8(p, d->Prio);
  p = _PutU8(p, d->State);
  p = _PutU32(p, d->Data);
  p = _PutU32(p, d->Timeout);
  p = _PutU32(p, static_cast<uint32_t>(Exec));
  p = _PutU32(p, static_cast<uint32_t>(Switches));
  p = _PutU32(p, d->StackBase);
  p = _PutU32(p, d->StackSize);
  p = _PutU32(p, d->StackUsed);
  p = _PutU32(p, 0);
  p = _PutU16(p, d->Timeout & 0xFFFF);
  return static_cast<int>(p - pReply);
}

// Start and stop switch the trace; clear empties its buffer, which this board never fills.
static int _Trace(SIM_BOARD* pBoard, uint8_t Code, uint8_t* pReply) {
  if (Code == SIM_TRACE_START || Code == SIM_TRACE_STOP) {
    pBoard->TraceOn = Code == SIM_TRACE_START;
  }
  // A missing or unknown code changes nothing and is still answered with the present state.
  pReply[0] = 'T';
  pReply[1] = Code;
  pReply[2] = pBoard->TraceOn ? 1 : 0;
  return 3;
}

void SIM_BoardInit(SIM_BOARD* pBoard, const SIM_SCENARIO* pScen, uint64_t NowNs) {
  // Clears the whole board before the scenario is copied, so pScen must not point into pBoard.
  memset(pBoard, 0, sizeof(*pBoard));
  pBoard->Scen = *pScen;
  pBoard->NumTasks = pScen->NumTasks;
  for (int i = 0; i < pScen->NumTasks; i++) {
    pBoard->aTasks[i].Def = pScen->aTasks[i];
  }
  SIM_BoardReset(pBoard, NowNs);
}

void SIM_BoardReset(SIM_BOARD* pBoard, uint64_t NowNs) {
  pBoard->ClockUs = 0;
  pBoard->AnchorNs = NowNs;
  pBoard->Frozen = false;
  pBoard->ListStart = 0;
  for (int i = 0; i < pBoard->NumTasks; i++) {
    // Needed because the clock restarts at 0: an older creation time would lie ahead of it, and
    // the unsigned run time in _TaskStatus would wrap to a huge value.
    pBoard->aTasks[i].CreatedUs = 0;
  }
}

uint64_t SIM_BoardTimeUs(const SIM_BOARD* pBoard, uint64_t NowNs) {
  if (pBoard->Frozen) {
    return pBoard->ClockUs;
  }
  // NowNs must not be earlier than AnchorNs, since the unsigned difference would wrap.
  return pBoard->ClockUs + (NowNs - pBoard->AnchorNs) / 1000;
}

uint32_t SIM_BoardTicks(const SIM_BOARD* pBoard, uint64_t NowNs) {
  return static_cast<uint32_t>(_TicksAt(pBoard, SIM_BoardTimeUs(pBoard, NowNs)));
}

// Needs at least one request byte, as the type is read before NumBytes is looked at, and room for
// SIM_MAX_REPLY_PAYLOAD bytes at pReply.
int SIM_BoardHandle(SIM_BOARD* pBoard, const uint8_t* pReq, int NumBytes, uint64_t NowNs,
                    uint8_t* pReply) {
  switch (pReq[0]) {
  case 's':
    return _SysInfo(pBoard, NowNs, pReply);
  case 'S':
    if (NumBytes >= 2) {
      SIM_BoardStep(pBoard, pReq[1], NowNs);
    }
    // The step code is echoed even when SIM_BoardStep ignored it; a request without a code gets 0
    // back and leaves the mode alone.
    pReply[0] = 'S';
    pReply[1] = NumBytes >= 2 ? pReq[1] : 0;
    return 2;
  case 'T':
    return _Trace(pBoard, NumBytes >= 2 ? pReq[1] : 0, pReply);
  case 'l':
    return _TaskList(pBoard, pReply);
  case 't':
    return _TaskStatus(pBoard, NumBytes >= 5 ? _GetU32(pReq + 1) : 0, NowNs, pReply);
  default:
    return 0;
  }
}

bool SIM_BoardAddTask(SIM_BOARD* pBoard, const SIM_TASK_DEF* pDef, uint64_t NowNs, char* pErr,
                      int ErrSize) {
  // The loads of all tasks together, the new one included, may reach SIM_LOAD_FULL but not pass
  // it. A refused task leaves the table unchanged.
  uint32_t Total = pDef->Load;
  for (int i = 0; i < pBoard->NumTasks; i++) {
    Total += pBoard->aTasks[i].Def.Load;
  }
  if (_FindTask(pBoard, pDef->Id) >= 0) {
    snprintf(pErr, ErrSize, "task id 0x%X is already used", pDef->Id);
  } else if (pBoard->NumTasks == SIM_MAX_TASKS) {
    snprintf(pErr, ErrSize, "the board has %d tasks already", SIM_MAX_TASKS);
  } else if (Total > SIM_LOAD_FULL) {
    snprintf(pErr, ErrSize, "the loads would add up to %u.%02u %%", Total / 100, Total % 100);
  } else {
    SIM_TASK* t = &pBoard->aTasks[pBoard->NumTasks++];
    t->Def = *pDef;
    // Run time and switches count from here, so a task added late does not appear to have run
    // since start.
    t->CreatedUs = SIM_BoardTimeUs(pBoard, NowNs);
    return true;
  }
  return false;
}

bool SIM_BoardRemoveTask(SIM_BOARD* pBoard, uint32_t Id) {
  int Index = _FindTask(pBoard, Id);
  if (Index < 0) {
    return false;
  }
  // Closes the gap and keeps the order of the others; for the last task the size is 0.
  memmove(&pBoard->aTasks[Index], &pBoard->aTasks[Index + 1],
          sizeof(SIM_TASK) * static_cast<size_t>(pBoard->NumTasks - Index - 1));
  pBoard->NumTasks--;
  return true;
}

bool SIM_BoardSetStackUsed(SIM_BOARD* pBoard, uint32_t Id, uint32_t Used, char* pErr, int ErrSize) {
  int Index = _FindTask(pBoard, Id);
  if (Index < 0) {
    snprintf(pErr, ErrSize, "no such task");
    return false;
  }
  SIM_TASK_DEF& Def = pBoard->aTasks[Index].Def;
  if (Used > Def.StackSize) {
    snprintf(pErr, ErrSize, "stack: %u is more than the stack's %u bytes", Used, Def.StackSize);
    return false;
  }
  Def.StackUsed = Used;
  return true;
}

void SIM_BoardSetNumTasks(SIM_BOARD* pBoard, int NumTasks, uint64_t NowNs) {
  NumTasks = NumTasks < SIM_MAX_TASKS ? NumTasks : SIM_MAX_TASKS;
  while (pBoard->NumTasks > NumTasks) {
    pBoard->NumTasks--;
  }
  while (pBoard->NumTasks < NumTasks) {
    SIM_TASK_DEF Def;
    memset(&Def, 0, sizeof(Def));
    // Goes on counting when the table shrinks, so workers added later get new ids and names. For k
    // = 2 this gives id 0x20010100, "Worker002", stack base 0x20030400 and 130 bytes in use.
    uint32_t k = pBoard->NumGenerated++;
    Def.Id = SIM_GENERATED_ID_BASE + k * SIM_GENERATED_ID_STEP;
    snprintf(Def.acName, sizeof(Def.acName), "Worker%03u", k);
    Def.Prio = 50;
    // Not 0, so _CurrentTask does not count the worker as ready. Its load stays 0 from the memset
    // and adds nothing to the board's total.
    Def.State = 0xF0;
    Def.StackBase = SIM_GENERATED_STACK_BASE + k * SIM_GENERATED_STACK_SIZE;
    Def.StackSize = SIM_GENERATED_STACK_SIZE;
    Def.StackUsed = 128 + k % 64;
    Def.Timeout = 10 + k;
    // An id that the scenario already uses is refused; the loop goes on with the next one.
    char acErr[64];
    SIM_BoardAddTask(pBoard, &Def, NowNs, acErr, sizeof(acErr));
  }
}
