#include "PROT.h"
#include "SETTINGS.h"
#include "SIO.h"

#include "LinkTestUtil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unistd.h>

typedef std::vector<uint8_t> BYTES;

static const BYTES _SysInfoRequest = {0xED, 0x8C, 0x01, 0x73, 0x8C, 0x8D};

// True once the bytes read from the port contain the frame.
static bool _Contains(const BYTES& Bytes, const BYTES& Frame) {
  return std::search(Bytes.begin(), Bytes.end(), Frame.begin(), Frame.end()) != Bytes.end();
}

static int _CountLinesWith(const std::string& Part) {
  int n = 0;
  for (const std::string& Line : TEST_LogLines()) {
    n += Line.find(Part) != std::string::npos;
  }
  return n;
}

namespace {

// How long a wait for the protocol thread may take at most. It ends as soon as the thread
// has done it, so the bound costs nothing; it is generous for a loaded machine under a
// sanitizer.
constexpr int kWaitMs = 5000;
class ProtThreadTest : public ::testing::Test {
protected:
  void SetUp() override {
    SETTINGS_SetDoNotCommunicate(0);
    SIO_SetConfig(1, 38400);
  }
  void TearDown() override {
    PROT_Exit();
    SIO_SetPortPath(1, TEST_MISSING_PORT);
  }
};
} // namespace

TEST_F(ProtThreadTest, StartsReopensOnChangeAndStops) {
  PTY_PAIR Com1;
  SIO_SetPortPath(1, Com1.SlavePath.c_str());
  TEST_LogReset();
  ASSERT_EQ(PROT_Init(), nullptr);
  EXPECT_TRUE(_Contains(Com1.Read(6, 2000), _SysInfoRequest)); // the request cycle runs
  std::vector<std::string> Lines = TEST_LogLines();
  ASSERT_GE(Lines.size(), 2u);
  EXPECT_EQ(Lines[0], "SIO_Init");
  EXPECT_THAT(Lines[1], ::testing::StartsWith("COM1 opened (38400 baud, Handle "));

  TEST_LogReset();
  for (int i = 0; i < 20; i++) {
    PROT_SendTerminalChar('k'); // from this thread while the protocol thread runs
  }
  SIO_SetBaudrate(57600);
  EXPECT_TRUE(TEST_WaitFor([] { return TEST_LogLines().size() >= 4; }, kWaitMs));
  Lines = TEST_LogLines();
  ASSERT_EQ(Lines.size(), 4u);
  EXPECT_EQ(Lines[0], "COM1 closed");
  EXPECT_EQ(Lines[1], "All COMPORTS closed");
  EXPECT_EQ(Lines[2], "SIO_Init");
  EXPECT_THAT(Lines[3], ::testing::StartsWith("COM1 opened (57600 baud, Handle "));

  TEST_LogReset();
  PROT_Exit();
  EXPECT_EQ(SIO_GetOpenPorts(), 0);
  EXPECT_FALSE(PROT_IsStopRequested());
  EXPECT_EQ(TEST_LogLines(), (std::vector<std::string>{"COM1 closed", "All COMPORTS closed"}));

  // It starts again after a stop.
  ASSERT_EQ(PROT_Init(), nullptr);
  EXPECT_TRUE(TEST_WaitFor([] { return SIO_GetOpenPorts() == 1; }, kWaitMs));
}

TEST_F(ProtThreadTest, UnpluggedPortComesBack) {
  // The device node of a USB adapter disappears when it is unplugged and reappears when it
  // comes back: a link to a pseudo-terminal plays it, and a link of the same serial in the
  // serial-id directory says that it is the same adapter.
  std::string Link = TEST_GetConfigHome() + "/ttyUSB-test";
  PTY_PAIR First;
  ASSERT_EQ(symlink(First.SlavePath.c_str(), Link.c_str()), 0);
  TEST_SetAdapterSerial("A1", First.SlavePath);
  SIO_SetPortPath(1, Link.c_str());
  ASSERT_EQ(PROT_Init(), nullptr);
  ASSERT_TRUE(_Contains(First.Read(6, 2000), _SysInfoRequest));

  TEST_LogReset();
  unlink(Link.c_str());
  TEST_SetAdapterSerial("A1", "");
  First.Close();
  EXPECT_TRUE(TEST_WaitFor([] { return SIO_GetLostPorts() == 1; }, kWaitMs));
  EXPECT_EQ(SIO_GetOpenPorts(), 0);
  TEST_SleepMs(3 * SIO_RETRY_PERIOD_MS + 300); // three attempts in vain
  EXPECT_EQ(TEST_LogCount("COM1 closed"), 1);
  EXPECT_EQ(_CountLinesWith("None of the selected com ports is available !"), 1);
  EXPECT_EQ(_CountLinesWith("SIO_Init"), 1);
  EXPECT_EQ(SIO_GetOpenPorts(), 0);

  PTY_PAIR Second;
  TEST_SetAdapterSerial("A1", Second.SlavePath);
  ASSERT_EQ(symlink(Second.SlavePath.c_str(), Link.c_str()), 0);
  EXPECT_TRUE(TEST_WaitFor([] { return SIO_GetOpenPorts() == 1; }, SIO_RETRY_PERIOD_MS + kWaitMs));
  EXPECT_EQ(SIO_GetLostPorts(), 0);
  EXPECT_TRUE(_Contains(Second.Read(6, 2000), _SysInfoRequest));
  EXPECT_EQ(_CountLinesWith("COM1 opened (38400 baud, Handle "), 1);

  // Another adapter plugged in at the same place is not this board's line.
  TEST_LogReset();
  unlink(Link.c_str());
  TEST_SetAdapterSerial("A1", "");
  Second.Close();
  ASSERT_TRUE(TEST_WaitFor([] { return SIO_GetLostPorts() == 1; }, kWaitMs));
  PTY_PAIR Other;
  TEST_SetAdapterSerial("B2", Other.SlavePath);
  ASSERT_EQ(symlink(Other.SlavePath.c_str(), Link.c_str()), 0);
  EXPECT_TRUE(Other.Read(1, 3 * SIO_RETRY_PERIOD_MS + 300).empty()) << "no request reached it";
  EXPECT_EQ(SIO_GetOpenPorts(), 0);
  EXPECT_EQ(_CountLinesWith("COM1: " + Link + " is another device than before, not reopened"), 1);
  PROT_Exit();
  unlink(Link.c_str());
  TEST_SetAdapterSerial("B2", "");
}

// A pseudo-terminal's number is handed out again once it is closed. The program that gets
// it next is not the board: the lost port stays closed and nothing is written into it.
TEST_F(ProtThreadTest, PseudoTerminalNumberTakenByAnotherProgramIsLeftAlone) {
  ASSERT_EQ(PROT_Init(), nullptr);
  // Other programs open terminals until one of them gets the number. Tests that run beside
  // this one take numbers too, so the board's terminal is made again until this test's
  // other program is the one that gets it.
  std::vector<std::unique_ptr<PTY_PAIR>> apOther;
  std::unique_ptr<PTY_PAIR> pTaker;
  std::string Path;
  for (int Attempt = 0; Attempt < 10 && !pTaker; Attempt++) {
    auto pBoard = std::make_unique<PTY_PAIR>();
    Path = pBoard->SlavePath;
    SIO_SetPortPath(1, Path.c_str());
    ASSERT_TRUE(_Contains(pBoard->Read(6, 2000), _SysInfoRequest));
    TEST_LogReset();
    pBoard.reset();
    ASSERT_TRUE(TEST_WaitFor([] { return SIO_GetLostPorts() == 1; }, kWaitMs));
    for (int i = 0; i < 64 && !pTaker; i++) {
      auto pOther = std::make_unique<PTY_PAIR>();
      if (pOther->SlavePath == Path) {
        pTaker = std::move(pOther);
      } else {
        apOther.push_back(std::move(pOther));
      }
    }
  }
  ASSERT_NE(pTaker, nullptr) << Path << " was not handed out again";
  EXPECT_TRUE(pTaker->Read(1, 3 * SIO_RETRY_PERIOD_MS + 300).empty())
      << "requests were written into another program's terminal";
  EXPECT_EQ(SIO_GetOpenPorts(), 0);
  EXPECT_EQ(SIO_GetLostPorts(), 1);
  EXPECT_EQ(_CountLinesWith("COM1: " + Path + " is another device than before, not reopened"), 1);
}

// The same at the pace of a loaded machine's neighbours: the board's terminal is made, lost
// and its number taken by another program at once, within one step of the clock that stamps
// the terminals' nodes, so that the stamps alone do not tell the two apart. The serial
// module is driven from this thread, without the protocol thread's pauses.
TEST(PseudoTerminalReuseTest, NumberTakenAtOnceIsAnotherDevice) {
  SIO_SetConfig(1, 38400);
  std::vector<std::unique_ptr<PTY_PAIR>> apOther; // kept, so that no board gets an old number
  std::unique_ptr<PTY_PAIR> pTaker;
  std::string Path;
  for (int Attempt = 0; Attempt < 20 && !pTaker; Attempt++) {
    // A neighbour may have freed the number lost before: COM1 is no longer lost once it is
    // not selected, and then takes whatever its path leads to.
    SIO_SetPortSelection(2);
    SIO_Init();
    SIO_SetPortSelection(1);
    auto pBoard = std::make_unique<PTY_PAIR>();
    Path = pBoard->SlavePath;
    SIO_SetPortPath(1, Path.c_str());
    ASSERT_EQ(SIO_Init(), nullptr);
    pBoard.reset();
    uint8_t ab[8];
    EXPECT_EQ(SIO_Read(ab, sizeof(ab)), 0);
    ASSERT_EQ(SIO_GetLostPorts(), 1);
    auto pOther = std::make_unique<PTY_PAIR>();
    if (pOther->SlavePath == Path) {
      pTaker = std::move(pOther);
    } else { // a neighbour took it: another attempt
      apOther.push_back(std::move(pOther));
    }
  }
  ASSERT_NE(pTaker, nullptr) << Path << " was not handed out again";
  TEST_LogReset();
  SIO_RetryLostPorts();
  EXPECT_EQ(SIO_GetOpenPorts(), 0);
  EXPECT_EQ(SIO_GetLostPorts(), 1);
  EXPECT_EQ(_CountLinesWith("COM1: " + Path + " is another device than before, not reopened"), 1);
  SIO_Exit();
  SIO_SetPortPath(1, TEST_MISSING_PORT);
}

// A port whose closing sets COM1's path, so that the path changes while the ports are being
// reopened, after the protocol thread looked at the configuration.
static std::string _PathSetOnClose;
static SIO_HANDLE _HookOpen(const char*, char*, int) {
  return 1;
}
static const char* _HookConfigure(SIO_HANDLE, int) {
  return nullptr;
}
static int _HookGetNumQueued(SIO_HANDLE) {
  return 0;
}
static int _HookRead(SIO_HANDLE, void*, int) {
  return 0;
}
static int _HookWrite(SIO_HANDLE, const void*, int) {
  return 0;
}
static void _HookFlush(SIO_HANDLE) {}
static int _HookClose(SIO_HANDLE, char*, int) {
  SIO_SetPortPath(1, _PathSetOnClose.c_str());
  return 0;
}
static void _HookGetId(SIO_HANDLE, char* pId, int) {
  pId[0] = 0;
}
static SIO_HANDLE _HookGetWaitHandle(SIO_HANDLE) {
  return SIO_NO_HANDLE;
}
static int _HookGetMsUntilReady(SIO_HANDLE) {
  return -1; // never: the thread sleeps its pause
}
static const SIO_TRANSPORT _HookTransport = {
    "hook",     _HookOpen,          _HookConfigure,       _HookRead,
    _HookWrite, _HookFlush,         _HookGetNumQueued,    _HookClose,
    _HookGetId, _HookGetWaitHandle, _HookGetMsUntilReady, SIO_IsNeverPaced,
};

// The board's line is opened once, and its loss is noticed: opened a second time after the
// board went away, the port was neither open nor lost, and never tried again.
TEST_F(ProtThreadTest, PathSetWhileThePortsAreReopenedIsOpenedOnce) {
  PTY_PAIR Board;
  _PathSetOnClose = Board.SlavePath;
  ASSERT_EQ(SIO_RegisterTransport("hook:", &_HookTransport), 0);
  SIO_SetPortPath(1, "hook:first");
  ASSERT_EQ(PROT_Init(), nullptr);
  ASSERT_TRUE(TEST_WaitFor([] { return SIO_GetOpenPorts() == 1; }, kWaitMs));
  TEST_LogReset();
  SIO_SetBaudrate(57600);
  ASSERT_TRUE(_Contains(Board.Read(6, kWaitMs), _SysInfoRequest));
  Board.Close();
  EXPECT_TRUE(TEST_WaitFor([] { return SIO_GetLostPorts() == 1; }, kWaitMs));
  EXPECT_EQ(_CountLinesWith("COM1 opened (57600 baud, Handle "), 1);
}

TEST_F(ProtThreadTest, PortInUseIsLeftAloneWhileTheOtherIsAway) {
  std::string Link = TEST_GetConfigHome() + "/ttyUSB-both";
  PTY_PAIR First, Com2;
  ASSERT_EQ(symlink(First.SlavePath.c_str(), Link.c_str()), 0);
  TEST_SetAdapterSerial("C3", First.SlavePath);
  SIO_SetPortPath(1, Link.c_str());
  SIO_SetPortPath(2, Com2.SlavePath.c_str());
  SIO_SetPortSelection(0);
  ASSERT_EQ(PROT_Init(), nullptr);
  ASSERT_TRUE(TEST_WaitFor([] { return SIO_GetOpenPorts() == 3; }, kWaitMs));

  TEST_LogReset();
  unlink(Link.c_str());
  TEST_SetAdapterSerial("C3", "");
  First.Close();
  EXPECT_TRUE(TEST_WaitFor([] { return SIO_GetLostPorts() == 1; }, kWaitMs));
  // Requests keep going out on COM2 without a gap of reopening, each after a reply time-out
  // and the quiet deadline behind it: system information requests, framed or (every third,
  // the probe for a board that reads bare requests) bare, each with one 73.
  BYTES Line = Com2.Read(1 << 16, 3 * SIO_RETRY_PERIOD_MS);
  size_t NumRequests = (size_t)std::count(Line.begin(), Line.end(), _SysInfoRequest[3]);
  EXPECT_GE(NumRequests, 3u * SIO_RETRY_PERIOD_MS / (2 * PROT_REPLY_TIMEOUT_MS + 200));
  EXPECT_EQ(TEST_LogLines(), std::vector<std::string>{"COM1 closed"});
  EXPECT_EQ(SIO_GetOpenPorts(), 2);

  PTY_PAIR Second;
  TEST_SetAdapterSerial("C3", Second.SlavePath);
  ASSERT_EQ(symlink(Second.SlavePath.c_str(), Link.c_str()), 0);
  EXPECT_TRUE(TEST_WaitFor([] { return SIO_GetOpenPorts() == 3; }, SIO_RETRY_PERIOD_MS + kWaitMs));
  std::vector<std::string> Lines = TEST_LogLines();
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_THAT(Lines[1], ::testing::StartsWith("COM1 opened (38400 baud, Handle "));
  EXPECT_TRUE(_Contains(Second.Read(6, 2000), _SysInfoRequest));
  PROT_Exit();
  unlink(Link.c_str());
  TEST_SetAdapterSerial("C3", "");
  SIO_SetPortPath(2, TEST_MISSING_PORT);
}
