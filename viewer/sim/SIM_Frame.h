// Frames as the board sees them: replies go out as 8C ED N payload checksum end, requests
// come in as ED 8C N payload checksum 8D, or as bare payloads once the viewer has fallen
// back to sending without framing.
#pragma once

#include <cstdint>

constexpr int SIM_FRAME_OVERHEAD = 5;
constexpr int SIM_MAX_REPLY_PAYLOAD = 255;
constexpr int SIM_MAX_REQUEST_PAYLOAD = 127;
constexpr int SIM_MAX_FRAME = SIM_MAX_REPLY_PAYLOAD + SIM_FRAME_OVERHEAD;
constexpr int SIM_DECODER_CAPACITY = 512;

constexpr uint8_t SIM_REPLY_START1 = 0x8C;
constexpr uint8_t SIM_REPLY_START2 = 0xED;
constexpr uint8_t SIM_REPLY_END = 0x8D;
constexpr uint8_t SIM_REQUEST_START1 = 0xED;
constexpr uint8_t SIM_REQUEST_START2 = 0x8C;
constexpr uint8_t SIM_REQUEST_END = 0x8D;

static_assert(SIM_MAX_FRAME == 260, "a reply frame is at most 260 bytes");
static_assert(SIM_DECODER_CAPACITY >= 2 * (SIM_MAX_REQUEST_PAYLOAD + SIM_FRAME_OVERHEAD),
              "the decoder holds a partial request behind a complete one");

struct SIM_REQUEST {
  uint8_t aPayload[SIM_MAX_REQUEST_PAYLOAD];
  int NumBytes;
  bool Framed;
};

struct SIM_DECODER {
  uint8_t aBuf[SIM_DECODER_CAPACITY];
  int NumBytes;
  uint32_t NumDropped;   // bytes that began no request, since start
  uint32_t NumBadFrames; // frames with a wrong checksum or end byte, since start
};

// Builds a reply frame of 1 to 255 payload bytes into pFrame (room for SIM_MAX_FRAME bytes);
// returns the frame length, or 0 when the payload size is out of range.
int SIM_FrameEncode(const uint8_t* pPayload, int NumBytes, uint8_t* pFrame);

void SIM_DecoderInit(SIM_DECODER* pDec);
// Appends as many bytes as fit and returns that count; call SIM_DecoderNext until it returns
// false before feeding the rest.
int SIM_DecoderFeed(SIM_DECODER* pDec, const uint8_t* pData, int NumBytes);
bool SIM_DecoderNext(SIM_DECODER* pDec, SIM_REQUEST* pReq);
