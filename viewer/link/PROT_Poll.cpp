// Link supervision: one request at a time, a deadline for its reply, the link-up state,
// the choice between framed and bare requests, the end of each cycle, the link's state as
// the user sees it, and the traffic texts of the status bar.
#include "PROT.h"

#include "LINK.h"
#include "LOG.h"
#include "OS.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "TASK.h"

#include <cstdio>
#include <cstring>

#define _WAIT_STEP_MS 20 // a pending command or a stop ends the update delay within this
// The replies' sizes by request: a task status request is told by its task's id, so the
// table holds the requests of a cycle with the most tasks twice over.
#define _NUM_REPLY_SIZES 256
#define _FNV_OFFSET 2166136261u
#define _FNV_PRIME 16777619u

static_assert(PROT_BITS_PER_BYTE == SIO_BITS_PER_BYTE, "the link and the line count alike");
static_assert((_NUM_REPLY_SIZES & (_NUM_REPLY_SIZES - 1)) == 0, "the hash is masked");
static_assert(_NUM_REPLY_SIZES >= 2 * (TASK_MAX_TASKS + STAGE_NUM), "room for a cycle");
static_assert(PROT_MAX_FRAME_SIZE <= UINT16_MAX, "a frame size fits its field");

namespace {
struct REPLY_SIZE {
  uint8_t NumBytes; // of the request; 0: the entry is free
  uint8_t aRequest[TASK_MAX_REQUEST_SIZE];
  uint16_t FrameSize; // of its last reply; 0: none came yet
};
} // namespace

// The protocol thread's alone, except the link state that the user interface may show.
static bool _IsRequestOutstanding;
static uint32_t _Deadline;
static int _NumReceivedAtRequest;
static std::atomic<bool> _IsLinkUp{false};
static std::atomic<int> _ReplyTimeoutMs{PROT_REPLY_TIMEOUT_MS};
static bool _HasTimedOut;       // since the last reply or (re)connect
static int _NumSysInfoFailures; // framed system information requests in a row in vain
static bool _IsProbe;           // the outstanding request went out bare to test the board
static bool _IsBareAnswered;    // a probe was answered, no framed request since
static bool _IsResyncing;       // a request was given up: the next waits for a quiet line
static uint32_t _QuietSince;    // the last bytes of the line but terminal text, or the give-up
static REPLY_SIZE _aReplySize[_NUM_REPLY_SIZES];
static int _NumReplySizes;
static int _RequestSlot; // the outstanding request's entry

static void _OnReply(void);
static void _OnTimeout(void);
static void _OnSysInfoFailure(void);
static void _StartResync(void);
static void _StepResync(void);
static void _UpdateLinkState(void);
static bool _IsPastDeadline(void);
static void _WaitUpdateDelay(void);
static int _FindReplySize(const uint8_t* pRequest, int NumBytes);
static void _ClearReplySizes(void);

int PROT_Poll(void) {
  int r = PROT_Receive();
  while (r == RX_REPLY_DONE || r == RX_CYCLE_DONE) {
    _OnReply();
    if (r == RX_CYCLE_DONE) {
      _UpdateLinkState();
      return PROT_POLL_CYCLE_DONE;
    }
    r = PROT_ReceiveHeld();
  }
  if (r == RX_WAIT) {
    if (_IsRequestOutstanding && _IsPastDeadline()) {
      _OnTimeout();
    }
  } else if (r == RX_ERROR || r == RX_TOO_MUCH_DATA) {
    if (TASK_GetStage() == STAGE_SYSINFO) {
      _OnSysInfoFailure();
    }
    PROT_Reset();
    LOG_AddLine("Rx error, buffer erased");
    _StartResync();
  }
  if (_IsResyncing) {
    _StepResync();
  }
  if (!SETTINGS_GetDoNotCommunicate() && !_IsRequestOutstanding && !_IsResyncing) {
    _IsRequestOutstanding = true;
    _NumReceivedAtRequest = PROT_GetNumBytesReceived();
    PROT_SendRequest();
    _Deadline = OS_GetTickMs() + (uint32_t)_ReplyTimeoutMs.load();
  }
  _UpdateLinkState();
  return PROT_POLL_STEP;
}

void PROT_EndCycle(void) {
  TASK_Commit();
  LINK_OnCycleCommitted();
  _WaitUpdateDelay();
}

void PROT_Reset(void) {
  _IsRequestOutstanding = false;
  TASK_ResetStage();
  PROT_ClearRxBuffer();
}

// A board that answers only bare requests is tried about every third system information
// request while framed ones go unanswered: the probe goes out bare, once.
void PROT_SendRequest(void) {
  uint8_t aPayload[TASK_MAX_REQUEST_SIZE];
  int n = TASK_BuildRequest(aPayload);
  _RequestSlot = _FindReplySize(aPayload, n);
  _IsProbe = !UnframedTransmit.load() && TASK_GetStage() == STAGE_SYSINFO &&
             _NumSysInfoFailures >= PROT_PROBE_AFTER_FAILURES;
  PROT_LockTransmit();
  for (int i = 0; i < n; i++) {
    PROT_StoreU8(aPayload[i]);
  }
  if (_IsProbe) {
    PROT_SendBare();
  } else {
    PROT_Send();
  }
  PROT_UnlockTransmit();
  PROT_CountRequest();
  if (SETTINGS_GetShowCommInfo()) {
    LOG_AddLineF("Request %.2x sent", aPayload[0]);
  }
}

int PROT_GetExpectedFrameSize(void) {
  return _IsRequestOutstanding ? _aReplySize[_RequestSlot].FrameSize : 0;
}

int PROT_IsLinkUp(void) {
  return _IsLinkUp.load();
}

// What the port held before it was opened answered another program's requests, or
// this one's at another baud rate.
void PROT_OnReconnect(void) {
  PROT_FlushInput();
  if (UnframedTransmit.exchange(false)) {
    LOG_AddLine("Ports reopened, requests framed again");
  }
  _NumSysInfoFailures = 0;
  _IsBareAnswered = false;
  _HasTimedOut = false;
  _ClearReplySizes(); // another board's replies may differ
  _UpdateLinkState();
}

void PROT_SetReplyTimeout(int Ms) {
  Ms = Ms < PROT_MIN_REPLY_TIMEOUT_MS ? PROT_MIN_REPLY_TIMEOUT_MS : Ms;
  _ReplyTimeoutMs.store(Ms > PROT_MAX_REPLY_TIMEOUT_MS ? PROT_MAX_REPLY_TIMEOUT_MS : Ms);
}

int PROT_GetReplyTimeout(void) {
  return _ReplyTimeoutMs.load();
}

void PROT_GetTrafficText(char* pBuf, int SizeOfBuf) {
  snprintf(pBuf, (size_t)SizeOfBuf, "Bytes: %d / %d  Packets: %d / %d", PROT_GetNumBytesSent(),
           PROT_GetNumBytesReceived(), PROT_GetNumRequests(), PROT_GetNumPacketsReceived());
}

void PROT_GetPortText(char* pBuf, int SizeOfBuf) {
  int OpenPorts = SIO_GetOpenPorts();
  snprintf(pBuf, (size_t)SizeOfBuf, "%d baud%s%s%s", SIO_GetBaudrate(), OpenPorts ? " on COM" : "",
           (OpenPorts & 1) ? " 1" : "", (OpenPorts & 2) ? " 2" : "");
}

// An answered probe shows that the board reads bare requests; whether it also reads framed
// ones, the next framed request shows.
static void _OnReply(void) {
  if (_IsRequestOutstanding && _aReplySize[_RequestSlot].NumBytes != 0) { // not cleared since
    _aReplySize[_RequestSlot].FrameSize = (uint16_t)(PROT_GetPacketSize() + PROT_FRAME_OVERHEAD);
  }
  _IsRequestOutstanding = false;
  SIO_NoteReply();
  _HasTimedOut = false;
  _NumSysInfoFailures = 0;
  _IsBareAnswered = _IsProbe;
  _IsProbe = false;
  if (!_IsLinkUp.load()) {
    _IsLinkUp.store(true);
    LOG_AddLine("Communication started");
  }
}

// Only the request that timed out is lost: its reply, should it still come, is dropped as
// late (see _StepResync). A board that answered a bare request but not the framed one after it
// reads only bare requests; one that stopped answering bare requests gets framed ones again.
static void _OnTimeout(void) {
  SIO_NoteTimeout();
  if (_IsLinkUp.load()) {
    _IsLinkUp.store(false);
    LOG_AddLineF("Com-breakdown: Timeout. Stage %d:%d", TASK_GetStage(), TASK_GetTaskIndex());
  }
  if (UnframedTransmit.exchange(false)) {
    LOG_AddLine("Unframed request not answered, framing on");
  } else if (_IsBareAnswered && !_IsProbe) {
    UnframedTransmit = true;
    LOG_AddLine("Board answers unframed requests only, framing off");
  } else if (TASK_GetStage() == STAGE_SYSINFO) {
    _OnSysInfoFailure();
  }
  _IsBareAnswered = false;
  _HasTimedOut = true;
  TASK_OnNoReply();
  PROT_Reset();
  _StartResync();
}

static void _OnSysInfoFailure(void) {
  _NumSysInfoFailures = _IsProbe ? 0 : _NumSysInfoFailures + 1;
  _IsProbe = false;
}

static void _StartResync(void) {
  _IsResyncing = true;
  _QuietSince = OS_GetTickMs();
  PROT_DiscardReplies(1);
}

// A reply to the request given up may still be on its way, and a task status reply carries
// no id: taken for the reply to the next request, it would put the link one reply behind
// for good, with every value under another task's name. So the next request waits until
// nothing but terminal text has come for one reply deadline, and finds the input empty. A
// board slower than the deadline never gets through: it reads "No reply", never wrong data.
static void _StepResync(void) {
  uint32_t Now = OS_GetTickMs();
  if (PROT_TakeLineActivity()) {
    _QuietSince = Now;
  } else if ((int32_t)(_QuietSince + (uint32_t)_ReplyTimeoutMs.load() - Now) < 0) {
    PROT_FlushInput();
    PROT_DiscardReplies(0);
    _IsResyncing = false;
  }
}

static void _UpdateLinkState(void) {
  LINK_STATE State;
  if (_IsLinkUp.load()) {
    State = UnframedTransmit.load() ? LINK_UNFRAMED : LINK_CONNECTED;
  } else {
    State = _HasTimedOut ? LINK_NO_REPLY : LINK_WAITING;
  }
  LINK_SetState(State);
}

// A silent line times out after the reply time. A reply that has begun to arrive also gets
// the time the longest frame needs on the line: at 2400 baud a task status reply alone
// takes longer than the reply time, and would never be accepted.
static bool _IsPastDeadline(void) {
  uint32_t Now = OS_GetTickMs();
  if ((int32_t)(_Deadline - Now) >= 0) {
    return false;
  }
  int Baudrate = SIO_GetBaudrate();
  if (PROT_GetNumBytesReceived() == _NumReceivedAtRequest || Baudrate <= 0) {
    return true;
  }
  uint32_t LineMs = (uint32_t)((int64_t)PROT_MAX_FRAME_SIZE * PROT_BITS_PER_BYTE * 1000 / Baudrate);
  return (int32_t)(_Deadline + LineMs - Now) < 0;
}

// No bytes are read meanwhile; the serial driver's input queue keeps them. A pending
// command cuts the wait short, so that it reaches the target without the update delay.
static void _WaitUpdateDelay(void) {
  int Remaining = SETTINGS_GetUpdateDelayMs();
  while (!PROT_IsStopRequested() && Remaining > 0 && PendingTraceCode == TRACE_CODE_NONE &&
         PendingStepCmd == STEP_CMD_NONE) {
    OS_Sleep(_WAIT_STEP_MS);
    Remaining -= _WAIT_STEP_MS;
  }
}

// Open addressing on a hash of the request's bytes. Entries are never removed one by one:
// the ids of tasks that are gone fill the table, which then starts afresh.
static int _FindReplySize(const uint8_t* pRequest, int NumBytes) {
  if (_NumReplySizes >= _NUM_REPLY_SIZES * 3 / 4) {
    _ClearReplySizes();
  }
  uint32_t Hash = _FNV_OFFSET;
  for (int i = 0; i < NumBytes; i++) {
    Hash = (Hash ^ pRequest[i]) * _FNV_PRIME;
  }
  for (;; Hash++) {
    int Slot = (int)(Hash & (_NUM_REPLY_SIZES - 1));
    REPLY_SIZE& e = _aReplySize[Slot];
    if (e.NumBytes == 0) {
      e.NumBytes = (uint8_t)NumBytes;
      memcpy(e.aRequest, pRequest, (size_t)NumBytes);
      e.FrameSize = 0;
      _NumReplySizes++;
      return Slot;
    }
    if (e.NumBytes == NumBytes && memcmp(e.aRequest, pRequest, (size_t)NumBytes) == 0) {
      return Slot;
    }
  }
}

static void _ClearReplySizes(void) {
  memset(_aReplySize, 0, sizeof(_aReplySize));
  _NumReplySizes = 0;
}
