/*
 * Packs replies into frames and cuts the incoming byte stream into requests, framed or bare. The
 * caller initialises the decoder, appends received bytes with SIM_DecoderFeed and then calls
 * SIM_DecoderNext until it returns false. Incomplete requests stay in the buffer until more bytes
 * arrive.
 */
#include "SIM_Frame.h"

#include <cstring>

// Payload length of each request the viewer can send without framing, by its type byte.
static int _BareLength(uint8_t Type) {
  switch (Type) {
  case 's':
  case 'l':
    return 1;
  case 'S':
  case 'C':
  case 'T':
    return 2;
  case 't':
    return 5;
  default:
    return 0;
  }
}

// Moves the rest to the front, so the next request starts at aBuf[0]. A payload must be copied out
// by _Take before this overwrites it.
static void _Drop(SIM_DECODER* pDec, int NumBytes) {
  memmove(pDec->aBuf, pDec->aBuf + NumBytes, pDec->NumBytes - NumBytes);
  pDec->NumBytes -= NumBytes;
}

static void _Take(SIM_DECODER* pDec, int Offset, int NumPayload, bool Framed, SIM_REQUEST* pReq) {
  memcpy(pReq->aPayload, pDec->aBuf + Offset, NumPayload);
  pReq->NumBytes = NumPayload;
  pReq->Framed = Framed;
}

int SIM_FrameEncode(const uint8_t* pPayload, int NumBytes, uint8_t* pFrame) {
  if (NumBytes < 1 || NumBytes > SIM_MAX_REPLY_PAYLOAD) {
    return 0;
  }
  // The sum covers the length and the payload: for the bytes 54 45 01 it is 03 + 54 + 45 + 01 = 9D
  // (hex).
  uint8_t Sum = static_cast<uint8_t>(NumBytes);
  pFrame[0] = SIM_REPLY_START1;
  pFrame[1] = SIM_REPLY_START2;
  pFrame[2] = static_cast<uint8_t>(NumBytes);
  for (int i = 0; i < NumBytes; i++) {
    pFrame[3 + i] = pPayload[i];
    Sum = static_cast<uint8_t>(Sum + pPayload[i]);
  }
  pFrame[3 + NumBytes] = Sum;
  pFrame[4 + NumBytes] = SIM_REPLY_END;
  return NumBytes + SIM_FRAME_OVERHEAD;
}

void SIM_DecoderInit(SIM_DECODER* pDec) {
  memset(pDec, 0, sizeof(*pDec));
}

// Takes only what fits and returns that number; the caller has to offer the rest again.
int SIM_DecoderFeed(SIM_DECODER* pDec, const uint8_t* pData, int NumBytes) {
  int Room = SIM_DECODER_CAPACITY - pDec->NumBytes;
  int n = NumBytes < Room ? NumBytes : Room;
  memcpy(pDec->aBuf + pDec->NumBytes, pData, n);
  pDec->NumBytes += n;
  return n;
}

bool SIM_DecoderNext(SIM_DECODER* pDec, SIM_REQUEST* pReq) {
  while (pDec->NumBytes > 0) {
    const uint8_t* p = pDec->aBuf;
    if (p[0] != SIM_REQUEST_START1) {
      int Len = _BareLength(p[0]);
      if (Len == 0) {
        pDec->NumDropped++;
        _Drop(pDec, 1);
        continue;
      }
      if (pDec->NumBytes < Len) {
        return false;
      }
      _Take(pDec, 0, Len, false, pReq);
      _Drop(pDec, Len);
      return true;
    }
    if (pDec->NumBytes < 3) {
      return false;
    }
    int n = p[2];
    if (p[1] != SIM_REQUEST_START2 || n == 0 || n > SIM_MAX_REQUEST_PAYLOAD) {
      // Not the head of a frame after all: look for the next one right behind this byte.
      pDec->NumDropped++;
      _Drop(pDec, 1);
      continue;
    }
    if (pDec->NumBytes < n + SIM_FRAME_OVERHEAD) {
      return false;
    }
    uint8_t Sum = static_cast<uint8_t>(n);
    // Runs to n inclusive to add the check byte, which must bring the sum to 0, unlike in replies.
    // The payload 73 with length 01 needs 8C: 01 + 73 + 8C = 100 (hex), whose low byte is 0.
    for (int i = 0; i <= n; i++) {
      Sum = static_cast<uint8_t>(Sum + p[3 + i]);
    }
    if (Sum != 0 || p[4 + n] != SIM_REQUEST_END) {
      pDec->NumBadFrames++;
      // The whole frame is discarded here, while a wrong head costs only one byte.
      _Drop(pDec, n + SIM_FRAME_OVERHEAD);
      continue;
    }
    _Take(pDec, 3, n, true, pReq);
    _Drop(pDec, n + SIM_FRAME_OVERHEAD);
    return true;
  }
  return false;
}
