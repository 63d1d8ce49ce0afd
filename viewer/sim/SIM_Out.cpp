#include "SIM_Out.h"

#include <cstring>

constexpr uint64_t SIM_BITS_PER_BYTE = 10; // start bit, 8 data bits, stop bit
constexpr uint64_t SIM_NS_PER_S = 1000000000;

static uint64_t _StartNs(const SIM_OUT* pOut) {
  const SIM_OUT_FRAME* f = &pOut->aFrames[pOut->First];
  return pOut->LineFreeNs > f->ReadyNs ? pOut->LineFreeNs : f->ReadyNs;
}

void SIM_OutInit(SIM_OUT* pOut, uint32_t Baud) {
  memset(pOut, 0, sizeof(*pOut));
  pOut->ByteNs = Baud ? SIM_BITS_PER_BYTE * SIM_NS_PER_S / Baud : 0;
}

bool SIM_OutPush(SIM_OUT* pOut, const uint8_t* pBytes, int NumBytes, uint64_t ReadyNs) {
  if (pOut->NumFrames == SIM_OUT_FRAMES || NumBytes <= 0 || NumBytes > SIM_MAX_FRAME) {
    return false;
  }
  SIM_OUT_FRAME* f = &pOut->aFrames[(pOut->First + pOut->NumFrames++) % SIM_OUT_FRAMES];
  memcpy(f->aBytes, pBytes, NumBytes);
  f->NumBytes = NumBytes;
  f->NumSent = 0;
  f->ReadyNs = ReadyNs;
  return true;
}

int SIM_OutDue(const SIM_OUT* pOut, uint64_t NowNs, const uint8_t** ppBytes) {
  if (pOut->NumFrames == 0) {
    return 0;
  }
  const SIM_OUT_FRAME* f = &pOut->aFrames[pOut->First];
  uint64_t Start = _StartNs(pOut);
  if (NowNs < Start + pOut->ByteNs) {
    return 0;
  }
  // A byte is handed out once its stop bit would have arrived.
  uint64_t Left = static_cast<uint64_t>(f->NumBytes - f->NumSent);
  uint64_t n = pOut->ByteNs ? (NowNs - Start) / pOut->ByteNs : Left;
  *ppBytes = f->aBytes + f->NumSent;
  return static_cast<int>(n < Left ? n : Left);
}

void SIM_OutConsume(SIM_OUT* pOut, int NumBytes, uint64_t NowNs) {
  SIM_OUT_FRAME* f = &pOut->aFrames[pOut->First];
  uint64_t Start = _StartNs(pOut);
  // Bytes that could not be written in time (the reader stalled) keep their place in the
  // line's schedule instead of going out later as a burst above the line rate.
  uint64_t Slots = pOut->ByteNs ? (NowNs - Start) / pOut->ByteNs : 0;
  if (Slots < static_cast<uint64_t>(NumBytes)) {
    Slots = static_cast<uint64_t>(NumBytes);
  }
  pOut->LineFreeNs = Start + Slots * pOut->ByteNs;
  f->NumSent += NumBytes;
  if (f->NumSent == f->NumBytes) {
    pOut->First = (pOut->First + 1) % SIM_OUT_FRAMES;
    pOut->NumFrames--;
  }
}

uint64_t SIM_OutNextDueNs(const SIM_OUT* pOut) {
  if (pOut->NumFrames == 0) {
    return UINT64_MAX;
  }
  return _StartNs(pOut) + pOut->ByteNs;
}

void SIM_OutDiscardPending(SIM_OUT* pOut) {
  int Keep = pOut->NumFrames > 0 && pOut->aFrames[pOut->First].NumSent > 0 ? 1 : 0;
  pOut->NumFrames = Keep;
}
