/*
 * Feeds byte streams to the request decoder and checks which requests come out, then checks the
 * encoder's reply frames byte by byte. Decode initialises the decoder, feeds it in chunks and
 * empties it after each one, leaving its counters for the test to read. Requests and replies
 * differ in delimiter order and checksum, so the encoder's output is not fed back.
 */
#include "SIM_Frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Decode(const std::vector<uint8_t>& Bytes, int ChunkSize,
                                SIM_DECODER* pDec) {
  std::vector<std::string> Out;
  SIM_DecoderInit(pDec);
  SIM_REQUEST Req;
  for (size_t Pos = 0; Pos < Bytes.size(); Pos += ChunkSize) {
    int n = static_cast<int>(std::min<size_t>(ChunkSize, Bytes.size() - Pos));
    EXPECT_EQ(SIM_DecoderFeed(pDec, Bytes.data() + Pos, n), n);
    while (SIM_DecoderNext(pDec, &Req)) {
      // The length is given explicitly because payloads contain zero bytes.
      std::string s(reinterpret_cast<const char*>(Req.aPayload), Req.NumBytes);
      Out.push_back((Req.Framed ? "F:" : "B:") + s);
    }
  }
  return Out;
}

TEST(FrameDecoder, CutsFramedAndBareRequestsWhateverTheChunking) {
  const std::vector<uint8_t> Bytes = {
      0xED, 0x8C, 0x01, 0x73, 0x8C, 0x8D,                         // framed 's'
      0x00, 0x11,                                                 // noise
      0xED, 0x8C, 0x02, 0x43, 0x41, 0x7A, 0x8D,                   // framed terminal 'A'
      0xED, 0x8C, 0x01, 0x6C, 0x00, 0x8D,                         // bad checksum: dropped whole
      0xED, 0x8C, 0x02, 0x53, 0x02, 0xA9, 0x00,                   // bad end byte: dropped whole
      't',  0x20, 0x00, 0xED, 0x8C,                               // bare 't' whose id holds ED 8C
      0xED, 0x8C, 0x05, 't',  0x20, 0x00, 0x04, 0x00, 0x63, 0x8D, // framed 't'
  };
  // Single bytes split every frame at every position; 64 takes the whole stream at once.
  for (int Chunk : {1, 3, 64}) {
    SIM_DECODER Dec;
    std::vector<std::string> Got = Decode(Bytes, Chunk, &Dec);
    std::vector<std::string> Want = {"F:s", "F:CA", std::string("B:t\x20\x00\xED\x8C", 7),
                                     std::string("F:t\x20\x00\x04\x00", 5 + 2)};
    EXPECT_EQ(Got, Want) << "chunk " << Chunk;
    // Only the two noise bytes count here; the broken frames are counted as frames below.
    EXPECT_EQ(Dec.NumDropped, 2u);
    EXPECT_EQ(Dec.NumBadFrames, 2u);
  }
}

TEST(FrameDecoder, EncodesRepliesWithTheBoardsChecksum) {
  uint8_t aFrame[SIM_MAX_FRAME];
  const uint8_t s = 's';
  ASSERT_EQ(SIM_FrameEncode(&s, 1, aFrame), 6);
  EXPECT_EQ(std::vector<uint8_t>(aFrame, aFrame + 5),
            (std::vector<uint8_t>{0x8C, 0xED, 0x01, 0x73, 0x74}));
  std::vector<uint8_t> Big(SIM_MAX_REPLY_PAYLOAD, 0xFF);
  ASSERT_EQ(SIM_FrameEncode(Big.data(), SIM_MAX_REPLY_PAYLOAD, aFrame), SIM_MAX_FRAME);
  // The sum is 65280, whose low byte is 0.
  EXPECT_EQ(aFrame[3 + 255], static_cast<uint8_t>(255 + 255 * 0xFF));
  // An empty payload is refused with length 0.
  EXPECT_EQ(SIM_FrameEncode(Big.data(), 0, aFrame), 0);
}

} // namespace
