// Arbitrary packet sequences in every stage of the poll cycle, sent through a
// pseudo-terminal and received by the packet layer. Each packet of the input is a header
// byte, a length byte and that many bytes. Header bit 0: the bytes go out as they are
// instead of in a frame; bits 1 and 2: the step command pending before it; bit 3: the
// payload starts with the type bytes the current stage expects, so that the fuzzer gets
// through whole cycles without having to find them.
#include "BoardPty.h"
#include "PROT.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "TASK.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

static int _Master = -1;
static int _NumWritten;

static char _acDir[] = "/tmp/karvel-fuzz-evarx-XXXXXX";

static void _RemoveDir(void) {
  rmdir(_acDir);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (mkdtemp(_acDir) == nullptr) {
    abort();
  }
  atexit(_RemoveDir);
  setenv("XDG_CONFIG_HOME", _acDir, 1);
  _Master = BOARD_OpenPty();
  if (_Master < 0) {
    abort();
  }
  SETTINGS_SetUpdateDelayMs(0);
  _NumWritten = PROT_GetNumBytesReceived();
  return 0;
}

// The committed table is a row of used slots with non-zero ids, then free zero slots.
static void _CheckCommitted(void) {
  TASK_READ_LOCK Read;
  const TARGET_SNAPSHOT& t = Read.Snapshot();
  if (t.NumTasks < 0 || t.NumTasks > TASK_MAX_TASKS) {
    abort();
  }
  for (int i = 0; i < TASK_MAX_TASKS; i++) {
    const TASK_INFO& s = t.Tasks[i];
    const TASK_LOAD_HISTORY& h = Read.History(i);
    if ((i < t.NumTasks) != (s.Id != 0) || s.Load < 0 || s.Load > TASK_LOAD_MAX ||
        h.NumSamples > TASK_NUM_SAMPLES || memchr(s.Name, 0, sizeof(s.Name)) == nullptr) {
      abort();
    }
  }
  if (memchr(t.CpuName, 0, sizeof(t.CpuName)) == nullptr) {
    abort();
  }
}

// Receives until every byte written has been read and no complete packet is left, and
// resets the cycle after errors as link supervision does.
static void _Drain(void) {
  for (int Tries = 0; Tries < 1000; Tries++) {
    int r = PROT_Receive();
    if (r == RX_ERROR || r == RX_TOO_MUCH_DATA) {
      TASK_ResetStage();
      PROT_ClearRxBuffer();
    } else if (r == RX_WAIT) {
      if (PROT_GetNumBytesReceived() == _NumWritten) {
        return;
      }
      SIO_Wait(10);
    } else if (r == RX_CYCLE_DONE) {
      TASK_Commit(); // as the protocol thread does
    } else if (r != RX_REPLY_DONE) {
      abort();
    }
    int Stage = TASK_GetStage();
    if (Stage < STAGE_SYSINFO || Stage > STAGE_TRACE) {
      abort();
    }
  }
  abort(); // the bytes never arrived
}

static void _Write(const std::vector<uint8_t>& b) {
  size_t Done = 0;
  while (Done < b.size()) {
    ssize_t n = write(_Master, b.data() + Done, b.size() - Done);
    if (n < 0 && errno != EINTR) {
      abort();
    }
    Done += n > 0 ? (size_t)n : 0;
  }
  _NumWritten += (int)b.size();
}

static void _SetTypeOfStage(std::vector<uint8_t>* pPayload) {
  std::vector<uint8_t>& p = *pPayload;
  switch (TASK_GetStage()) {
  case STAGE_SYSINFO:
    p.insert(p.begin(), TASK_TYPE_SYSINFO);
    break;
  case STAGE_TASKLIST:
    p.insert(p.begin(), {TASK_TYPE_TASKLIST, TASK_TYPE_TASKSTATUS});
    break;
  case STAGE_TASKSTATUS:
    p.insert(p.begin(), TASK_TYPE_TASKSTATUS);
    break;
  default:
    break;
  }
  if (p.size() > 255) {
    p.resize(255);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size) {
  TASK_Init();
  PROT_ClearRxBuffer();
  size_t Pos = 0;
  while (Pos + 2 <= Size) {
    uint8_t Header = pData[Pos];
    size_t Len = pData[Pos + 1];
    Pos += 2;
    if (Len > Size - Pos) {
      Len = Size - Pos;
    }
    std::vector<uint8_t> Payload(pData + Pos, pData + Pos + Len);
    Pos += Len;
    if (Header & 8) {
      _SetTypeOfStage(&Payload);
    }
    std::vector<uint8_t> b;
    if (Header & 1) {
      b = Payload;
    } else {
      uint8_t Sum = (uint8_t)Payload.size();
      b = {0x8C, 0xED, (uint8_t)Payload.size()};
      for (uint8_t c : Payload) {
        b.push_back(c);
        Sum = (uint8_t)(Sum + c);
      }
      b.push_back(Sum);
      b.push_back(0);
    }
    PendingStepCmd = (uint8_t)((Header >> 1) & 3);
    _Write(b);
    _Drain();
    _CheckCommitted();
  }
  return 0;
}
