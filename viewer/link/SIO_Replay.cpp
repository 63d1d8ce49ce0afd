// The replay transport. One recording at a time is open; the protocol thread owns its
// cursor (it opens, reads, waits on and closes the port, and sends the requests). Other
// threads write only terminal characters, which a recording cannot answer and which are
// dropped before any state is touched, and read or change the clock under its lock.
//
// Nothing here waits where a lock of another module is held: the write runs under the
// serial table's lock (a terminal key would wait behind it), the commit observer under
// LINK's (a window removing its observer would). Both only note what is due; the protocol
// thread's wait for bytes (pfGetMsUntilReady) is where the pacing and the stepping happen.
//
// The cursor walks the recorded frames in their order. A request of the viewer is matched
// with the next recorded request of the same bytes (the target); frames received before
// the target are handed out when they belong to a request that was matched, and passed
// over when they answered one that the viewer did not send. Every frame handed out waits
// until the clock has reached its time stamp.
#include "SIO_Replay.h"

#include "LINK.h"
#include "OS.h"
#include "PROT.h"
#include "REC.h"
#include "SIO.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

#define _HANDLE ((SIO_HANDLE)1)
#define _STEP_US (PROT_LOOP_PAUSE_MS * 1000) // the fastest clock moves on by this at most

namespace {
struct ROW {
  bool IsValid;
  int64_t Id;
  int64_t TimeUs;
  REC_DIR Dir;
  uint8_t Type;
  int NumBytes;
  uint8_t aData[REC_MAX_FRAME_SIZE];
};
} // namespace

// The protocol thread's.
static sqlite3* _pDb;
static sqlite3_stmt* _pNextRow;
static sqlite3_stmt* _pFindRequest;
static ROW _Row;          // the next row of the cursor, not handed out yet
static int64_t _CursorId; // the last row taken from the cursor
static int64_t _TargetId; // the recorded request matched last
static bool _IsSkipping;  // the rows walked answer a request the viewer did not send
static bool _IsAnswered;  // a frame received after the target was handed out
static bool _IsHeld;      // stepping: the cycle committed, the next waits for a step
static uint8_t _aRequest[REC_MAX_FRAME_SIZE]; // the viewer's last request
static int _NumRequestBytes;
static sqlite3_stmt* _pRealign;
static std::atomic<bool> _IsOpen{false};
static std::atomic<bool> _IsOver{false};
static std::atomic<int64_t> _SeekUs{-1}; // a seek asked for, -1 none
static sqlite3_stmt* _pSeek;

// The clock: the recording's time, under _ClockLock. Paced, it runs at Speed times the
// real clock from the anchor on; at the fastest, it stands at the anchor until moved.
static std::mutex _ClockLock;
static int64_t _AnchorUs;
static std::chrono::steady_clock::time_point _AnchorReal;
static int64_t _EndUs;
static uint32_t _BaseTickMs;
// While the viewer's request waits for its recorded time (paced), the link's tick stands at
// the sending, as if the request went out when it did in the recording; the tick then runs
// _LagUs behind the clock until the cycle is committed.
static int64_t _HoldTickUntilUs = -1;
static uint32_t _HeldTickMs;
static int64_t _LagUs;
static std::atomic<int> _Speed{1};
static std::atomic<bool> _IsStepping{false};
static std::atomic<int> _NumSteps{0};

static SIO_HANDLE _Open(const char* sPath, char* pReason, int SizeOfReason);
static const char* _Configure(SIO_HANDLE h, int Baudrate);
static int _Read(SIO_HANDLE h, void* pDest, int NumBytesMax);
static int _Write(SIO_HANDLE h, const void* pData, int NumBytes);
static void _FlushInput(SIO_HANDLE h);
static int _GetNumBytesQueued(SIO_HANDLE h);
static int _Close(SIO_HANDLE h, char* pErrText, int SizeOfErrText);
static void _GetDeviceId(SIO_HANDLE h, char* pId, int SizeOfId);
static SIO_HANDLE _GetWaitHandle(SIO_HANDLE h);
static int _GetMsUntilReady(SIO_HANDLE h);
static uint8_t _GetType(const uint8_t* pData, int NumBytes);
static bool _LoadRow(void);
static void _TakeRow(void);
static bool _FindDeliverable(int64_t* pNextDueUs);
static bool _FindRequest(const uint8_t* pData, int NumBytes, int64_t* pId, int64_t* pTimeUs);
static int64_t _GetNowUs(void);
static int64_t _GetNowLocked(void);
static void _SetAnchorLocked(int64_t Us);
static void _MoveClockTo(int64_t Us);
static void _NoteRequestTime(int64_t Us);
static uint32_t _GetTickLocked(void);
static void _SetTickLocked(uint32_t TickMs);
static uint32_t _GetTickMs(void);
static bool _IsHeldForStep(void);
static bool _FindRealignedRequest(int64_t Us, int64_t* pId, int64_t* pTimeUs);
static void _OnCommit(void);
static void _ApplySeek(void);

static const SIO_TRANSPORT _Replay = {
    "replay",           _Open,  _Configure,   _Read,          _Write,           _FlushInput,
    _GetNumBytesQueued, _Close, _GetDeviceId, _GetWaitHandle, _GetMsUntilReady, SIO_IsNeverPaced};

void SIO_ReplayRegister(void) {
  SIO_RegisterTransport(SIO_REPLAY_SCHEME, &_Replay);
}

const char* SIO_ReplayReadInfo(const char* sPath, SIO_REPLAY_INFO* pInfo) {
  static char _acError[SIO_REPLAY_ERROR_SIZE];
  sqlite3* pDb = REC_OpenForReading(sPath, _acError, sizeof(_acError));
  if (!pDb) {
    return _acError;
  }
  pInfo->Baudrate = (int)REC_ReadSetting(pDb, "baud_rate", SIO_DEFAULT_BAUDRATE);
  pInfo->ReplyTimeoutMs = (int)REC_ReadSetting(pDb, "reply_timeout_ms", PROT_REPLY_TIMEOUT_MS);
  pInfo->EndUs = REC_ReadEndUs(pDb);
  sqlite3_close(pDb);
  return nullptr;
}

void SIO_ReplaySetSpeed(int Speed) {
  Speed = Speed < 0 ? SIO_REPLAY_FASTEST : Speed;
  Speed = Speed > SIO_REPLAY_MAX_SPEED ? SIO_REPLAY_MAX_SPEED : Speed;
  std::lock_guard<std::mutex> Guard(_ClockLock);
  int64_t Now = _GetNowLocked();
  _Speed.store(Speed);
  _SetAnchorLocked(Now);
}

int SIO_ReplayGetSpeed(void) {
  return _Speed.load();
}

void SIO_ReplaySetStepping(int IsOn) {
  std::lock_guard<std::mutex> Guard(_ClockLock);
  int64_t Now = _GetNowLocked();
  _IsStepping.store(IsOn != 0);
  _SetAnchorLocked(Now);
}

void SIO_ReplayStep(void) {
  _NumSteps.fetch_add(1);
}

int64_t SIO_ReplayGetTimeUs(void) {
  return _IsOpen.load() ? _GetNowUs() : 0;
}

int64_t SIO_ReplayGetEndUs(void) {
  std::lock_guard<std::mutex> Guard(_ClockLock);
  return _IsOpen.load() ? _EndUs : 0;
}

void SIO_ReplaySeek(int64_t TimeUs) {
  _SeekUs.store(TimeUs < 0 ? 0 : TimeUs);
}

int SIO_ReplayIsOver(void) {
  return _IsOpen.load() && _IsOver.load();
}

// The clock starts at the first frame, and the link's tick follows it from the moment of
// the opening on, so that the log's times go on where they were.
static SIO_HANDLE _Open(const char* sPath, char* pReason, int SizeOfReason) {
  if (_IsOpen.load()) {
    snprintf(pReason, (size_t)SizeOfReason, "a replay is open already");
    return SIO_NO_HANDLE;
  }
  const char* sFile = sPath + strlen(SIO_REPLAY_SCHEME);
  _pDb = REC_OpenForReading(sFile, pReason, SizeOfReason);
  if (!_pDb) {
    return SIO_NO_HANDLE;
  }
  if (sqlite3_prepare_v2(_pDb, "SELECT id, t_us, dir, data FROM frames WHERE id > ? ORDER BY id",
                         -1, &_pNextRow, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(_pDb,
                         "SELECT id, t_us FROM frames WHERE id > ? AND dir = 'tx' AND data = ? "
                         "ORDER BY id LIMIT 1",
                         -1, &_pFindRequest, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(_pDb,
                         "SELECT ifnull((SELECT min(id) FROM frames WHERE t_us >= ? AND dir = "
                         "'tx'), (SELECT max(id) + 1 FROM frames))",
                         -1, &_pSeek, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(_pDb,
                         "SELECT id, t_us FROM frames WHERE t_us >= ? AND dir = 'tx' AND data = ? "
                         "ORDER BY t_us, id LIMIT 1",
                         -1, &_pRealign, nullptr) != SQLITE_OK) {
    snprintf(pReason, (size_t)SizeOfReason, "%s: %s", sFile, sqlite3_errmsg(_pDb));
    _Close(_HANDLE, nullptr, 0);
    return SIO_NO_HANDLE;
  }
  _Row.IsValid = false;
  _CursorId = 0;
  _TargetId = 0;
  _IsSkipping = false;
  _IsAnswered = true;
  _IsHeld = false;
  _NumRequestBytes = 0;
  _IsOver.store(false);
  _SeekUs.store(-1);
  int64_t StartUs = _LoadRow() ? _Row.TimeUs : 0;
  {
    std::lock_guard<std::mutex> Guard(_ClockLock);
    _EndUs = REC_ReadEndUs(_pDb);
    _BaseTickMs = OS_GetTickMs() - (uint32_t)(StartUs / 1000);
    _HoldTickUntilUs = -1;
    _LagUs = 0;
    _SetAnchorLocked(StartUs);
  }
  OS_SetTickSource(_GetTickMs);
  LINK_AddCommitObserver(_OnCommit);
  _IsOpen.store(true);
  return _HANDLE;
}

static const char* _Configure(SIO_HANDLE, int) {
  return nullptr; // the recording's line is what it was
}

static int _Read(SIO_HANDLE, void* pDest, int NumBytesMax) {
  int64_t NextDueUs;
  if (!_FindDeliverable(&NextDueUs) || _Row.NumBytes > NumBytesMax) {
    return 0;
  }
  memcpy(pDest, _Row.aData, (size_t)_Row.NumBytes);
  int n = _Row.NumBytes;
  _IsAnswered = _IsAnswered || _Row.Id > _TargetId;
  _TakeRow();
  return n;
}

// Terminal characters from the user interface have no recorded answer.
static int _Write(SIO_HANDLE, const void* pData, int NumBytes) {
  const uint8_t* p = (const uint8_t*)pData;
  if (NumBytes <= 0 || _GetType(p, NumBytes) == RX_TYPE_TERMINAL) {
    return NumBytes;
  }
  int n = NumBytes < REC_MAX_FRAME_SIZE ? NumBytes : REC_MAX_FRAME_SIZE;
  memcpy(_aRequest, p, (size_t)n);
  _NumRequestBytes = n;
  _IsAnswered = false;
  int64_t Id, TimeUs;
  if (_FindRequest(p, NumBytes, &Id, &TimeUs)) {
    _TargetId = Id;
    _NoteRequestTime(TimeUs);
  }
  return NumBytes;
}

static void _FlushInput(SIO_HANDLE) {}

static int _GetNumBytesQueued(SIO_HANDLE) {
  return 0; // every frame is handed out whole
}

static int _Close(SIO_HANDLE, char*, int) {
  LINK_RemoveCommitObserver(_OnCommit);
  OS_SetTickSource(nullptr);
  sqlite3_finalize(_pNextRow);
  sqlite3_finalize(_pFindRequest);
  sqlite3_finalize(_pSeek);
  sqlite3_finalize(_pRealign);
  sqlite3_close(_pDb);
  _pNextRow = _pFindRequest = _pSeek = _pRealign = nullptr;
  _pDb = nullptr;
  _IsOpen.store(false);
  return 0;
}

static void _GetDeviceId(SIO_HANDLE, char* pId, int SizeOfId) {
  snprintf(pId, (size_t)SizeOfId, "replay");
}

static SIO_HANDLE _GetWaitHandle(SIO_HANDLE) {
  return SIO_NO_HANDLE;
}

// At the fastest the clock moves on only here, while nothing is due, and by at most one
// pause of the protocol thread, so that a reply's deadline passes in the same steps as it
// did live. At the end the clock stands still: no time-out comes that the live run did not
// see.
static int _GetMsUntilReady(SIO_HANDLE) {
  int64_t NextDueUs = -1;
  if (_FindDeliverable(&NextDueUs)) {
    return 0;
  }
  if (_IsHeld) {
    return -1; // the clock stands until the step: no time-out comes meanwhile
  }
  int64_t Now = _GetNowUs();
  int Speed = _Speed.load();
  if (Now >= _EndUs) {
    _IsOver.store(true);
    return -1;
  }
  if (Speed == SIO_REPLAY_FASTEST || _IsStepping.load()) {
    int64_t Next = Now + _STEP_US;
    _MoveClockTo(NextDueUs >= 0 && NextDueUs < Next ? NextDueUs : Next);
    return 0;
  }
  if (NextDueUs < 0) {
    return -1;
  }
  return (int)((NextDueUs - Now) / Speed / 1000 + 1);
}

static uint8_t _GetType(const uint8_t* p, int NumBytes) {
  bool IsFramed = NumBytes >= PROT_FRAME_OVERHEAD + 1 && p[2] == NumBytes - PROT_FRAME_OVERHEAD &&
                  ((p[0] == PROT_TX_START1 && p[1] == PROT_TX_START2) ||
                   (p[0] == PROT_RX_START1 && p[1] == PROT_RX_START2));
  return IsFramed ? p[3] : p[0];
}

static bool _LoadRow(void) {
  if (_Row.IsValid) {
    return true;
  }
  sqlite3_reset(_pNextRow);
  sqlite3_bind_int64(_pNextRow, 1, _CursorId);
  if (sqlite3_step(_pNextRow) != SQLITE_ROW) {
    return false;
  }
  // A file from elsewhere may break the schema's rules: a missing direction counts as bytes
  // dropped, a missing frame as empty, a longer one is cut to what a frame can be.
  const char* sDir = (const char*)sqlite3_column_text(_pNextRow, 2);
  const void* pData = sqlite3_column_blob(_pNextRow, 3);
  int n = pData ? sqlite3_column_bytes(_pNextRow, 3) : 0;
  _Row.Id = sqlite3_column_int64(_pNextRow, 0);
  _Row.TimeUs = sqlite3_column_int64(_pNextRow, 1);
  _Row.Dir = !sDir                     ? REC_DIR_DROP
             : strcmp(sDir, "tx") == 0 ? REC_DIR_TX
             : strcmp(sDir, "rx") == 0 ? REC_DIR_RX
                                       : REC_DIR_DROP;
  _Row.NumBytes = n < REC_MAX_FRAME_SIZE ? n : REC_MAX_FRAME_SIZE;
  if (_Row.NumBytes > 0) {
    memcpy(_Row.aData, pData, (size_t)_Row.NumBytes);
  }
  _Row.Type = _Row.NumBytes > 0 ? _GetType(_Row.aData, _Row.NumBytes) : 0;
  _Row.IsValid = true;
  return true;
}

static void _TakeRow(void) {
  _CursorId = _Row.Id;
  _Row.IsValid = false;
}

// Walks the cursor to the next row to hand out. Returns true when it is there; else
// pNextDueUs gets the time of the next received row, or -1 when the next row is a request
// that the viewer has not sent yet (or there is none).
static bool _FindDeliverable(int64_t* pNextDueUs) {
  *pNextDueUs = -1;
  _ApplySeek();
  if (_IsHeldForStep()) {
    return false;
  }
  while (_pDb && _LoadRow()) {
    bool IsBeforeTarget = _Row.Id < _TargetId;
    if (_Row.Dir == REC_DIR_TX) {
      bool IsRequest = _Row.Type != RX_TYPE_TERMINAL;
      if (_Row.Id == _TargetId) {
        _IsSkipping = false;
      } else if (!IsBeforeTarget && IsRequest) {
        return false; // the viewer's next request decides
      } else if (IsRequest) {
        _IsSkipping = true;
      }
      _TakeRow();
    } else if (IsBeforeTarget && _IsSkipping) {
      _TakeRow();
    } else if (_Row.TimeUs <= _GetNowUs()) {
      return true;
    } else {
      *pNextDueUs = _Row.TimeUs;
      return false;
    }
  }
  return false;
}

static bool _FindRequest(const uint8_t* pData, int NumBytes, int64_t* pId, int64_t* pTimeUs) {
  sqlite3_reset(_pFindRequest);
  sqlite3_bind_int64(_pFindRequest, 1, _CursorId > _TargetId ? _CursorId : _TargetId);
  sqlite3_bind_blob(_pFindRequest, 2, pData, NumBytes, SQLITE_STATIC);
  if (sqlite3_step(_pFindRequest) != SQLITE_ROW) {
    return false;
  }
  *pId = sqlite3_column_int64(_pFindRequest, 0);
  *pTimeUs = sqlite3_column_int64(_pFindRequest, 1);
  return true;
}

static int64_t _GetNowUs(void) {
  std::lock_guard<std::mutex> Guard(_ClockLock);
  return _GetNowLocked();
}

static int64_t _GetNowLocked(void) {
  int Speed = _Speed.load();
  if (Speed == SIO_REPLAY_FASTEST || _IsStepping.load()) {
    return _AnchorUs;
  }
  int64_t RealUs = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - _AnchorReal)
                       .count();
  int64_t Us = _AnchorUs + RealUs * Speed;
  return Us < _EndUs ? Us : _EndUs;
}

static void _SetAnchorLocked(int64_t Us) {
  _AnchorUs = Us;
  _AnchorReal = std::chrono::steady_clock::now();
}

static void _MoveClockTo(int64_t Us) {
  std::lock_guard<std::mutex> Guard(_ClockLock);
  int64_t Now = _GetNowLocked();
  if (Us > Now) {
    _SetAnchorLocked(Us < _EndUs ? Us : _EndUs);
  }
}

// A request goes out when it went out in the recording. At the fastest the clock jumps
// there. Paced, its replies are due only from then on, and the link's tick stands still
// until the clock is there, so that the reply's deadline counts from the recorded sending.
static void _NoteRequestTime(int64_t Us) {
  if (_Speed.load() == SIO_REPLAY_FASTEST || _IsStepping.load()) {
    _MoveClockTo(Us);
    return;
  }
  std::lock_guard<std::mutex> Guard(_ClockLock);
  int64_t Now = _GetNowLocked();
  if (Us > Now) {
    _HeldTickMs = _GetTickLocked();
    _HoldTickUntilUs = Us;
    _LagUs += Us - Now;
  }
}

static uint32_t _GetTickLocked(void) {
  int64_t Now = _GetNowLocked();
  if (_HoldTickUntilUs >= 0 && Now < _HoldTickUntilUs) {
    return _HeldTickMs;
  }
  return _BaseTickMs + (uint32_t)((Now - _LagUs) / 1000);
}

// Rebases the tick on the clock as it stands, without a hold or a lag.
static void _SetTickLocked(uint32_t TickMs) {
  _HoldTickUntilUs = -1;
  _LagUs = 0;
  _BaseTickMs = TickMs - (uint32_t)(_GetNowLocked() / 1000);
}

static uint32_t _GetTickMs(void) {
  std::lock_guard<std::mutex> Guard(_ClockLock);
  return _GetTickLocked();
}

// Stepping holds the replay after each commit until a step is granted; turned off, it lets
// the replay go on at once.
static bool _IsHeldForStep(void) {
  if (!_IsHeld) {
    return false;
  }
  int NumSteps = _NumSteps.load();
  while (NumSteps > 0 && !_NumSteps.compare_exchange_weak(NumSteps, NumSteps - 1)) {
  }
  _IsHeld = NumSteps == 0 && _IsStepping.load();
  return _IsHeld;
}

// The viewer's outstanding request, when it has one, is matched with the first recorded
// request of the same bytes at or after the time, and the replay goes on from there with
// its replies, so that it is answered as in the recording and never times out. Else the
// cursor goes to the first request at or after the time, which waits for the viewer's next
// request like any other. The clock goes there, also backwards; the link's tick does not
// jump.
static void _ApplySeek(void) {
  int64_t Us = _SeekUs.exchange(-1);
  if (Us < 0 || !_pDb) {
    return;
  }
  int64_t Id = 0, RequestUs = Us;
  if (!_IsAnswered && _FindRealignedRequest(Us, &Id, &RequestUs)) {
    _CursorId = Id - 1;
    _TargetId = Id;
  } else {
    sqlite3_reset(_pSeek);
    sqlite3_bind_int64(_pSeek, 1, Us);
    if (sqlite3_step(_pSeek) != SQLITE_ROW) {
      return;
    }
    _CursorId = sqlite3_column_int64(_pSeek, 0) - 1;
    _TargetId = 0;
  }
  _IsSkipping = false;
  _Row.IsValid = false;
  _IsOver.store(false);
  std::lock_guard<std::mutex> Guard(_ClockLock);
  uint32_t TickMs = _GetTickLocked();
  _SetAnchorLocked(RequestUs < _EndUs ? RequestUs : _EndUs);
  _SetTickLocked(TickMs);
}

static bool _FindRealignedRequest(int64_t Us, int64_t* pId, int64_t* pTimeUs) {
  sqlite3_reset(_pRealign);
  sqlite3_bind_int64(_pRealign, 1, Us);
  sqlite3_bind_blob(_pRealign, 2, _aRequest, _NumRequestBytes, SQLITE_STATIC);
  if (_NumRequestBytes == 0 || sqlite3_step(_pRealign) != SQLITE_ROW) {
    return false;
  }
  *pId = sqlite3_column_int64(_pRealign, 0);
  *pTimeUs = sqlite3_column_int64(_pRealign, 1);
  return true;
}

// After each commit no request is outstanding: the tick catches up with the clock, and
// while stepping the next cycle waits for a step.
static void _OnCommit(void) {
  {
    std::lock_guard<std::mutex> Guard(_ClockLock);
    _SetTickLocked(_BaseTickMs + (uint32_t)(_GetNowLocked() / 1000));
  }
  _IsHeld = true; // a step granted before counts for this cycle, as does stepping's end
  _IsHeldForStep();
}
