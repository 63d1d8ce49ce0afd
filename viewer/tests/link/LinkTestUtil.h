// Helpers of the link tests: pseudo-terminal pairs that stand in for COM1 and COM2, and a
// readable view of the log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One pseudo-terminal: the test holds the master side, the link opens the slave by path.
struct PTY_PAIR {
  int Master = -1;
  std::string SlavePath;
  PTY_PAIR();
  ~PTY_PAIR();
  PTY_PAIR(const PTY_PAIR&) = delete;
  PTY_PAIR& operator=(const PTY_PAIR&) = delete;
  void Write(const std::vector<uint8_t>& Bytes) const;
  // Reads what arrives within TimeoutMs, stopping early once NumExpected bytes are in.
  std::vector<uint8_t> Read(size_t NumExpected, int TimeoutMs = 1000) const;
  // Reads what arrives within FirstWaitMs and then until the line has been quiet for QuietMs
  // (the viewer may write a packet in pieces).
  std::vector<uint8_t> ReadUntilQuiet(int FirstWaitMs, int QuietMs = 5) const;
  void Close(); // the device goes away
};

// A path where no device will ever be.
extern const char* const TEST_MISSING_PORT;

// The directory XDG_CONFIG_HOME points to for this test program.
std::string TEST_GetConfigHome();

// A USB adapter as /dev/serial/by-id shows it: a link named "usb-Karvel_Adapter_<Serial>"
// that leads to the device. The serial module looks in the test's own directory of such
// links; an empty DevicePath removes the adapter's link.
void TEST_SetAdapterSerial(const std::string& Serial, const std::string& DevicePath);

// Empties the log: a text as long as the log, without a line feed, drops everything
// before it, and the next append drops it.
void TEST_LogReset();

// The lines appended since TEST_LogReset, each without its time stamp.
std::vector<std::string> TEST_LogLines();

// Number of lines since TEST_LogReset equal to Line.
int TEST_LogCount(const std::string& Line);

// Calls SIO_Wait and PROT_Receive until the received-bytes counter reaches Target (or two
// seconds pass); returns the result of every call.
std::vector<int> TEST_ReceiveUntil(int TargetBytesReceived);

// Polls Condition every 10 ms for up to TimeoutMs; returns whether it became true.
template <class F> bool TEST_WaitFor(F Condition, int TimeoutMs);

std::vector<uint8_t> TEST_Frame(const std::vector<uint8_t>& Payload); // target to viewer

void TEST_SleepMs(int Ms);

template <class F> bool TEST_WaitFor(F Condition, int TimeoutMs) {
  for (int t = 0; t < TimeoutMs; t += 10) {
    if (Condition()) {
      return true;
    }
    TEST_SleepMs(10);
  }
  return Condition();
}
