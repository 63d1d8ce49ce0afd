// The protocol thread writes the state and the commit times; readers on other threads get
// atomics, or the pace ring under its own small lock, never the task lock.
#include "LINK.h"

#include "LOG.h"
#include "OS.h"
#include "PROT.h"
#include "SETTINGS.h"
#include "SIO.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#define _CONF_FILE "/link"
#define _CONF_KEY "replyTimeoutMs="
#define _CONF_PATH_SIZE 512
#define _CONF_LINE_SIZE 64

struct LINK_STATE_INFO {
  const char* sName;
  const char* sText;
};

// Indexed by LINK_STATE, so the rows must keep the order of the enum. The assertion below catches
// a missing row, not two that are swapped.
static const LINK_STATE_INFO _aStateInfo[] = {
    {"no-port", "No port"},   {"port-lost", "Port lost"}, {"waiting", "Waiting for a reply"},
    {"no-reply", "No reply"}, {"connected", "Connected"}, {"unframed", "Unframed"},
};
static_assert(sizeof(_aStateInfo) / sizeof(_aStateInfo[0]) == LINK_NUM_STATES,
              "one name and text per state");

static std::atomic<int> _State{LINK_WAITING}; // of the replies; the ports are asked directly

// Guards the ring, _NumCommitted and _UpMs. The atomics below repeat the count and the last time
// for readers that do not take the lock.
static std::mutex _PaceLock;
static std::condition_variable _Committed;
static uint32_t _aCommitMs[LINK_PACE_WINDOW]; // ring of the last commit times
static uint32_t _NumCommitted;                // under _PaceLock, also as _NumCommittedA
static std::atomic<uint32_t> _NumCommittedA{0};
static std::atomic<uint32_t> _LastCommitMs{0};
static uint32_t _UpMs; // when replies began to arrive, under _PaceLock

static std::mutex _ObserverLock;
static LINK_PF_ON_COMMIT _apfObserver[LINK_MAX_OBSERVERS];
static LINK_PF_ON_STATE _apfStateObserver[LINK_MAX_OBSERVERS];
// LINK_NUM_STATES is no real state, so the first comparison after the start or LINK_Init differs
// and the observers are told.
static std::atomic<int> _ShownState{LINK_NUM_STATES}; // the state last told to observers

static double _GetPeriodMs(void);
static void _NoteShownState(void);
template <class PF> static int _AddObserver(PF (&apf)[LINK_MAX_OBSERVERS], PF pf);
template <class PF> static void _RemoveObserver(PF (&apf)[LINK_MAX_OBSERVERS], PF pf);
static int _GetConfPath(char* pBuf, size_t SizeOfBuf);

// The ports come first: with none open, what the replies did last says nothing.
LINK_STATE LINK_GetState(void) {
  if (SIO_GetOpenPorts() == 0) {
    return SIO_GetLostPorts() != 0 ? LINK_PORT_LOST : LINK_NO_PORT;
  }
  return (LINK_STATE)_State.load();
}

const char* LINK_GetStateName(LINK_STATE State) {
  return (State >= 0 && State < LINK_NUM_STATES) ? _aStateInfo[State].sName : "";
}

const char* LINK_GetStateText(LINK_STATE State) {
  return (State >= 0 && State < LINK_NUM_STATES) ? _aStateInfo[State].sText : "";
}

double LINK_GetCyclesPerSecond(void) {
  double PeriodMs = _GetPeriodMs();
  return PeriodMs > 0 ? 1000.0 / PeriodMs : 0.0;
}

uint32_t LINK_GetLastCommitMs(void) {
  return _LastCommitMs.load();
}

uint32_t LINK_GetNumCommitted(void) {
  return _NumCommittedA.load();
}

int LINK_IsStale(uint32_t NowMs) {
  if (_NumCommittedA.load() == 0) {
    return 0;
  }
  double PeriodMs = _GetPeriodMs();
  double DelayMs = SETTINGS_GetUpdateDelayMs();
  // With a period of 300 ms, an update delay of 100 ms, two stale periods and a reply time-out of
  // 200 ms the limit is 2 * 300 + 200 = 800 ms; an age of exactly 800 is not stale yet.
  PeriodMs = PeriodMs > DelayMs ? PeriodMs : DelayMs;
  double LimitMs = LINK_STALE_PERIODS * PeriodMs + PROT_GetReplyTimeout();
  // The signed difference survives the wrap of the tick counter: 5 minus 0xFFFFFFFB is 10. A
  // commit made after the caller took NowMs gives a negative age, which is not stale.
  return (double)(int32_t)(NowMs - _LastCommitMs.load()) > LimitMs;
}

void LINK_GetStatusText(char* pBuf, int SizeOfBuf) {
  // Read once, so that the branch and the text agree even if the state changes meanwhile.
  LINK_STATE State = LINK_GetState();
  if (State == LINK_CONNECTED || State == LINK_UNFRAMED) {
    snprintf(pBuf, (size_t)SizeOfBuf, "%s, %.1f cycles/s", LINK_GetStateText(State),
             LINK_GetCyclesPerSecond());
  } else {
    snprintf(pBuf, (size_t)SizeOfBuf, "%s", LINK_GetStateText(State));
  }
}

int LINK_AddCommitObserver(LINK_PF_ON_COMMIT pfOnCommit) {
  return _AddObserver(_apfObserver, pfOnCommit);
}

void LINK_RemoveCommitObserver(LINK_PF_ON_COMMIT pfOnCommit) {
  _RemoveObserver(_apfObserver, pfOnCommit);
}

int LINK_AddStateObserver(LINK_PF_ON_STATE pfOnState) {
  return _AddObserver(_apfStateObserver, pfOnState);
}

void LINK_RemoveStateObserver(LINK_PF_ON_STATE pfOnState) {
  _RemoveObserver(_apfStateObserver, pfOnState);
}

uint32_t LINK_WaitCommitted(uint32_t NumSeen, int TimeoutMs) {
  std::unique_lock<std::mutex> Guard(_PaceLock);
  // Returns at once when NumSeen is already out of date, so a commit between two calls is not
  // missed if the caller passes back the last result. After a time-out the result equals NumSeen.
  _Committed.wait_for(Guard, std::chrono::milliseconds(TimeoutMs),
                      [NumSeen] { return _NumCommitted != NumSeen; });
  return _NumCommitted;
}

void LINK_SetState(LINK_STATE State) {
  bool IsUp = State == LINK_CONNECTED || State == LINK_UNFRAMED;
  int Old = _State.exchange(State);
  // Only the step from no replies to replies restarts the clock; a change between connected and
  // unframed does not.
  if (IsUp && Old != LINK_CONNECTED && Old != LINK_UNFRAMED) {
    std::lock_guard<std::mutex> Guard(_PaceLock);
    _UpMs = OS_GetTickMs();
  }
  // Called even when the reply state is the same, because a port may have opened or gone away
  // since the last step.
  _NoteShownState();
}

void LINK_OnCycleCommitted(void) {
  uint32_t Now = OS_GetTickMs();
  {
    std::lock_guard<std::mutex> Guard(_PaceLock);
    // The slot is filled before the count moves on. With a window of 8 the ninth commit finds a
    // count of 8 and overwrites slot 0.
    _aCommitMs[_NumCommitted % LINK_PACE_WINDOW] = Now;
    _NumCommitted++;
    _LastCommitMs.store(Now);
    // Stored after the commit time, so a reader that sees a count above zero also finds a time
    // belonging to a commit.
    _NumCommittedA.store(_NumCommitted);
  }
  // The pace lock is free again here, so woken threads can go on and observers may ask for the
  // cycle rate. Observers must not add or remove observers themselves: _ObserverLock is held
  // during the calls and is not recursive.
  _Committed.notify_all();
  // Observers are called with the table locked, so that one removed is never called later.
  std::lock_guard<std::mutex> Guard(_ObserverLock);
  for (LINK_PF_ON_COMMIT pf : _apfObserver) {
    if (pf) {
      pf();
    }
  }
}

void LINK_Init(void) {
  std::lock_guard<std::mutex> Guard(_PaceLock);
  _State.store(LINK_WAITING);
  _ShownState.store(LINK_NUM_STATES);
  // The ring needs no clearing, as a count of zero keeps its old times from being read. _UpMs is
  // set anew when replies next begin, since the state is back at waiting.
  _NumCommitted = 0;
  _NumCommittedA.store(0);
  _LastCommitMs.store(0);
}

void LINK_LoadReplyTimeout(void) {
  char acPath[_CONF_PATH_SIZE];
  FILE* f = _GetConfPath(acPath, sizeof(acPath)) == 0 ? fopen(acPath, "r") : nullptr;
  if (!f) {
    return;
  }
  char acLine[_CONF_LINE_SIZE];
  while (fgets(acLine, sizeof(acLine), f)) {
    if (strncmp(acLine, _CONF_KEY, sizeof(_CONF_KEY) - 1) != 0) {
      continue;
    }
    char* pEnd = nullptr;
    long Ms = strtol(acLine + sizeof(_CONF_KEY) - 1, &pEnd, 10);
    // The number must end the line, so "200ms" is refused. Reading goes on after a bad line, and
    // of several good ones the last wins.
    if (pEnd && (*pEnd == '\n' || *pEnd == 0) && Ms >= PROT_MIN_REPLY_TIMEOUT_MS &&
        Ms <= PROT_MAX_REPLY_TIMEOUT_MS) {
      PROT_SetReplyTimeout((int)Ms);
    } else {
      LOG_AddLineF("%s: bad reply time-out, %d ms taken", acPath, PROT_GetReplyTimeout());
    }
  }
  fclose(f);
}

int LINK_SaveReplyTimeout(void) {
  char acPath[_CONF_PATH_SIZE];
  char acTemp[_CONF_PATH_SIZE + 8];
  if (_GetConfPath(acPath, sizeof(acPath)) != 0) {
    return -1;
  }
  // The new file lies in the same directory, so rename can put it in place in one step; until then
  // the old file stays whole.
  snprintf(acTemp, sizeof(acTemp), "%s.new", acPath);
  FILE* f = fopen(acTemp, "w");
  if (!f) {
    return -1;
  }
  bool Ok = fprintf(f, _CONF_KEY "%d\n", PROT_GetReplyTimeout()) > 0;
  // fclose stands first so that it runs even after a failed fprintf. Its result counts too,
  // because buffered text may fail to be written only here.
  Ok = (fclose(f) == 0) && Ok;
  if (!Ok || rename(acTemp, acPath) != 0) {
    remove(acTemp);
    return -1;
  }
  return 0;
}

// Mean spacing of the commits in the ring. The first commit is timed from the moment the
// replies began, so that a long first cycle does not look stale; 0 before it.
static double _GetPeriodMs(void) {
  std::lock_guard<std::mutex> Guard(_PaceLock);
  uint32_t n = _NumCommitted < LINK_PACE_WINDOW ? _NumCommitted : LINK_PACE_WINDOW;
  if (n < 2) {
    // A single commit has no spacing yet: if it came 450 ms after the replies began, the period is
    // 450.
    int32_t FirstMs = (int32_t)(_LastCommitMs.load() - _UpMs);
    return (n == 1 && FirstMs > 0) ? (double)FirstMs : 0.0;
  }
  // After 10 commits with a window of 8, n is 8, the newest time is in slot 1 and the oldest in
  // slot 2. Eight times have seven gaps, so 700 ms between them gives 100 ms.
  uint32_t Newest = _aCommitMs[(_NumCommitted - 1) % LINK_PACE_WINDOW];
  uint32_t Oldest = _aCommitMs[(_NumCommitted - n) % LINK_PACE_WINDOW];
  return (double)(Newest - Oldest) / (n - 1);
}

// Observers are called with the table locked, so that one removed is never called later.
static void _NoteShownState(void) {
  LINK_STATE State = LINK_GetState();
  // The exchange stores the new state and tells whether it is new in one step, so a repeated state
  // ends here without taking the observer lock.
  if (_ShownState.exchange(State) == State) {
    return;
  }
  std::lock_guard<std::mutex> Guard(_ObserverLock);
  for (LINK_PF_ON_STATE pf : _apfStateObserver) {
    if (pf) {
      pf(State);
    }
  }
}

template <class PF> static int _AddObserver(PF (&apf)[LINK_MAX_OBSERVERS], PF pfNew) {
  std::lock_guard<std::mutex> Guard(_ObserverLock);
  for (PF& pf : apf) {
    // The first free place is taken without a search for duplicates: a function added twice is
    // called twice, and removing it clears both places.
    if (pf == nullptr) {
      pf = pfNew;
      return 0;
    }
  }
  return -1;
}

template <class PF> static void _RemoveObserver(PF (&apf)[LINK_MAX_OBSERVERS], PF pfOld) {
  std::lock_guard<std::mutex> Guard(_ObserverLock);
  for (PF& pf : apf) {
    if (pf == pfOld) {
      pf = nullptr;
    }
  }
}

static int _GetConfPath(char* pBuf, size_t SizeOfBuf) {
#ifdef _WIN32
  (void)pBuf;
  (void)SizeOfBuf;
  // Failing here is what makes loading do nothing and saving return -1 on Windows.
  return -1;
#else
  // sizeof counts the terminating zero, so strcat fits exactly: in a buffer of 512 bytes the
  // directory may have 506 characters.
  if (SETTINGS_GetDirectory(pBuf, SizeOfBuf) != 0 ||
      strlen(pBuf) + sizeof(_CONF_FILE) > SizeOfBuf) {
    return -1;
  }
  strcat(pBuf, _CONF_FILE);
  return 0;
#endif
}
