#include "PROT.h"
#include "TASK.h"
#include "SIO.h"

#include "LinkTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#ifndef _WIN32 // the count of write() calls is the POSIX back end's
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

typedef std::vector<uint8_t> BYTES;

#ifndef _WIN32
// Every write() of the link passes here on its way to the system, so a test can count the
// calls that reach a line; the line is told by its device number.
static std::atomic<dev_t> _CountedDevice{0};
static std::atomic<int> _NumCountedWrites{0};

extern "C" ssize_t write(int fd, const void* pData, size_t NumBytes) {
  struct stat St;
  dev_t Device = _CountedDevice.load();
  if (Device && fstat(fd, &St) == 0 && S_ISCHR(St.st_mode) && St.st_rdev == Device) {
    _NumCountedWrites++;
  }
  return syscall(SYS_write, fd, pData, NumBytes);
}
#endif

static std::vector<BYTES> _Evaluated;
static std::function<void(void)> _pfRead; // payload reads of a test, run inside EvaRx

// Stands in for the reply evaluation: terminal packets continue, anything else is a reply.
static int _TestEvaRx(int NumBytes) {
  EXPECT_EQ(NumBytes, PROT_GetNumBytesLeft());
  if (_pfRead) {
    _pfRead();
    return RX_REPLY_DONE;
  }
  BYTES Payload;
  while (PROT_GetNumBytesLeft() > 0) {
    Payload.push_back(PROT_GetU8());
  }
  _Evaluated.push_back(Payload);
  return Payload[0] == RX_TYPE_TERMINAL ? RX_CONTINUE : RX_REPLY_DONE;
}

namespace {
class ProtTest : public ::testing::Test {
protected:
  PTY_PAIR Com1;
  void SetUp() override {
    SIO_SetPortPath(1, Com1.SlavePath.c_str());
    SIO_SetConfig(1, 115200);
    ASSERT_EQ(SIO_Init(), nullptr);
    PROT_SetEvaRx(_TestEvaRx);
    PROT_ClearRxBuffer();
    _Evaluated.clear();
    _pfRead = nullptr;
    TEST_LogReset();
  }
  void TearDown() override {
    PROT_SetEvaRx(nullptr);
    PROT_ClearRxBuffer();
    UnframedTransmit = false;
    SIO_Exit();
    SIO_SetPortPath(1, TEST_MISSING_PORT);
  }
  // Feeds the bytes to COM1 and receives until they have all been read.
  std::vector<int> Feed(const BYTES& Bytes) {
    int Target = PROT_GetNumBytesReceived() + (int)Bytes.size();
    Com1.Write(Bytes);
    return TEST_ReceiveUntil(Target);
  }
};
} // namespace

static BYTES operator+(BYTES a, const BYTES& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(ProtTest, Framing) {
  struct CASE {
    const char* Name;
    BYTES Bytes;
    int Result;
    std::vector<std::string> Log;
    std::vector<BYTES> Evaluated;
    int NumPackets;
  } aCase[] = {
      {"good frame", {0x8C, 0xED, 0x01, 0x73, 0x74, 0x00}, RX_REPLY_DONE, {}, {{0x73}}, 1},
      {"resynchronised",
       {0x00, 0x11, 0x8C, 0xED, 0x01, 0x73, 0x74, 0x8D},
       RX_REPLY_DONE,
       {"First start delimiter incorrect, 2 byte(s) dropped"},
       {{0x73}},
       1},
      {"only noise",
       {0x01, 0xED, 0x03},
       RX_WAIT,
       {"First start delimiter incorrect, 3 byte(s) dropped"},
       {},
       0},
      {"wrong second delimiter",
       {0x8C, 0x00, 0x01, 0x73, 0x74},
       RX_ERROR,
       {"Second start delimiter incorrect"},
       {},
       0},
      {"empty packet", {0x8C, 0xED, 0x00, 0x00, 0x00}, RX_ERROR, {"Empty packet received"}, {}, 1},
      {"bad checksum",
       {0x8C, 0xED, 0x01, 0x73, 0x75, 0x8D},
       RX_ERROR,
       {"Illegal checksum, packet ignored"},
       {},
       0},
      {"longest payload", TEST_Frame(BYTES(255, 0x41)), RX_REPLY_DONE, {}, {BYTES(255, 0x41)}, 1},
      // Noise around terminal packets in one read is one line with the whole count.
      {"noise around terminal text",
       BYTES{0x01, 0x02} + TEST_Frame({0x43, 'a'}) + BYTES{0x03} + TEST_Frame({0x43, 'b'}) +
           BYTES(29, 0x55) + TEST_Frame({0x73}),
       RX_REPLY_DONE,
       {"First start delimiter incorrect, 32 byte(s) dropped"},
       {{0x43, 'a'}, {0x43, 'b'}, {0x73}},
       3},
      {"noise before a bad frame",
       BYTES{0x01, 0x02, 0x8C, 0xED, 0x01, 0x73, 0x75, 0x8D},
       RX_ERROR,
       {"First start delimiter incorrect, 2 byte(s) dropped", "Illegal checksum, packet ignored"},
       {},
       0},
  };
  for (const CASE& c : aCase) {
    SCOPED_TRACE(c.Name);
    PROT_ClearRxBuffer();
    _Evaluated.clear();
    TEST_LogReset();
    int NumPackets = PROT_GetNumPacketsReceived();
    std::vector<int> Results = Feed(c.Bytes);
    EXPECT_EQ(Results.back(), c.Result);
    EXPECT_EQ(TEST_LogLines(), c.Log);
    EXPECT_EQ(_Evaluated, c.Evaluated);
    EXPECT_EQ(PROT_GetNumPacketsReceived() - NumPackets, c.NumPackets);
  }
}

TEST_F(ProtTest, WrongSecondDelimiterLeavesTheBytes) {
  Feed({0x8C, 0x00, 0x01, 0x73, 0x74});
  EXPECT_EQ(PROT_Receive(), RX_ERROR); // the same bytes again
  EXPECT_EQ(TEST_LogCount("Second start delimiter incorrect"), 2);
  PROT_ClearRxBuffer();
  EXPECT_EQ(PROT_Receive(), RX_WAIT);
}

TEST_F(ProtTest, FrameSplitOverReads) {
  BYTES Frame = TEST_Frame({0x73, 1, 2, 3});
  for (size_t Cut : {1, 3, 5, 8}) {
    SCOPED_TRACE(Cut);
    _Evaluated.clear();
    std::vector<int> Results = Feed(BYTES(Frame.begin(), Frame.begin() + (long)Cut));
    EXPECT_EQ(Results, std::vector<int>(Results.size(), RX_WAIT));
    EXPECT_TRUE(_Evaluated.empty());
    Results = Feed(BYTES(Frame.begin() + (long)Cut, Frame.end()));
    EXPECT_EQ(Results.back(), RX_REPLY_DONE);
    EXPECT_EQ(_Evaluated, std::vector<BYTES>{BYTES({0x73, 1, 2, 3})});
  }
}

TEST_F(ProtTest, TerminalPacketsAroundAReply) {
  BYTES Terminal = TEST_Frame({0x43, 'h', 'i'});
  BYTES Reply = TEST_Frame({0x73, 0x01});
  // Before the reply: both in one call, the text first.
  EXPECT_EQ(Feed(Terminal + Terminal + Reply), std::vector<int>{RX_REPLY_DONE});
  EXPECT_EQ(_Evaluated, (std::vector<BYTES>{{0x43, 'h', 'i'}, {0x43, 'h', 'i'}, {0x73, 0x01}}));
  // After the reply: the call ends with the reply, the next one takes the text.
  _Evaluated.clear();
  EXPECT_EQ(Feed(Reply + Terminal), std::vector<int>{RX_REPLY_DONE});
  EXPECT_EQ(_Evaluated, std::vector<BYTES>{BYTES({0x73, 0x01})});
  EXPECT_EQ(PROT_Receive(), RX_WAIT);
  EXPECT_EQ(_Evaluated.size(), 2u);
  EXPECT_TRUE(TEST_LogLines().empty());
}

TEST_F(ProtTest, PayloadReader) {
  std::vector<std::string> Got;
  _pfRead = [&] {
    char ac[16];
    Got.push_back(std::to_string(PROT_GetU8()));
    Got.push_back(std::to_string(PROT_GetU16()));
    Got.push_back(std::to_string(PROT_GetU32()));
    PROT_GetString(ac, 4); // cut to three characters
    Got.push_back(ac);
    Got.push_back(std::to_string(PROT_GetU8())); // the byte behind the whole string
    PROT_GetData(ac, 4, 9);
    Got.push_back(ac);
    Got.push_back(std::to_string(PROT_GetNumBytesLeft()));
    Got.push_back(std::to_string(PROT_GetU8()));
    Got.push_back(std::to_string(PROT_GetU8())); // the last byte
    // past the end
    Got.push_back(std::to_string(PROT_GetU32()));
    PROT_GetString(ac, sizeof(ac));
    Got.push_back(ac);
    Got.push_back(std::to_string(PROT_GetNumBytesLeft()));
  };
  Feed(TEST_Frame({0x73, 0x12, 0x34, 0xDE, 0xAD, 0xBE, 0xEF, 5, 'h', 'e', 'l', 'l', 'o', 0x99, 'a',
                   'b', 'c', 'd', 0x07}));
  EXPECT_EQ(Got, (std::vector<std::string>{"115", "4660", "3735928559", "hel", "153", "abc", "2",
                                           "100", "7", "0", "", "0"}));
  // A string longer than the packet reads as what is there; a short packet after a long one
  // reads as zeros behind its end.
  Got.clear();
  _pfRead = [&] {
    char ac[16];
    PROT_GetString(ac, sizeof(ac));
    Got.push_back(ac);
    Got.push_back(std::to_string(PROT_GetU32()));
  };
  Feed(TEST_Frame(BYTES(40, 0xFF)));
  Got.clear();
  Feed(TEST_Frame({9, 'x', 'y'}));
  EXPECT_EQ(Got, (std::vector<std::string>{"xy", "0"}));
}

TEST_F(ProtTest, Transmit) {
  int Sent = PROT_GetNumBytesSent();
  PROT_SendTerminalChar('A');
  EXPECT_EQ(Com1.Read(7), (BYTES{0xED, 0x8C, 0x02, 0x43, 0x41, 0x7A, 0x8D}));
  EXPECT_EQ(PROT_GetNumBytesSent() - Sent, 7);

  PROT_StoreU32(0x01020304);
  PROT_StoreU8(0xFE);
  PROT_Send();
  EXPECT_EQ(Com1.Read(10), (BYTES{0xED, 0x8C, 0x05, 1, 2, 3, 4, 0xFE, 0xF3, 0x8D}));

  for (int i = 0; i < PROT_TX_PAYLOAD_SIZE + 3; i++) {
    PROT_StoreU8((uint8_t)i);
  }
  PROT_Send();
  BYTES Frame = Com1.Read(PROT_TX_PAYLOAD_SIZE + 6, 200);
  ASSERT_EQ(Frame.size(), (size_t)PROT_TX_PAYLOAD_SIZE + 5); // the extra bytes were not stored
  EXPECT_EQ(Frame[2], PROT_TX_PAYLOAD_SIZE);
  uint8_t Sum = 0;
  for (size_t i = 2; i < Frame.size() - 1; i++) {
    Sum = (uint8_t)(Sum + Frame[i]);
  }
  EXPECT_EQ(Sum, 0);
  EXPECT_EQ(Frame.back(), PROT_TX_END);

  UnframedTransmit = true;
  Sent = PROT_GetNumBytesSent();
  PROT_SendTerminalChar('A');
  EXPECT_EQ(Com1.Read(3, 200), (BYTES{0x43, 0x41}));
  EXPECT_EQ(PROT_GetNumBytesSent() - Sent, 2);
}

#ifndef _WIN32
// A packet reaches the line with one system call, framed or not, however long it is.
TEST_F(ProtTest, EachPacketIsOneWrite) {
  struct stat St;
  ASSERT_EQ(stat(Com1.SlavePath.c_str(), &St), 0);
  _CountedDevice = St.st_rdev;
  PROT_SendTerminalChar('A');
  PROT_StoreU8(TASK_TYPE_TASKSTATUS);
  PROT_StoreU32(0x20000400);
  PROT_Send();
  for (int i = 0; i < PROT_TX_PAYLOAD_SIZE; i++) {
    PROT_StoreU8((uint8_t)i);
  }
  PROT_Send();
  UnframedTransmit = true;
  PROT_SendTerminalChar('B');
  _CountedDevice = 0;
  EXPECT_EQ(_NumCountedWrites.load(), 4);
  EXPECT_EQ(Com1.Read(7 + 10 + PROT_TX_PAYLOAD_SIZE + 5 + 2).size(),
            (size_t)(7 + 10 + PROT_TX_PAYLOAD_SIZE + 5 + 2));
}
#endif

TEST_F(ProtTest, PacketsFromTwoThreadsNeverMix) {
  const int NumPackets = 300;
  auto Sender = [&](uint8_t Tag) {
    for (int i = 0; i < NumPackets; i++) {
      PROT_LockTransmit();
      PROT_StoreU8(Tag);
      PROT_StoreU32((uint32_t)i);
      PROT_Send();
      PROT_UnlockTransmit();
    }
  };
  int Sent = PROT_GetNumBytesSent();
  BYTES Line;
  std::thread Reader([&] { Line = Com1.Read((size_t)NumPackets * (10 + 7), 5000); });
  std::thread Terminal([&] {
    for (int i = 0; i < NumPackets; i++) {
      PROT_SendTerminalChar('k');
    }
  });
  Sender((uint8_t)'t'); // requests come from the thread that owns the ports
  Terminal.join();
  Reader.join();
  ASSERT_EQ(Line.size(), (size_t)NumPackets * 17);
  EXPECT_EQ(PROT_GetNumBytesSent() - Sent, NumPackets * 17);
  int NumRequests = 0, NumTerminal = 0;
  for (size_t Pos = 0; Pos < Line.size();) {
    ASSERT_EQ(Line[Pos], PROT_TX_START1) << Pos;
    ASSERT_EQ(Line[Pos + 1], PROT_TX_START2) << Pos;
    size_t N = Line[Pos + 2];
    ASSERT_TRUE(N == 5 || N == 2) << Pos;
    if (N == 5) {
      ASSERT_EQ(Line[Pos + 3], 't');
      uint32_t Value = (uint32_t)Line[Pos + 4] << 24 | (uint32_t)Line[Pos + 5] << 16 |
                       (uint32_t)Line[Pos + 6] << 8 | Line[Pos + 7];
      EXPECT_EQ(Value, (uint32_t)NumRequests++); // in order, none lost
    } else {
      ASSERT_EQ(Line[Pos + 3], 0x43);
      NumTerminal++;
    }
    ASSERT_EQ(Line[Pos + 4 + N], PROT_TX_END);
    Pos += N + 5;
  }
  EXPECT_EQ(NumRequests, NumPackets);
  EXPECT_EQ(NumTerminal, NumPackets);
}
