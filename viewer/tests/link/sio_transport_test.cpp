// A transport that a module registers for a path scheme: the port table opens, reads,
// writes, waits on and closes the port through it alone.
#include "SIO.h"

#include "LinkTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
// One port in memory: what the test queues is read, what the link writes is kept.
struct MEMORY_PORT {
  std::string Path;
  std::string Input;
  std::string Output;
  int Baudrate = 0;
  int NumOpen = 0;
  int MsUntilReady = -1;
};
MEMORY_PORT _Port;
constexpr SIO_HANDLE _MEMORY_HANDLE = 0x42;

SIO_HANDLE _Open(const char* sPath, char* pReason, int SizeOfReason) {
  if (strcmp(sPath, "mem:refused") == 0) {
    snprintf(pReason, (size_t)SizeOfReason, "refused by the test");
    return SIO_NO_HANDLE;
  }
  _Port.Path = sPath;
  _Port.NumOpen++;
  return _MEMORY_HANDLE;
}
const char* _Configure(SIO_HANDLE, int Baudrate) {
  _Port.Baudrate = Baudrate;
  return nullptr;
}
int _Read(SIO_HANDLE h, void* pDest, int NumBytesMax) {
  EXPECT_EQ(h, _MEMORY_HANDLE);
  int n = (int)_Port.Input.size() < NumBytesMax ? (int)_Port.Input.size() : NumBytesMax;
  memcpy(pDest, _Port.Input.data(), (size_t)n);
  _Port.Input.erase(0, (size_t)n);
  return n;
}
int _Write(SIO_HANDLE, const void* pData, int NumBytes) {
  _Port.Output.append((const char*)pData, (size_t)NumBytes);
  return 0;
}
void _FlushInput(SIO_HANDLE) {
  _Port.Input.clear();
}
int _GetNumQueued(SIO_HANDLE) {
  return (int)_Port.Input.size();
}
int _Close(SIO_HANDLE, char*, int) {
  _Port.NumOpen--;
  return 0;
}
void _GetId(SIO_HANDLE, char* pId, int SizeOfId) {
  snprintf(pId, (size_t)SizeOfId, "memory");
}
SIO_HANDLE _GetWaitHandle(SIO_HANDLE) {
  return SIO_NO_HANDLE;
}
int _GetMsUntilReady(SIO_HANDLE) {
  return _Port.MsUntilReady;
}
const SIO_TRANSPORT _Memory = {"memory", _Open,          _Configure,       _Read,
                               _Write,   _FlushInput,    _GetNumQueued,    _Close,
                               _GetId,   _GetWaitHandle, _GetMsUntilReady, SIO_IsNeverPaced};

class SioTransportTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(SIO_RegisterTransport("mem:", &_Memory), 0);
    _Port = MEMORY_PORT();
    SIO_SetPortPath(1, "mem:board");
    SIO_SetPortPath(2, TEST_MISSING_PORT);
    SIO_SetConfig(1, 57600);
  }
  void TearDown() override {
    SIO_Exit();
    SIO_SetPortPath(1, TEST_MISSING_PORT);
  }
};
} // namespace

TEST_F(SioTransportTest, PortWithTheSchemeGoesThroughTheTransport) {
  EXPECT_EQ(SIO_GetTransport("mem:board"), &_Memory);
  EXPECT_NE(SIO_GetTransport("/dev/mem:board"), &_Memory); // a scheme only at the start
  ASSERT_EQ(SIO_Init(), nullptr);
  EXPECT_EQ(_Port.Path, "mem:board");
  EXPECT_EQ(_Port.Baudrate, 57600);
  EXPECT_EQ(SIO_GetOpenPorts(), 1);
  _Port.Input = "hello";
  EXPECT_EQ(SIO_GetNumBytesWaiting(), 5);
  char ab[16] = {};
  EXPECT_EQ(SIO_Read(ab, sizeof(ab)), 5);
  EXPECT_STREQ(ab, "hello");
  SIO_Write("req", 3);
  EXPECT_EQ(_Port.Output, "req");
  SIO_Exit();
  EXPECT_EQ(_Port.NumOpen, 0);
  EXPECT_EQ(SIO_GetOpenPorts(), 0);
}

TEST_F(SioTransportTest, RefusedOpeningIsReportedWithTheTransportsReason) {
  SIO_SetPortPath(1, "mem:refused");
  const char* sReport = SIO_Init();
  ASSERT_NE(sReport, nullptr);
  EXPECT_NE(strstr(sReport, "COM1 mem:refused: Can not open com-port (refused by the test)"),
            nullptr)
      << sReport;
  EXPECT_EQ(SIO_GetOpenPorts(), 0);
}

// A transport without a descriptor ends the wait by its time until ready; bytes that are
// ready at once end it at once, however long the wait asked for.
TEST_F(SioTransportTest, WaitEndsWhenTheTransportIsReady) {
  ASSERT_EQ(SIO_Init(), nullptr);
  _Port.MsUntilReady = 0;
  auto Start = std::chrono::steady_clock::now();
  SIO_Wait(60000);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(30));
}
