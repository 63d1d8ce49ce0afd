// The Win32 serial ports on the runner's null-modem pairs: the protocol thread's pause and
// a write that the line never takes.
#include "LOG.h"
#include "PROT.h"
#include "SETTINGS.h"
#include "SIO.h"

#include "LinkTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <windows.h>

#define _BAUD 115200
#define _WAIT_MS 3000            // far longer than any wake-up takes
#define _MAX_STALL_BYTES 4000000 // far more than the pipes of a pseudo-terminal pair hold
#define _CHUNK_SIZE 256          // a long packet

typedef std::vector<uint8_t> BYTES;

static const BYTES _SysInfoRequest = {0xED, 0x8C, 0x01, 0x73, 0x8C, 0x8D};

static bool _Contains(const BYTES& Bytes, const BYTES& Part) {
  return std::search(Bytes.begin(), Bytes.end(), Part.begin(), Part.end()) != Bytes.end();
}

namespace {
class SioWin32 : public ::testing::Test {
protected:
  PTY_PAIR Com1;
  void SetUp() override {
    SIO_SetPortPath(1, Com1.SlavePath.c_str());
    SIO_SetConfig(1, _BAUD);
    ASSERT_EQ(SIO_Init(), nullptr);
    TEST_LogReset();
  }
  void TearDown() override {
    SIO_Exit();
    SIO_SetPortPath(1, TEST_MISSING_PORT);
  }
  // Milliseconds that SIO_Wait(_WAIT_MS) took.
  static DWORD TimeWait() {
    DWORD Start = GetTickCount();
    SIO_Wait(_WAIT_MS);
    return GetTickCount() - Start;
  }
};
} // namespace

TEST_F(SioWin32, WaitEndsWhenBytesArriveNotWhenItsTimeIsUp) {
  std::thread Board([this] {
    TEST_SleepMs(200);
    Com1.Write({0x11});
  });
  EXPECT_LT(TimeWait(), (DWORD)_WAIT_MS / 2) << "the byte did not end the wait";
  Board.join();
  // Bytes already waiting end it at once; once read, the wait lasts again.
  EXPECT_LT(TimeWait(), (DWORD)_WAIT_MS / 2) << "a queued byte did not end the wait";
  uint8_t ab[4];
  EXPECT_EQ(SIO_Read(ab, sizeof(ab)), 1);
  EXPECT_GE(TimeWait(), (DWORD)_WAIT_MS * 9 / 10) << "an empty line ended the wait";
}

TEST_F(SioWin32, WriteTheLineNeverTakesIsCancelledAndThePortComesBack) {
  // Nobody reads the other end: the pair's buffers fill up, then a write cannot complete.
  int NumWritten = 0;
  uint8_t abChunk[_CHUNK_SIZE] = {};
  while (SIO_GetLostPorts() == 0 && NumWritten < _MAX_STALL_BYTES) {
    SIO_Write(abChunk, sizeof(abChunk));
    NumWritten += (int)sizeof(abChunk);
    uint8_t ab[16];
    SIO_Read(ab, sizeof(ab)); // a port whose write failed is closed here
  }
  ASSERT_EQ(SIO_GetLostPorts(), 1) << NumWritten << " bytes written";
  EXPECT_EQ(SIO_GetOpenPorts(), 0);
  EXPECT_EQ(TEST_LogCount("COM1 closed"), 1);

  // The other end drains again, and the link goes on: the port reopens and carries bytes.
  BYTES Drained = Com1.Read((size_t)NumWritten, 5000);
  EXPECT_GE(Drained.size(), (size_t)(NumWritten - _CHUNK_SIZE)) << "bytes written before the stall";
  SIO_RetryLostPorts();
  ASSERT_EQ(SIO_GetOpenPorts(), 1);
  EXPECT_EQ(SIO_GetLostPorts(), 0);
  const uint8_t abRequest[] = {0xED, 0x8C, 0x01};
  SIO_Write(abRequest, sizeof(abRequest));
  EXPECT_EQ(Com1.Read(3, 2000), (BYTES{0xED, 0x8C, 0x01}));
}

// The terminal's characters fill the line while the board reads nothing; the protocol thread
// does not hang behind the stalled write: it loses the port, and once the line drains it
// reopens it and its requests go out again.
TEST(SioWin32Thread, StalledTerminalWriteLosesThePortAndTheLinkGoesOn) {
  PTY_PAIR Com1;
  SIO_SetPortPath(1, Com1.SlavePath.c_str());
  SIO_SetConfig(1, _BAUD);
  SETTINGS_SetDoNotCommunicate(0);
  ASSERT_EQ(PROT_Init(), nullptr);
  ASSERT_TRUE(_Contains(Com1.Read(6, 2000), _SysInfoRequest));
  int NumSent = 0;
  while (SIO_GetLostPorts() == 0 && NumSent < _MAX_STALL_BYTES) {
    PROT_SendTerminalChar('x');
    NumSent++;
  }
  EXPECT_EQ(SIO_GetLostPorts(), 1) << NumSent << " characters sent";
  Com1.Read((size_t)_MAX_STALL_BYTES, 3000); // the board reads again
  EXPECT_TRUE(TEST_WaitFor([] { return SIO_GetOpenPorts() == 1; }, 4 * SIO_RETRY_PERIOD_MS));
  EXPECT_TRUE(_Contains(Com1.Read(1 << 16, 3000), _SysInfoRequest));
  PROT_Exit();
  SIO_SetPortPath(1, TEST_MISSING_PORT);
}
