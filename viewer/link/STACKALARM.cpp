#include "STACKALARM.h"

#include "LOG.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#define _PERCENT 100

static STACKALARM_TASK* _GetEntry(STACKALARM* p, const TARGET_SNAPSHOT& s, uint32_t Id);
static bool _IsOnBoard(const TARGET_SNAPSHOT& s, uint32_t Id);
static void _LogAlarm(const TASK_INFO& t, int Pct);

// The viewer's session: written by the protocol thread's observer, copied by the task list.
static std::mutex _Lock;
static STACKALARM _Session;
static std::atomic<int> _ThresholdPct{STACKALARM_DEFAULT_PCT};
static std::atomic<uint32_t> _NumChanges;

int STACKALARM_GetPercent(uint32_t Base, uint32_t Size, uint32_t Used) {
  if (Base == 0 || Size == 0) {
    return -1;
  }
  return int(uint64_t(Used) * _PERCENT / Size);
}

bool STACKALARM_IsAbove(uint32_t Size, uint32_t Used, int Pct) {
  return Size != 0 && uint64_t(Used) * _PERCENT > uint64_t(Size) * uint64_t(Pct);
}

void STACKALARM_Init(STACKALARM* p) {
  memset(p, 0, sizeof(*p));
}

int STACKALARM_Check(STACKALARM* p, const TARGET_SNAPSHOT& s, int Pct) {
  int NumCrossed = 0;
  for (int i = 0; i < s.NumTasks && i < TASK_MAX_TASKS; i++) {
    const TASK_INFO& t = s.Tasks[i];
    if (t.Id == 0 || t.Stack.Base == 0 || t.Stack.Size == 0 || t.NotReported) {
      continue;
    }
    STACKALARM_TASK* pEntry = _GetEntry(p, s, t.Id);
    if (!pEntry) {
      continue;
    }
    // The highest share, not the most bytes: a stack that the task was given anew (a board
    // reset with other sizes) is measured against its own size.
    if (pEntry->Size == 0 ||
        uint64_t(t.Stack.Used) * pEntry->Size >= uint64_t(pEntry->MaxUsed) * t.Stack.Size) {
      pEntry->MaxUsed = t.Stack.Used;
      pEntry->Size = t.Stack.Size;
    }
    if (!pEntry->Alarmed && STACKALARM_IsAbove(t.Stack.Size, t.Stack.Used, Pct)) {
      pEntry->Alarmed = 1;
      _LogAlarm(t, Pct);
      NumCrossed++;
    }
  }
  return NumCrossed;
}

const STACKALARM_TASK* STACKALARM_Find(const STACKALARM* p, uint32_t Id) {
  for (const STACKALARM_TASK& Entry : p->aTask) {
    if (Entry.Id == Id && Id != 0) {
      return &Entry;
    }
  }
  return nullptr;
}

void STACKALARM_SetThreshold(int Pct) {
  _ThresholdPct = Pct < STACKALARM_MIN_PCT   ? STACKALARM_MIN_PCT
                  : Pct > STACKALARM_MAX_PCT ? STACKALARM_MAX_PCT
                                             : Pct;
}

int STACKALARM_GetThreshold(void) {
  return _ThresholdPct;
}

// A copy of the snapshot, so that the task lock is not held while the log is written.
void STACKALARM_OnCommit(void) {
  auto pSnapshot = std::make_unique<TARGET_SNAPSHOT>();
  {
    TASK_READ_LOCK Read;
    *pSnapshot = Read.Snapshot();
  }
  std::lock_guard<std::mutex> Guard(_Lock);
  STACKALARM_Check(&_Session, *pSnapshot, _ThresholdPct);
  _NumChanges++;
}

void STACKALARM_CopySession(STACKALARM* pDest) {
  std::lock_guard<std::mutex> Guard(_Lock);
  *pDest = _Session;
}

void STACKALARM_ResetSession(void) {
  std::lock_guard<std::mutex> Guard(_Lock);
  STACKALARM_Init(&_Session);
  _NumChanges++;
}

uint32_t STACKALARM_GetNumChanges(void) {
  return _NumChanges.load();
}

// The task's entry; a new task takes a free one, else one of a task that left the board.
static STACKALARM_TASK* _GetEntry(STACKALARM* p, const TARGET_SNAPSHOT& s, uint32_t Id) {
  STACKALARM_TASK* pFree = nullptr;
  for (STACKALARM_TASK& Entry : p->aTask) {
    if (Entry.Id == Id) {
      return &Entry;
    }
    if (!pFree && Entry.Id == 0) {
      pFree = &Entry;
    }
  }
  for (int i = 0; !pFree && i < TASK_MAX_TASKS; i++) {
    if (!_IsOnBoard(s, p->aTask[i].Id)) {
      pFree = &p->aTask[i];
    }
  }
  if (pFree) {
    memset(pFree, 0, sizeof(*pFree));
    pFree->Id = Id;
  }
  return pFree;
}

static bool _IsOnBoard(const TARGET_SNAPSHOT& s, uint32_t Id) {
  for (int i = 0; i < s.NumTasks && i < TASK_MAX_TASKS; i++) {
    if (s.Tasks[i].Id == Id) {
      return true;
    }
  }
  return false;
}

static void _LogAlarm(const TASK_INFO& t, int Pct) {
  LOG_AddLineF("Stack alarm: task %.*s (id %X) uses %u of %u bytes of its stack (%d%%), more "
               "than %d%%",
               TASK_NAME_SIZE, t.Name, unsigned(t.Id), unsigned(t.Stack.Used),
               unsigned(t.Stack.Size),
               STACKALARM_GetPercent(t.Stack.Base, t.Stack.Size, t.Stack.Used), Pct);
}
