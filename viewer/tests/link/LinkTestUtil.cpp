/*
 * Gives the link tests their surroundings: a private settings directory, pseudo-terminals in place
 * of serial ports, and a way to read back the log. A global test environment creates the directory
 * and points both ports at a missing path before the first test runs, so the directory helpers
 * work only from inside tests. A test then talks on the master side while the link holds the
 * slave. The log helpers go in pairs: reset first, then act, then read the lines.
 */
#include "LinkTestUtil.h"

#include "LOG.h"
#include "PROT.h"
#include "SIO.h"
#include "SIO_Backend.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

// The Windows build has its own pairs and settings directory (tests/wine).
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const TEST_MISSING_PORT = "/nonexistent/karvel-test-port";

static std::string _ConfigHome;

namespace {
// Every test program gets its own settings directory, so that no ports file of the user
// can point a test at a real device.
class CONFIG_ENV : public ::testing::Environment {
public:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char acTemplate[] = "/tmp/karvel-link-test-XXXXXX";
    ASSERT_NE(mkdtemp(acTemplate), nullptr);
    _ConfigHome = acTemplate;
    setenv("XDG_CONFIG_HOME", acTemplate, 1);
    SIO_SetPortPath(1, TEST_MISSING_PORT);
    SIO_SetPortPath(2, TEST_MISSING_PORT);
  }
  void TearDown() override {
    std::string Cmd = "rm -rf '" + _ConfigHome + "'";
    (void)!system(Cmd.c_str());
  }
};
} // namespace

// Registered during static initialization, before any test starts. GoogleTest owns the object and
// deletes it.
static ::testing::Environment* const _pEnv = ::testing::AddGlobalTestEnvironment(new CONFIG_ENV);

void TEST_SetAdapterSerial(const std::string& Serial, const std::string& DevicePath) {
  std::string Dir = _ConfigHome + "/serial-by-id";
  mkdir(Dir.c_str(), 0700);
  SIO__SetSerialIdDirectory(Dir.c_str());
  std::string Link = Dir + "/usb-Karvel_Adapter_" + Serial + "-if00-port0";
  // symlink fails if the name exists, so an older link goes first. With an empty DevicePath this
  // removal is the whole job.
  unlink(Link.c_str());
  if (!DevicePath.empty() && symlink(DevicePath.c_str(), Link.c_str()) != 0) {
    ADD_FAILURE() << "symlink " << Link << ": " << strerror(errno);
  }
}

PTY_PAIR::PTY_PAIR() {
  int Slave = -1;
  char acName[256];
  if (openpty(&Master, &Slave, acName, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "openpty: " << strerror(errno);
    return;
  }
  // Only the path is kept, so the link's own descriptor becomes the one open slave side.
  close(Slave);
  // Non-blocking, so a full or empty terminal returns EAGAIN and the loops below wait in poll with
  // a time limit.
  fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
  SlavePath = acName;
}

PTY_PAIR::~PTY_PAIR() {
  Close();
}

void PTY_PAIR::Write(const std::vector<uint8_t>& Bytes) const {
  size_t Done = 0;
  while (Done < Bytes.size()) {
    ssize_t n = write(Master, Bytes.data() + Done, Bytes.size() - Done);
    if (n > 0) {
      Done += (size_t)n;
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      ADD_FAILURE() << "write to pty: " << strerror(errno);
      return;
    } else {
      struct pollfd Poll = {Master, POLLOUT, 0};
      poll(&Poll, 1, 100);
    }
  }
}

std::vector<uint8_t> PTY_PAIR::Read(size_t NumExpected, int TimeoutMs) const {
  std::vector<uint8_t> Bytes;
  auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (Bytes.size() < NumExpected && std::chrono::steady_clock::now() < End) {
    // Short waits let the deadline be checked again. A chunk is taken whole, so the result can be
    // longer than NumExpected.
    struct pollfd Poll = {Master, POLLIN, 0};
    if (poll(&Poll, 1, 10) > 0 && (Poll.revents & POLLIN)) {
      uint8_t ab[512];
      ssize_t n = read(Master, ab, sizeof(ab));
      if (n > 0) {
        Bytes.insert(Bytes.end(), ab, ab + n);
      }
    }
  }
  return Bytes;
}

std::vector<uint8_t> PTY_PAIR::ReadUntilQuiet(int FirstWaitMs, int QuietMs) const {
  std::vector<uint8_t> Bytes;
  struct pollfd Poll = {Master, POLLIN, 0};
  // The first wait covers the reaction time, later ones only the gap between pieces. With QuietMs
  // 5, pieces 3 ms apart are joined, while a pause of 10 ms ends the read.
  for (int WaitMs = FirstWaitMs; poll(&Poll, 1, WaitMs) > 0 && (Poll.revents & POLLIN);
       WaitMs = QuietMs) {
    uint8_t ab[512];
    ssize_t n = read(Master, ab, sizeof(ab));
    if (n <= 0) {
      break;
    }
    Bytes.insert(Bytes.end(), ab, ab + n);
  }
  return Bytes;
}

void PTY_PAIR::Close() {
  if (Master >= 0) {
    close(Master);
    // Makes a second Close, such as the destructor's after an explicit one, do nothing instead of
    // closing a reused descriptor number.
    Master = -1;
  }
}

std::string TEST_GetConfigHome() {
  return _ConfigHome;
}
#endif

void TEST_LogReset() {
  LOG_AddText(std::string(LOG_TEXT_SIZE, '#').c_str());
}

std::vector<std::string> TEST_LogLines() {
  char acText[LOG_TEXT_SIZE + 1];
  LOG_CopyText(acText, sizeof(acText));
  std::string Text = acText;
  // The fill text still in place means that nothing was appended since the reset.
  if (Text == std::string(LOG_TEXT_SIZE, '#')) {
    return {};
  }
  std::vector<std::string> Lines;
  size_t Pos = 0;
  while (Pos <= Text.size()) {
    size_t End = Text.find('\n', Pos);
    if (End == std::string::npos) {
      End = Text.size();
    }
    std::string Line = Text.substr(Pos, End - Pos);
    // "sss:mmm: " in front of a stamped line
    size_t Colon = Line.find(": ");
    // Accepts a stamp with three or more digits of seconds: in "125:042: COM1 opened" the ": " is
    // at 7 and a colon at 3. "Note: x" has it at 4 and stays whole.
    if (Colon != std::string::npos && Colon >= 7 && Line[Colon - 4] == ':') {
      Line = Line.substr(Colon + 2);
    }
    if (!Line.empty()) {
      Lines.push_back(Line);
    }
    Pos = End + 1;
  }
  return Lines;
}

int TEST_LogCount(const std::string& Line) {
  int n = 0;
  for (const std::string& s : TEST_LogLines()) {
    n += s == Line;
  }
  return n;
}

std::vector<int> TEST_ReceiveUntil(int TargetBytesReceived) {
  std::vector<int> Results;
  auto End = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // Receives at least once, even if the counter has already reached the target.
  do {
    SIO_Wait(10);
    Results.push_back(PROT_Receive());
  } while (PROT_GetNumBytesReceived() < TargetBytesReceived &&
           std::chrono::steady_clock::now() < End);
  return Results;
}

std::vector<uint8_t> TEST_Frame(const std::vector<uint8_t>& Payload) {
  std::vector<uint8_t> Frame = {PROT_RX_START1, PROT_RX_START2, (uint8_t)Payload.size()};
  // The checksum covers the length and the payload but not the start bytes, modulo 256. Payload FF
  // 02 gives 02 + FF + 02 = 03. The length is one byte, so a payload may have at most 255 bytes.
  uint8_t Sum = (uint8_t)Payload.size();
  for (uint8_t b : Payload) {
    Frame.push_back(b);
    Sum = (uint8_t)(Sum + b);
  }
  Frame.push_back(Sum);
  Frame.push_back(0x00);
  return Frame;
}

void TEST_SleepMs(int Ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}
