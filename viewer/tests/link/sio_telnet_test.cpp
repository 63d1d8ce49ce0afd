// The Telnet side of a network serial port, byte for byte as RFC 854 and RFC 2217 put
// them on the wire.
#include "SIO_Telnet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using BYTES = std::vector<uint8_t>;
constexpr uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240,
                  NOP = 241, ECHO_ = 1, TTYPE = 24, BINARY = 0, SGA = 3, COMPORT = 44;

struct DECODED {
  BYTES Data;
  BYTES Reply;
};

DECODED _Decode(SIO_TELNET* p, BYTES In) {
  BYTES Reply(In.size() + SIO_TELNET_REPLY_EXTRA);
  int NumReply = -1;
  int n = SIO_TelnetDecode(p, In.data(), (int)In.size(), Reply.data(), &NumReply);
  In.resize((size_t)n);
  Reply.resize((size_t)NumReply);
  return {In, Reply};
}

class SioTelnetTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(SIO_TelnetStart(&Telnet, aStart), SIO_TELNET_START_SIZE); }
  SIO_TELNET Telnet;
  uint8_t aStart[SIO_TELNET_START_SIZE];
};
} // namespace

TEST_F(SioTelnetTest, OpeningOffersBinaryAndComPortAndAsksForBinary) {
  EXPECT_EQ(BYTES(aStart, aStart + SIO_TELNET_START_SIZE),
            (BYTES{IAC, WILL, BINARY, IAC, WILL, SGA, IAC, WILL, COMPORT, IAC, DO, BINARY, IAC, DO,
                   SGA}));
}

// One connection's negotiation in order: the server's confirmations of what was offered
// are not answered, foreign options are refused, a switched-off option is confirmed once.
TEST_F(SioTelnetTest, NegotiationIsAnsweredOnceAndForeignOptionsAreRefused) {
  struct CASE {
    BYTES In;
    BYTES Reply;
  } aCase[] = {
      {{IAC, DO, COMPORT, IAC, DO, BINARY, IAC, WILL, BINARY, IAC, WILL, SGA}, {}},
      {{IAC, DO, ECHO_}, {IAC, WONT, ECHO_}},
      {{IAC, WILL, ECHO_}, {IAC, DONT, ECHO_}},
      {{IAC, DO, TTYPE}, {IAC, WONT, TTYPE}},
      {{IAC, WONT, ECHO_}, {}},
      {{IAC, DONT, BINARY}, {IAC, WONT, BINARY}},
      {{IAC, DONT, BINARY}, {}},
      {{IAC, DO, BINARY}, {IAC, WILL, BINARY}},
      {{IAC, WONT, SGA}, {IAC, DONT, SGA}},
  };
  for (const CASE& c : aCase) {
    DECODED d = _Decode(&Telnet, c.In);
    EXPECT_TRUE(d.Data.empty());
    EXPECT_EQ(d.Reply, c.Reply) << "after " << (int)c.In[1] << " " << (int)c.In[2];
  }
}

TEST_F(SioTelnetTest, DataKeepsEscapedIacAndLosesCommands) {
  BYTES In = {'a', IAC, IAC, 'b', IAC, NOP, 'c', IAC, SB,   COMPORT, 101,
              0,   1,   IAC, IAC, 0,   IAC, SE,  'd', 0xFE, 0};
  DECODED Whole = _Decode(&Telnet, In);
  EXPECT_EQ(Whole.Data, (BYTES{'a', IAC, 'b', 'c', 'd', 0xFE, 0}));
  EXPECT_EQ(Telnet.RemoteBaudrate, 0x0001FF00u); // the answer's own IAC IAC is one byte
  // Byte by byte, every command split across reads, gives the same.
  SIO_TelnetStart(&Telnet, aStart);
  BYTES Data;
  for (uint8_t b : In) {
    BYTES Part = _Decode(&Telnet, {b}).Data;
    Data.insert(Data.end(), Part.begin(), Part.end());
  }
  EXPECT_EQ(Data, Whole.Data);
  EXPECT_EQ(Telnet.RemoteBaudrate, 0x0001FF00u);
}

// A subnegotiation that a command other than SE ends still ends, and the command counts.
TEST_F(SioTelnetTest, UnendedSubnegotiationDoesNotSwallowTheStream) {
  DECODED d = _Decode(&Telnet, {IAC, SB, COMPORT, 106, 0x10, IAC, DO, ECHO_, 'x'});
  EXPECT_EQ(d.Data, BYTES{'x'});
  EXPECT_EQ(d.Reply, (BYTES{IAC, WONT, ECHO_}));
}

TEST_F(SioTelnetTest, EscapeDoublesEveryIac) {
  uint8_t aIn[] = {IAC, 1, IAC, IAC};
  uint8_t aOut[2 * sizeof(aIn)];
  int n = SIO_TelnetEscape(aIn, sizeof(aIn), aOut);
  EXPECT_EQ(BYTES(aOut, aOut + n), (BYTES{IAC, IAC, 1, IAC, IAC, IAC, IAC}));
}

TEST_F(SioTelnetTest, LineIsSetAsBaudRateAnd8N1WithoutFlowControl) {
  uint8_t aOut[SIO_TELNET_LINE_SIZE];
  BYTES Tail = {IAC, SB, COMPORT, 2, 8, IAC, SE, IAC, SB, COMPORT, 3, 1, IAC, SE,
                IAC, SB, COMPORT, 4, 1, IAC, SE, IAC, SB, COMPORT, 5, 1, IAC, SE};
  struct CASE {
    uint32_t Baudrate;
    BYTES Baud;
  } aCase[] = {
      {115200, {IAC, SB, COMPORT, 1, 0x00, 0x01, 0xC2, 0x00, IAC, SE}},
      {38400, {IAC, SB, COMPORT, 1, 0x00, 0x00, 0x96, 0x00, IAC, SE}},
      {0xFFFFFFFF, {IAC, SB, COMPORT, 1, IAC, IAC, IAC, IAC, IAC, IAC, IAC, IAC, IAC, SE}},
  };
  for (const CASE& c : aCase) {
    BYTES Expected = c.Baud;
    Expected.insert(Expected.end(), Tail.begin(), Tail.end());
    int n = SIO_TelnetSetLine(c.Baudrate, aOut);
    EXPECT_EQ(BYTES(aOut, aOut + n), Expected) << c.Baudrate;
  }
  EXPECT_EQ(SIO_TelnetPurgeInput(aOut), 7);
  EXPECT_EQ(BYTES(aOut, aOut + 7), (BYTES{IAC, SB, COMPORT, 12, 1, IAC, SE}));
}
