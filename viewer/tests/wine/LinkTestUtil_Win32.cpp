// The pseudo-terminal pairs of the link tests, on Windows: two COM ports of the Wine prefix
// that the runner (run_wine_tests.py) joined like a null-modem cable. The link opens the
// first by name; the test holds the second, so what one sends the other receives.
#include "LinkTestUtil.h"

#include "SIO.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <windows.h>

#define _PAIRS_VARIABLE "KARVEL_TEST_COM_PAIRS" // "COM10=COM40,COM11=COM41,..."
#define _READ_PAUSE_MS 2

const char* const TEST_MISSING_PORT = "COM99";

static std::string _ConfigHome;
static size_t _NextPair;

static HANDLE _Handle(int Master);
static bool _TakePair(std::string* pLinkSide, std::string* pTestSide);

namespace {
class CONFIG_ENV : public ::testing::Environment {
public:
  void SetUp() override {
    char acDir[MAX_PATH];
    ASSERT_NE(GetTempPathA(sizeof(acDir), acDir), 0u);
    _ConfigHome = acDir;
    SIO_SetPortPath(1, TEST_MISSING_PORT);
    SIO_SetPortPath(2, TEST_MISSING_PORT);
  }
};
} // namespace

static ::testing::Environment* const _pEnv = ::testing::AddGlobalTestEnvironment(new CONFIG_ENV);

PTY_PAIR::PTY_PAIR() {
  std::string TestSide;
  if (!_TakePair(&SlavePath, &TestSide)) {
    ADD_FAILURE() << "no COM port pair left in " _PAIRS_VARIABLE;
    return;
  }
  std::string Device = "\\\\.\\" + TestSide;
  HANDLE h = CreateFileA(Device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "cannot open " << TestSide << ": error " << GetLastError();
    return;
  }
  // Reads return at once with what has arrived.
  COMMTIMEOUTS Timeouts = {};
  Timeouts.ReadIntervalTimeout = MAXDWORD;
  SetCommTimeouts(h, &Timeouts);
  // Windows handles fit in 32 bits, so the handle is kept where POSIX keeps its descriptor.
  Master = (int)(intptr_t)h;
}

PTY_PAIR::~PTY_PAIR() {
  Close();
}

void PTY_PAIR::Write(const std::vector<uint8_t>& Bytes) const {
  DWORD NumWritten = 0;
  if (!WriteFile(_Handle(Master), Bytes.data(), (DWORD)Bytes.size(), &NumWritten, nullptr) ||
      NumWritten != Bytes.size()) {
    ADD_FAILURE() << "write to the test side: error " << GetLastError();
  }
}

std::vector<uint8_t> PTY_PAIR::Read(size_t NumExpected, int TimeoutMs) const {
  std::vector<uint8_t> Bytes;
  auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (Bytes.size() < NumExpected && std::chrono::steady_clock::now() < End) {
    uint8_t ab[512];
    DWORD n = 0;
    if (ReadFile(_Handle(Master), ab, sizeof(ab), &n, nullptr) && n > 0) {
      Bytes.insert(Bytes.end(), ab, ab + n);
    } else {
      Sleep(_READ_PAUSE_MS);
    }
  }
  return Bytes;
}

std::vector<uint8_t> PTY_PAIR::ReadUntilQuiet(int FirstWaitMs, int QuietMs) const {
  std::vector<uint8_t> Bytes;
  DWORD Start = GetTickCount();
  for (int WaitMs = FirstWaitMs; (int)(GetTickCount() - Start) < WaitMs;) {
    uint8_t ab[512];
    DWORD n = 0;
    if (ReadFile(_Handle(Master), ab, sizeof(ab), &n, nullptr) && n > 0) {
      Bytes.insert(Bytes.end(), ab, ab + n);
      Start = GetTickCount();
      WaitMs = QuietMs;
    } else {
      Sleep(_READ_PAUSE_MS);
    }
  }
  return Bytes;
}

// Only the test's side closes; the link's port stays, as the null modem cannot hang up.
void PTY_PAIR::Close() {
  if (Master >= 0) {
    CloseHandle(_Handle(Master));
    Master = -1;
  }
}

std::string TEST_GetConfigHome() {
  return _ConfigHome;
}

static HANDLE _Handle(int Master) {
  return (HANDLE)(intptr_t)Master;
}

// Each PTY_PAIR of a program takes the next pair, so no test sees another's bytes.
static bool _TakePair(std::string* pLinkSide, std::string* pTestSide) {
  const char* sPairs = getenv(_PAIRS_VARIABLE);
  std::string Pairs = sPairs ? sPairs : "";
  size_t Start = 0;
  for (size_t i = 0; i < _NextPair && Start != std::string::npos; i++) {
    Start = Pairs.find(',', Start);
    Start = Start == std::string::npos ? Start : Start + 1;
  }
  if (Start == std::string::npos || Start >= Pairs.size()) {
    return false;
  }
  std::string Pair = Pairs.substr(Start, Pairs.find(',', Start) - Start);
  size_t Eq = Pair.find('=');
  if (Eq == std::string::npos) {
    return false;
  }
  _NextPair++;
  *pLinkSide = Pair.substr(0, Eq);
  *pTestSide = Pair.substr(Eq + 1);
  return true;
}

// Adapters' serials are the links of Linux's /dev/serial/by-id: a test that needs one fails.
void TEST_SetAdapterSerial(const std::string&, const std::string&) {
  ADD_FAILURE() << "Windows names no serials of USB adapters here";
}
