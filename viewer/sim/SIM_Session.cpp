/*
 * Runs one simulated board on a line: received bytes pass through the decoder, complete requests
 * are answered or echoed, and the resulting frames wait in the output queue with the time they
 * become due. SIM_SessionInit must come first, because it clears the whole session that the other
 * functions share. Commands given to SIM_SessionApply arm faults as counters and deadlines there,
 * which later requests consume or run into. The caller passes the time in nanoseconds to each
 * step; no clock is read here.
 */
#include "SIM_Session.h"

#include <cstdarg>
#include <cstring>

constexpr uint64_t SIM_NS_PER_MS = 1000000;
constexpr uint8_t SIM_TYPE_TERMINAL = 'C';
// The type byte takes one place of the payload, which leaves this much for text.
constexpr int SIM_MAX_TERM_CHUNK = SIM_MAX_REPLY_PAYLOAD - 1;

void SIM_SessionLog(const SIM_SESSION* s, uint64_t NowNs, const char* pFormat, ...) {
  if (s->pLog == nullptr) {
    return;
  }
  // Times count from SIM_SessionInit: 12345 ms after it the line starts with "12.345". NowNs must
  // not lie before StartNs, or the unsigned difference wraps.
  uint64_t Ms = (NowNs - s->StartNs) / SIM_NS_PER_MS;
  fprintf(s->pLog, "%llu.%03llu ", static_cast<unsigned long long>(Ms / 1000),
          static_cast<unsigned long long>(Ms % 1000));
  va_list Args;
  va_start(Args, pFormat);
  vfprintf(s->pLog, pFormat, Args);
  va_end(Args);
  fputc('\n', s->pLog);
  fflush(s->pLog);
}

static bool _IsSilent(const SIM_SESSION* s, uint64_t NowNs) {
  // SilentUntilNs is 0 after the start, so the board talks; at the deadline itself it talks again.
  return NowNs < s->SilentUntilNs;
}

static bool _PushFrame(SIM_SESSION* s, const uint8_t* pPayload, int NumBytes, uint64_t ReadyNs,
                       bool CorruptChecksum) {
  uint8_t aFrame[SIM_MAX_FRAME];
  int Len = SIM_FrameEncode(pPayload, NumBytes, aFrame);
  if (CorruptChecksum) {
    // The checksum stands just before the end byte. Adding 1 modulo 256 makes it differ for any
    // value (0xFF becomes 0x00), while the rest of the frame stays intact.
    aFrame[Len - 2] = static_cast<uint8_t>(aFrame[Len - 2] + 1);
  }
  return SIM_OutPush(&s->Out, aFrame, Len, ReadyNs);
}

// Splits the text into as many frames as it needs; an empty text sends none and succeeds. When the
// queue fills up midway, the chunks already queued stay there.
static bool _PushTerminal(SIM_SESSION* s, const char* pText, uint64_t NowNs) {
  size_t Len = strlen(pText);
  for (size_t Pos = 0; Pos < Len; Pos += SIM_MAX_TERM_CHUNK) {
    uint8_t aPayload[SIM_MAX_REPLY_PAYLOAD];
    size_t n = Len - Pos < SIM_MAX_TERM_CHUNK ? Len - Pos : SIM_MAX_TERM_CHUNK;
    aPayload[0] = SIM_TYPE_TERMINAL;
    memcpy(aPayload + 1, pText + Pos, n);
    if (!_PushFrame(s, aPayload, static_cast<int>(n + 1), NowNs, false)) {
      SIM_SessionLog(s, NowNs, "output queue full, terminal text lost");
      return false;
    }
  }
  return true;
}

// Bytes that no frame can begin with, so a reader drops them as noise before the next frame.
static bool _PushGarbage(SIM_SESSION* s, uint32_t NumBytes, uint64_t NowNs) {
  uint8_t aBuf[SIM_MAX_FRAME];
  while (NumBytes > 0) {
    uint32_t n = NumBytes < SIM_MAX_FRAME ? NumBytes : SIM_MAX_FRAME;
    for (uint32_t i = 0; i < n; i++) {
      do {
        // A linear congruential generator, wrapping at 32 bits. Its low bits repeat after short
        // periods, so the byte is taken from bits 16 to 23. A start byte is drawn again, and the
        // state carries on from one command to the next.
        s->GarbageState = s->GarbageState * 1103515245u + 12345u;
        aBuf[i] = static_cast<uint8_t>(s->GarbageState >> 16);
      } while (aBuf[i] == SIM_REPLY_START1);
    }
    if (!SIM_OutPush(&s->Out, aBuf, static_cast<int>(n), NowNs)) {
      return false;
    }
    NumBytes -= n;
  }
  return true;
}

// On a pseudo-terminal a request arrives the moment the viewer writes it; on a real line its
// last byte comes only after all of its bytes have crossed. Nothing is answered before that.
static uint64_t _ArrivedNs(const SIM_SESSION* s, const SIM_REQUEST* pReq, uint64_t NowNs) {
  // The payload length excludes the frame's own bytes, yet they take time on the line too.
  int NumBytes = pReq->NumBytes + (pReq->Framed ? SIM_FRAME_OVERHEAD : 0);
  return NowNs + static_cast<uint64_t>(NumBytes) * s->Out.ByteNs;
}

static void _LogRequest(const SIM_SESSION* s, const SIM_REQUEST* pReq, uint64_t NowNs) {
  char acHex[3 * SIM_MAX_REQUEST_PAYLOAD + 1];
  acHex[0] = 0;
  for (int i = 0; i < pReq->NumBytes; i++) {
    // Each byte writes two digits, a space and a zero; the next byte overwrites that zero.
    snprintf(acHex + 3 * i, 4, "%02x ", pReq->aPayload[i]);
  }
  // Cuts the trailing space: two bytes fill indexes 0 to 5, and the zero goes to 5. An empty
  // payload keeps its zero at 0.
  acHex[pReq->NumBytes > 0 ? 3 * pReq->NumBytes - 1 : 0] = 0;
  SIM_SessionLog(s, NowNs, "rx %s%s", acHex, pReq->Framed ? "" : " (unframed)");
}

// The order of the checks decides what a fault uses up: a request during silence or of an unknown
// type consumes no pending drop, and a dropped reply leaves the late and corrupt faults for the
// next one.
static void _Answer(SIM_SESSION* s, const SIM_REQUEST* pReq, uint64_t NowNs) {
  uint8_t aReply[SIM_MAX_REPLY_PAYLOAD];
  uint8_t Type = pReq->aPayload[0];
  s->NumRequests++;
  if (_IsSilent(s, NowNs)) {
    SIM_SessionLog(s, NowNs, "silent: request %02x ignored", Type);
    return;
  }
  // The board handles the request before the drop is checked, so whatever the request changes
  // there holds even when its reply is lost.
  int Len = SIM_BoardHandle(&s->Board, pReq->aPayload, pReq->NumBytes, NowNs, aReply);
  if (Len == 0) {
    SIM_SessionLog(s, NowNs, "unknown request type %02x, no reply", Type);
    return;
  }
  if (s->NumDrop > 0) {
    s->NumDrop--;
    SIM_SessionLog(s, NowNs, "reply %02x dropped", Type);
    return;
  }
  // A request that has arrived after 5 ms, with a reply delay of 2 ms and 300 ms of lateness, is
  // answered at 307 ms.
  uint64_t ReadyNs = _ArrivedNs(s, pReq, NowNs) + s->ReplyDelayNs + s->LateNs;
  if (s->LateNs > 0) {
    SIM_SessionLog(s, NowNs, "reply %02x held back %llu ms", Type,
                   static_cast<unsigned long long>(s->LateNs / SIM_NS_PER_MS));
    // Lateness applies to one reply; it is cleared only after the due time and the log line have
    // used it.
    s->LateNs = 0;
  }
  bool Corrupt = s->NumCorrupt > 0;
  if (Corrupt) {
    s->NumCorrupt--;
    SIM_SessionLog(s, NowNs, "reply %02x sent with a corrupted checksum", Type);
  }
  if (!_PushFrame(s, aReply, Len, ReadyNs, Corrupt)) {
    SIM_SessionLog(s, NowNs, "output queue full, reply %02x lost", Type);
    return;
  }
  s->NumReplies++;
}

// An echo needs the type byte and at least one character. It skips the reply delay and the drop,
// late and corrupt faults, and does not count as a request.
static void _Echo(SIM_SESSION* s, const SIM_REQUEST* pReq, uint64_t NowNs) {
  if (s->NoEcho || _IsSilent(s, NowNs) || pReq->NumBytes < 2) {
    return;
  }
  if (!_PushFrame(s, pReq->aPayload, pReq->NumBytes, _ArrivedNs(s, pReq, NowNs), false)) {
    SIM_SessionLog(s, NowNs, "output queue full, echo lost");
  }
}

// The id of the task a command names by id or by name; 0 when no task has that name.
static uint32_t _TaskId(const SIM_SESSION* s, const SIM_CMD* pCmd) {
  if (pCmd->acText[0] == 0) {
    return pCmd->Value;
  }
  // With duplicate names the first task in the board's order wins.
  for (int i = 0; i < s->Board.NumTasks; i++) {
    if (strcmp(s->Board.aTasks[i].Def.acName, pCmd->acText) == 0) {
      return s->Board.aTasks[i].Def.Id;
    }
  }
  return 0;
}

static bool _Remove(SIM_SESSION* s, const SIM_CMD* pCmd) {
  uint32_t Id = _TaskId(s, pCmd);
  return Id != 0 && SIM_BoardRemoveTask(&s->Board, Id);
}

// A framed-only board drops bare payloads as noise; a bare-only one the whole frame.
static bool _Reads(const SIM_SESSION* s, const SIM_REQUEST* pReq) {
  // For a framed-only board the inner comparison is true, so Framed must be true; for a bare-only
  // one it is false, so Framed must be false.
  return s->Framing == SIM_FRAMING_ANY || (s->Framing == SIM_FRAMING_FRAMED_ONLY) == pReq->Framed;
}

void SIM_SessionInit(SIM_SESSION* s, const SIM_SCENARIO* pScen, const SIM_OPTIONS* pOpt,
                     uint64_t NowNs) {
  // Must precede all other setup, which it would wipe out; the counters and fault fields rely on
  // it to start at 0.
  memset(s, 0, sizeof(*s));
  SIM_BoardInit(&s->Board, pScen, NowNs);
  SIM_OutInit(&s->Out, pOpt->Baud);
  SIM_DecoderInit(&s->Dec);
  s->StartNs = NowNs;
  // Widened before multiplying: 5000000 us are 5000000000 ns, more than 32 bits hold.
  s->ReplyDelayNs = static_cast<uint64_t>(pOpt->ReplyDelayUs) * 1000;
  s->StatusNs = static_cast<uint64_t>(pOpt->StatusMs) * SIM_NS_PER_MS;
  // Without the UINT64_MAX case, an interval of 0 would make the status line due on every tick.
  s->NextStatusNs = pOpt->StatusMs ? NowNs + s->StatusNs : UINT64_MAX;
  // A fixed seed gives the same garbage in each run that gets the same commands.
  s->GarbageState = 0x4B56;
  s->pLog = pOpt->pLog;
  s->Framing = pOpt->Framing;
  s->NoEcho = pOpt->NoEcho;
}

void SIM_SessionReceive(SIM_SESSION* s, const uint8_t* pData, int NumBytes, uint64_t NowNs) {
  SIM_REQUEST Req;
  while (NumBytes > 0) {
    // The decoder may take only part of the data, so its finished requests are fetched before the
    // rest is offered.
    int n = SIM_DecoderFeed(&s->Dec, pData, NumBytes);
    pData += n;
    NumBytes -= n;
    while (SIM_DecoderNext(&s->Dec, &Req)) {
      _LogRequest(s, &Req, NowNs);
      if (!_Reads(s, &Req)) {
        SIM_SessionLog(s, NowNs, "%s request ignored", Req.Framed ? "framed" : "bare");
      } else if (Req.aPayload[0] == SIM_TYPE_TERMINAL) {
        _Echo(s, &Req, NowNs);
      } else {
        _Answer(s, &Req, NowNs);
      }
    }
  }
  // The decoder's counters run on, so only the growth is logged: 7 dropped with 4 already logged
  // reports 3.
  if (s->Dec.NumDropped != s->NumLoggedDropped) {
    SIM_SessionLog(s, NowNs, "%u byte(s) outside requests dropped",
                   s->Dec.NumDropped - s->NumLoggedDropped);
    s->NumLoggedDropped = s->Dec.NumDropped;
  }
  if (s->Dec.NumBadFrames != s->NumLoggedBad) {
    SIM_SessionLog(s, NowNs, "%u request frame(s) with a bad checksum or end byte dropped",
                   s->Dec.NumBadFrames - s->NumLoggedBad);
    s->NumLoggedBad = s->Dec.NumBadFrames;
  }
}

bool SIM_SessionApply(SIM_SESSION* s, const SIM_CMD* pCmd, uint64_t NowNs, char* pMsg,
                      int MsgSize) {
  // Leaves an empty answer for commands that write none; MsgSize must be at least 1.
  pMsg[0] = 0;
  bool Ok = true;
  switch (pCmd->Kind) {
  case SIM_CMD_NONE:
    return true;
  case SIM_CMD_DROP:
    // Drops and corruptions add up: 2 and then 3 affect five replies. Lateness and silence replace
    // the earlier value instead.
    s->NumDrop += pCmd->Value;
    break;
  case SIM_CMD_CORRUPT:
    s->NumCorrupt += pCmd->Value;
    break;
  case SIM_CMD_GARBAGE:
    Ok = _PushGarbage(s, pCmd->Value, NowNs);
    if (!Ok) {
      snprintf(pMsg, MsgSize, "output queue full");
    }
    break;
  case SIM_CMD_LATE:
    s->LateNs = pCmd->Value * SIM_NS_PER_MS;
    break;
  case SIM_CMD_SILENT:
    s->SilentUntilNs = NowNs + pCmd->Value * SIM_NS_PER_MS;
    // Output queued before the command must not leak into the silence.
    SIM_OutDiscardPending(&s->Out);
    break;
  case SIM_CMD_RESET:
    SIM_BoardReset(&s->Board, NowNs);
    break;
  case SIM_CMD_STEP:
    SIM_BoardStep(&s->Board, pCmd->Value, NowNs);
    break;
  case SIM_CMD_ADD:
    Ok = SIM_BoardAddTask(&s->Board, &pCmd->Task, NowNs, pMsg, MsgSize);
    break;
  case SIM_CMD_REMOVE:
    Ok = _Remove(s, pCmd);
    if (!Ok) {
      snprintf(pMsg, MsgSize, "no such task");
    }
    break;
  case SIM_CMD_STACK:
    Ok = SIM_BoardSetStackUsed(&s->Board, _TaskId(s, pCmd), pCmd->Task.StackUsed, pMsg, MsgSize);
    break;
  case SIM_CMD_TASKS:
    SIM_BoardSetNumTasks(&s->Board, static_cast<int>(pCmd->Value), NowNs);
    break;
  case SIM_CMD_TERM:
    // The line end travels in a frame of its own, and only if the whole text was queued. A failure
    // can therefore still leave text in the queue.
    Ok = _PushTerminal(s, pCmd->acText, NowNs) && _PushTerminal(s, "\n", NowNs);
    if (!Ok) {
      snprintf(pMsg, MsgSize, "output queue full");
    }
    break;
  case SIM_CMD_STATUS:
    // The answer goes to whoever gave the command, not onto the simulated line.
    snprintf(pMsg, MsgSize,
             "ticks=%u tasks=%d step=%s trace=%s requests=%u replies=%u drop=%u corrupt=%u",
             SIM_BoardTicks(&s->Board, NowNs), s->Board.NumTasks, s->Board.Frozen ? "on" : "off",
             s->Board.TraceOn ? "on" : "off", s->NumRequests, s->NumReplies, s->NumDrop,
             s->NumCorrupt);
    break;
  case SIM_CMD_QUIT:
    s->Quit = true;
    break;
  }
  return Ok;
}

void SIM_SessionTick(SIM_SESSION* s, uint64_t NowNs) {
  if (NowNs < s->NextStatusNs) {
    return;
  }
  // Counted from now, not from the missed due time, so a late call causes no burst: with an
  // interval of 1000 ms, a line due at 5000 and sent at 5300 is next due at 6300. A line that
  // falls into silence is skipped, not postponed.
  s->NextStatusNs = NowNs + s->StatusNs;
  if (_IsSilent(s, NowNs)) {
    return;
  }
  char acLine[128];
  snprintf(acLine, sizeof(acLine), "karvel-sim: %u ticks, %d tasks, step mode %s, %u requests\n",
           SIM_BoardTicks(&s->Board, NowNs), s->Board.NumTasks, s->Board.Frozen ? "on" : "off",
           s->NumRequests);
  _PushTerminal(s, acLine, NowNs);
}

uint64_t SIM_SessionNextEventNs(const SIM_SESSION* s) {
  return s->NextStatusNs;
}
