// Arbitrary bytes from a Telnet server, in reads of sizes taken from the input: the data
// left and the answers never outgrow what came in, and the same stream read whole or in
// pieces gives the same data.
#include "SIO_Telnet.h"

#include <cstdint>
#include <cstring>
#include <vector>

static void _Check(bool Condition) {
  if (!Condition) {
    __builtin_trap();
  }
}

static std::vector<uint8_t> _Decode(const uint8_t* pData, size_t Size, size_t Step) {
  SIO_TELNET Telnet;
  uint8_t aStart[SIO_TELNET_START_SIZE];
  SIO_TelnetStart(&Telnet, aStart);
  std::vector<uint8_t> Data;
  std::vector<uint8_t> Buf(Step), Reply(Step + SIO_TELNET_REPLY_EXTRA);
  for (size_t Pos = 0; Pos < Size; Pos += Step) {
    size_t Len = Size - Pos < Step ? Size - Pos : Step;
    memcpy(Buf.data(), pData + Pos, Len);
    int NumReply = -1;
    int n = SIO_TelnetDecode(&Telnet, Buf.data(), (int)Len, Reply.data(), &NumReply);
    _Check(n >= 0 && (size_t)n <= Len && NumReply >= 0 &&
           (size_t)NumReply <= Len + SIO_TELNET_REPLY_EXTRA);
    _Check(NumReply % 3 == 0);
    Data.insert(Data.end(), Buf.begin(), Buf.begin() + n);
  }
  return Data;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size) {
  if (Size < 1) {
    return 0;
  }
  size_t Step = (size_t)(pData[0] % 16) + 1;
  _Check(_Decode(pData + 1, Size - 1, Size) == _Decode(pData + 1, Size - 1, Step));
  return 0;
}
