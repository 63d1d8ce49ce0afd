// The wait for a number of bytes on a real pseudo-terminal, with a board that answers a
// request byte by byte at the line's pace, as a UART hands them over.
#include "SIO.h"

#include "LinkTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

namespace {
constexpr int BAUDRATE = 9600;
constexpr long BYTE_NS = 1000000000L * SIO_BITS_PER_BYTE / BAUDRATE;
constexpr int LONG_WAIT_MS = 5000; // never reached while the bytes come
const uint8_t REQUEST[] = {0xED, 0x8C, 0x01, 0x01, 0xFE, 0x8D};

// Times this thread went to sleep of its own accord: each is a wake-up later.
long GetNumWakeups() {
  FILE* pFile = fopen("/proc/thread-self/status", "r");
  char acLine[256];
  long n = -1;
  while (pFile && fgets(acLine, sizeof(acLine), pFile)) {
    if (sscanf(acLine, "voluntary_ctxt_switches: %ld", &n) == 1) {
      break;
    }
  }
  if (pFile) {
    fclose(pFile);
  }
  return n;
}

long GetElapsedMs(std::chrono::steady_clock::time_point Start) {
  using namespace std::chrono;
  return (long)duration_cast<milliseconds>(steady_clock::now() - Start).count();
}

// COM1 on a pseudo-terminal whose other end plays the board.
class SioWaitTest : public ::testing::Test {
protected:
  PTY_PAIR Com1;
  std::thread Board;
  void SetUp() override {
    SIO_SetPortPath(1, Com1.SlavePath.c_str());
    SIO_SetConfig(1, BAUDRATE);
    ASSERT_EQ(SIO_Init(), nullptr);
  }
  void TearDown() override {
    if (Board.joinable()) {
      Board.join();
    }
    SIO_Exit();
    SIO_SetPortPath(1, TEST_MISSING_PORT);
  }
  // Sends the request; the board takes it and answers NumBytes bytes, each written alone at
  // the moment its stop bit would have arrived.
  void Ask(int NumBytes) {
    SIO_WriteRequest(REQUEST, sizeof(REQUEST));
    Board = std::thread([this, NumBytes] {
      ASSERT_EQ(Com1.Read(sizeof(REQUEST)).size(), sizeof(REQUEST));
      struct timespec Due;
      clock_gettime(CLOCK_MONOTONIC, &Due);
      for (int i = 0; i < NumBytes; i++) {
        Due.tv_nsec += BYTE_NS;
        Due.tv_sec += Due.tv_nsec / 1000000000L;
        Due.tv_nsec %= 1000000000L;
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &Due, nullptr);
        Com1.Write({(uint8_t)i});
      }
    });
  }
};
} // namespace

// A terminal's poll wakes its waiter at every byte even when it is told to wait for more, so
// a wait that looked at the port would wake as often as bytes come.
TEST_F(SioWaitTest, ReturnsOnceTheCountIsReachedWithoutWakingForEachByte) {
  struct CASE {
    int NumWaited;
    int NumSent;
  } aCase[] = {{40, 40}, {24, 40}, {1, 8}};
  for (const CASE& c : aCase) {
    SCOPED_TRACE(c.NumWaited);
    Ask(c.NumSent);
    auto Start = std::chrono::steady_clock::now();
    long Wakeups = GetNumWakeups();
    SIO_WaitForBytes(c.NumWaited, LONG_WAIT_MS);
    Wakeups = GetNumWakeups() - Wakeups;
    EXPECT_GE(SIO_GetNumBytesWaiting(), c.NumWaited);
    EXPECT_LT(GetElapsedMs(Start), LONG_WAIT_MS);
    EXPECT_LE(Wakeups, 2 + c.NumWaited / 4);
    Board.join();
    std::vector<uint8_t> Got(c.NumSent);
    int n = 0;
    for (int i = 0; i < 100 && n < c.NumSent; i++) {
      SIO_WaitForBytes(c.NumSent - n, 100);
      n += SIO_Read(Got.data() + n, c.NumSent - n);
    }
    ASSERT_EQ(n, c.NumSent);
    for (int i = 0; i < c.NumSent; i++) {
      EXPECT_EQ(Got[i], (uint8_t)i) << "byte " << i;
    }
  }
}

TEST_F(SioWaitTest, ReturnsAfterItsTimeoutWithFewer) {
  constexpr int TIMEOUT_MS = 200;
  Ask(5);
  auto Start = std::chrono::steady_clock::now();
  SIO_WaitForBytes(10, TIMEOUT_MS);
  EXPECT_GE(GetElapsedMs(Start), TIMEOUT_MS);
  Board.join();
  EXPECT_EQ(SIO_GetNumBytesWaiting(), 5);
}

// The wait does not sleep through the loss of its port.
TEST_F(SioWaitTest, EndsWhenThePortGoesAway) {
  Ask(3);
  Board.join();
  std::thread Unplug([this] {
    TEST_SleepMs(50);
    Com1.Close();
  });
  auto Start = std::chrono::steady_clock::now();
  SIO_WaitForBytes(10, LONG_WAIT_MS);
  EXPECT_LT(GetElapsedMs(Start), LONG_WAIT_MS);
  Unplug.join();
  EXPECT_EQ(SIO_GetLostPorts(), 1);
}
