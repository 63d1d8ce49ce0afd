// One run of the simulated board on a line: requests in, replies and terminal text out,
// with the faults that were asked for. Knows nothing of the file descriptors behind it.
#pragma once

#include "SIM_Board.h"
#include "SIM_Cmd.h"
#include "SIM_Frame.h"
#include "SIM_Out.h"

#include <cstdint>
#include <cstdio>

// Which requests the board reads; the others it ignores, as a board of that kind would.
enum SIM_FRAMING {
  SIM_FRAMING_ANY = 0,
  SIM_FRAMING_FRAMED_ONLY,
  SIM_FRAMING_BARE_ONLY,
};

struct SIM_OPTIONS {
  uint32_t Baud;         // 0: not paced
  uint32_t ReplyDelayUs; // from a complete request to the first byte of its reply
  uint32_t StatusMs;     // interval of the terminal status line, 0: none
  FILE* pLog;            // one line per event, or none
  SIM_FRAMING Framing;
};

struct SIM_SESSION {
  SIM_BOARD Board;
  SIM_OUT Out;
  SIM_DECODER Dec;
  uint64_t StartNs;
  uint64_t ReplyDelayNs;
  uint64_t StatusNs;
  uint64_t NextStatusNs;
  uint64_t SilentUntilNs;
  uint64_t LateNs; // added to the due time of the next reply
  SIM_FRAMING Framing;
  uint32_t NumDrop;
  uint32_t NumCorrupt;
  uint32_t NumRequests;
  uint32_t NumReplies;
  uint32_t NumLoggedDropped;
  uint32_t NumLoggedBad;
  uint32_t GarbageState;
  bool Quit;
  FILE* pLog;
};

void SIM_SessionInit(SIM_SESSION* s, const SIM_SCENARIO* pScen, const SIM_OPTIONS* pOpt,
                     uint64_t NowNs);
void SIM_SessionReceive(SIM_SESSION* s, const uint8_t* pData, int NumBytes, uint64_t NowNs);
// Carries out one command; pMsg gets the answer for whoever gave it (empty, a status text or
// the reason for a failure).
bool SIM_SessionApply(SIM_SESSION* s, const SIM_CMD* pCmd, uint64_t NowNs, char* pMsg, int MsgSize);
// Sends what is due by time alone (the status line).
void SIM_SessionTick(SIM_SESSION* s, uint64_t NowNs);
// Writes one time-stamped line to the event log, when there is one.
void SIM_SessionLog(const SIM_SESSION* s, uint64_t NowNs, const char* pFormat, ...)
    __attribute__((format(printf, 3, 4)));
// When SIM_SessionTick has something to do next; UINT64_MAX for never.
uint64_t SIM_SessionNextEventNs(const SIM_SESSION* s);
