// What the board has to send, frame by frame, paced at the line's byte rate so that a
// frame takes as long to arrive as it would on a real serial line.
#pragma once

#include "SIM_Frame.h"

#include <cstdint>

constexpr int SIM_OUT_FRAMES = 64;

struct SIM_OUT_FRAME {
  uint8_t aBytes[SIM_MAX_FRAME];
  int NumBytes;
  int NumSent;
  uint64_t ReadyNs; // not on the line before this time
};

struct SIM_OUT {
  SIM_OUT_FRAME aFrames[SIM_OUT_FRAMES];
  int First;
  int NumFrames;
  uint64_t ByteNs;     // time of one byte on the line, 0 when not paced
  uint64_t LineFreeNs; // when the last byte given out has left the line
};

void SIM_OutInit(SIM_OUT* pOut, uint32_t Baud);
// Queues bytes as one unit; false when the queue is full.
bool SIM_OutPush(SIM_OUT* pOut, const uint8_t* pBytes, int NumBytes, uint64_t ReadyNs);
// The bytes of the first frame that are due at NowNs: returns their count and points at them.
int SIM_OutDue(const SIM_OUT* pOut, uint64_t NowNs, const uint8_t** ppBytes);
// Marks bytes returned by SIM_OutDue as written.
void SIM_OutConsume(SIM_OUT* pOut, int NumBytes, uint64_t NowNs);
// When the next byte falls due; UINT64_MAX when nothing is queued.
uint64_t SIM_OutNextDueNs(const SIM_OUT* pOut);
// Drops every frame of which nothing was sent yet.
void SIM_OutDiscardPending(SIM_OUT* pOut);
