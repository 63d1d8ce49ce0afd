// Link supervision: one request at a time, a deadline for its reply, the link-up state,
// and the traffic texts of the status bar.
#include "PROT.h"

#include "LOG.h"
#include "OS.h"
#include "SETTINGS.h"
#include "SIO.h"

#include <cstdio>

// The protocol thread's alone, except the link state that the user interface may show.
static bool _IsRequestOutstanding;
static uint32_t _Deadline;
static int _NumReceivedAtRequest;
static std::atomic<bool> _IsLinkUp{false};

static bool _IsPastDeadline(void);

void PROT_Poll(void) {
  int r;
  while ((r = PROT_Receive()) == RX_REPLY_DONE) {
    _IsRequestOutstanding = false;
    SIO_NoteReply();
    if (!_IsLinkUp.load()) {
      _IsLinkUp.store(true);
      LOG_AddLine("Communication started");
    }
  }
  if (r == RX_WAIT) {
    if (_IsRequestOutstanding && _IsPastDeadline()) {
      SIO_NoteTimeout();
      if (_IsLinkUp.load()) {
        _IsLinkUp.store(false);
        LOG_AddLineF("Com-breakdown: Timeout. Stage %d:%d", TASK_GetStage(), TASK_GetTaskIndex());
      }
      PROT_Reset();
    }
  } else if (r == RX_ERROR || r == RX_TOO_MUCH_DATA) {
    PROT_Reset();
    LOG_AddLine("Rx error, buffer erased");
  }
  if (!SETTINGS_GetDoNotCommunicate() && !_IsRequestOutstanding) {
    _IsRequestOutstanding = true;
    _NumReceivedAtRequest = PROT_GetNumBytesReceived();
    PROT_SendRequest();
    _Deadline = OS_GetTickMs() + PROT_REPLY_TIMEOUT_MS;
  }
}

void PROT_Reset(void) {
  _IsRequestOutstanding = false;
  TASK_ResetStage();
  PROT_ClearRxBuffer();
}

void PROT_SendRequest(void) {
  PROT_LockTransmit();
  switch (TASK_GetStage()) {
  case STAGE_SYSINFO:
    PROT_StoreU8(TASK_TYPE_SYSINFO);
    break;
  case STAGE_STEP:
    PROT_StoreU8(TASK_TYPE_STEP);
    PROT_StoreU8((uint8_t)(PendingStepCmd.load() - 1));
    break;
  case STAGE_TASKLIST:
    PROT_StoreU8(TASK_TYPE_TASKLIST);
    break;
  default:
    PROT_StoreU8(TASK_TYPE_TASKSTATUS);
    PROT_StoreU32(TASK_GetRequestedId());
    break;
  }
  PROT_Send();
  PROT_UnlockTransmit();
  PROT_CountRequest();
}

int PROT_IsLinkUp(void) {
  return _IsLinkUp.load();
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
