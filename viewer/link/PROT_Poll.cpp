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
static std::atomic<bool> _IsLinkUp{false};

void PROT_Poll(void) {
  int r;
  while ((r = PROT_Receive()) == RX_REPLY_DONE) {
    _IsRequestOutstanding = false;
    if (!_IsLinkUp.load()) {
      _IsLinkUp.store(true);
      LOG_AddLine("Communication started");
    }
  }
  if (r == RX_WAIT) {
    if (_IsRequestOutstanding && (int32_t)(_Deadline - OS_GetTickMs()) < 0) {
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
