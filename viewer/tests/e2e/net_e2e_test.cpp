// Network serial ports against a real serial-to-network server: ser2net on 127.0.0.1 in
// front of the simulated board's pseudo-terminal, once as a raw TCP stream and once as
// Telnet with RFC 2217's COM Port Control option.
#include "E2eUtil.h"

#include "PROT.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "TASK.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#define _BAUD 115200
#define _SER2NET_BAUD "115200" // the server's own setting, before a client sets another
#define _START_MS 5000         // for ser2net to listen, a cycle to commit, a program to end

namespace {
// A port on the loopback interface that nothing listens on.
int _GetFreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in Addr = {};
  Addr.sin_family = AF_INET;
  Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t Len = sizeof(Addr);
  int Port = -1;
  if (bind(fd, (sockaddr*)&Addr, sizeof(Addr)) == 0 &&
      getsockname(fd, (sockaddr*)&Addr, &Len) == 0) {
    Port = ntohs(Addr.sin_port);
  }
  close(fd);
  return Port;
}

// Whether a socket listens on the port of 127.0.0.1, from the kernel's table: a probing
// connection would make ser2net open the device, which the next client then finds busy.
bool _IsListening(int Port) {
  char acLocal[32];
  snprintf(acLocal, sizeof(acLocal), "0100007F:%04X", Port);
  std::ifstream Table("/proc/net/tcp");
  std::string Line;
  while (std::getline(Table, Line)) {
    std::istringstream Fields(Line);
    std::string Slot, Local, Remote, State;
    if (Fields >> Slot >> Local >> Remote >> State && Local == acLocal && State == "0A") {
      return true;
    }
  }
  return false;
}

// ser2net with one raw and one RFC 2217 accepter in front of the same device, started in
// the foreground so that the test can stop it.
class SER2NET {
public:
  explicit SER2NET(const std::string& Device)
      : RawPort(_GetFreePort()), TelnetPort(_GetFreePort()) {
    std::string Line = "  connector: serialdev," + Device + "," _SER2NET_BAUD "n81,local\n";
    std::string Options = "  options:\n    kickolduser: true\n";
    _Config = E2E_WriteTempFile(
        "ser2net.yaml", "connection: &raw\n  accepter: tcp,127.0.0.1," + std::to_string(RawPort) +
                            "\n" + Line + Options + "connection: &rfc2217\n" +
                            "  accepter: telnet(rfc2217),tcp,127.0.0.1," +
                            std::to_string(TelnetPort) + "\n" + Line + Options);
    Start();
  }
  void Start() {
    _pProcess = std::make_unique<CHILD_PROCESS>(
        std::vector<std::string>{SER2NET_PATH, "-n", "-d", "-c", _Config});
    ASSERT_TRUE(E2E_WaitFor([this] { return _IsListening(RawPort) && _IsListening(TelnetPort); },
                            _START_MS))
        << _pProcess->Stderr();
  }
  void Stop() {
    _pProcess->Signal(SIGTERM);
    EXPECT_GE(_pProcess->Wait(_START_MS), 0);
    _pProcess.reset();
  }
  std::string Url(const std::string& Scheme) const {
    return Scheme + "://127.0.0.1:" + std::to_string(Scheme == "tcp" ? RawPort : TelnetPort);
  }
  const int RawPort;
  const int TelnetPort;

private:
  std::string _Config;
  std::unique_ptr<CHILD_PROCESS> _pProcess;
};

// The line speed that the device side of the pseudo-terminal was set to.
speed_t _GetPtySpeed(const std::string& Path) {
  int fd = open(Path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  struct termios Tio = {};
  speed_t Speed = (speed_t)-1;
  if (fd >= 0 && tcgetattr(fd, &Tio) == 0) {
    Speed = cfgetospeed(&Tio);
  }
  if (fd >= 0) {
    close(fd);
  }
  return Speed;
}

class NetE2e : public ::testing::TestWithParam<std::string> {
protected:
  void SetUp() override {
    pSim = std::make_unique<SIM_PROCESS>(
        std::vector<std::string>{"--baud", std::to_string(_BAUD), "--scenario",
                                 E2E_WriteTempFile("board.scn", E2E_acScenario)});
    ASSERT_FALSE(pSim->PtyPath().empty());
    pServer = std::make_unique<SER2NET>(pSim->PtyPath());
  }
  // The link of this program, on the network port.
  void StartLink(int Baudrate) {
    SIO_SetPortPath(1, pServer->Url(GetParam()).c_str());
    SIO_SetPortPath(2, E2E_MISSING_PORT);
    SIO_SetConfig(1, Baudrate);
    SETTINGS_SetUpdateDelayMs(0);
    SETTINGS_SetDoNotCommunicate(0);
    TASK_Init();
    PROT_Reset();
    E2E_LogStart();
    E2E_CommitsStart();
    ASSERT_EQ(PROT_Init(), nullptr);
    IsLinkRunning = true;
  }
  void TearDown() override {
    if (IsLinkRunning) {
      PROT_Exit();
      E2E_CommitsStop();
      SIO_SetPortPath(1, E2E_MISSING_PORT);
    }
    pServer.reset();
    pSim.reset();
  }
  std::unique_ptr<SIM_PROCESS> pSim;
  std::unique_ptr<SER2NET> pServer;
  bool IsLinkRunning = false;
};

class Rfc2217E2e : public NetE2e {};

// Every byte value, IAC (255) twice in a row among them.
std::string _AllBytes() {
  std::string Bytes;
  for (int i = 0; i < 256; i++) {
    Bytes += (char)i;
  }
  return Bytes + "\xff\xff";
}

// What arrives on Fd within TimeoutMs, up to NumBytes.
std::string _ReadFd(int Fd, size_t NumBytes, int TimeoutMs) {
  std::string Bytes;
  auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (std::chrono::steady_clock::now() < End && Bytes.size() < NumBytes) {
    struct pollfd Poll = {Fd, POLLIN, 0};
    char ab[512];
    ssize_t n = poll(&Poll, 1, 10) > 0 ? read(Fd, ab, sizeof(ab)) : 0;
    Bytes.append(ab, n > 0 ? (size_t)n : 0);
  }
  return Bytes;
}

// The serial module's port alone, owned by the test's thread.
std::string _ReadPort(size_t NumBytes, int TimeoutMs) {
  std::string Bytes;
  for (int t = 0; t < TimeoutMs && Bytes.size() < NumBytes; t += 10) {
    SIO_Wait(10);
    char ab[512];
    Bytes.append(ab, (size_t)SIO_Read(ab, sizeof(ab)));
  }
  return Bytes;
}
} // namespace

TEST_P(NetE2e, CliCommitsCyclesOverTheNetworkPort) {
  CHILD_PROCESS Cli({KARVELVIEW_CLI_PATH, "--port", "COM1=" + pServer->Url(GetParam()), "--port",
                     std::string("COM2=") + E2E_MISSING_PORT, "--baud", std::to_string(_BAUD),
                     "--cycles", "3", "--json"});
  ASSERT_EQ(Cli.Wait(4 * _START_MS), 0) << Cli.Stderr();
  EXPECT_EQ(E2E_Count(Cli.Stdout(), "{\"cycle\":"), 3) << Cli.Stdout();
  EXPECT_EQ(E2E_Count(Cli.Stdout(), "\"version\":\"3.10\""), 3) << Cli.Stdout();
}

// The server going away is a lost port; once it is back the same port is connected again
// (its identity is its host and port) and cycles commit anew.
TEST_P(NetE2e, LinkRecoversAfterTheServerIsRestarted) {
  StartLink(_BAUD);
  ASSERT_TRUE(E2E_WaitCommits(2, _START_MS));
  pServer->Stop();
  ASSERT_TRUE(E2E_WaitFor([] { return SIO_GetLostPorts() == 1; }, _START_MS));
  EXPECT_FALSE(E2E_WaitCommits(1, 300)) << "cycles without a server";
  pServer->Start();
  EXPECT_TRUE(E2E_WaitCommits(3, 3 * _START_MS));
  EXPECT_EQ(SIO_GetOpenPorts(), 1);
  EXPECT_GE(E2E_LogCount("COM1 opened (115200 baud, Handle 0)"), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, NetE2e, ::testing::Values("tcp", "rfc2217"));

// The remote port runs at the link's baud rate from the opening on, not at the server's
// own, and follows a change made while the link runs.
TEST_P(Rfc2217E2e, BaudRateReachesThePseudoTerminal) {
  StartLink(57600);
  ASSERT_TRUE(E2E_WaitCommits(1, _START_MS));
  EXPECT_EQ(_GetPtySpeed(pSim->PtyPath()), (speed_t)B57600);
  SIO_SetBaudrate(19200);
  EXPECT_TRUE(E2E_WaitFor([this] { return _GetPtySpeed(pSim->PtyPath()) == B19200; }, _START_MS))
      << _GetPtySpeed(pSim->PtyPath());
  EXPECT_TRUE(E2E_WaitCommits(2, _START_MS));
  EXPECT_EQ(_GetPtySpeed(pSim->PtyPath()), (speed_t)B19200);
}

INSTANTIATE_TEST_SUITE_P(Modes, Rfc2217E2e, ::testing::Values("rfc2217"));

// ser2net in front of a pseudo-terminal whose other side the test holds: what the link
// sends arrives byte for byte, and what the device sends reaches the link byte for byte,
// IAC included, whichever way the stream is framed on the network.
TEST_P(NetE2e, EveryByteValueCrossesUnchangedBothWays) {
  int Master = -1;
  int Slave = -1;
  char acSlave[64];
  ASSERT_EQ(openpty(&Master, &Slave, acSlave, nullptr, nullptr), 0);
  // Held open as well, so that the master does not read as hung up until ser2net has it.
  SER2NET Server(acSlave);
  SIO_SetPortPath(1, Server.Url(GetParam()).c_str());
  SIO_SetConfig(1, _BAUD);
  ASSERT_EQ(SIO_Init(), nullptr);
  std::string Bytes = _AllBytes();
  SIO_Write(Bytes.data(), (int)Bytes.size());
  EXPECT_EQ(_ReadFd(Master, Bytes.size() + 1, 2000), Bytes);
  ASSERT_EQ(write(Master, Bytes.data(), Bytes.size()), (ssize_t)Bytes.size());
  EXPECT_EQ(_ReadPort(Bytes.size() + 1, 2000), Bytes);
  SIO_Exit();
  SIO_SetPortPath(1, E2E_MISSING_PORT);
  close(Slave);
  close(Master);
}

// Paths that are no network address are refused by the port's reason, before any
// connection is tried; a free port on the loopback interface refuses the connection.
TEST(NetPathE2e, BadAddressesAndRefusedConnectionsAreReported) {
  std::string Free = std::to_string(_GetFreePort());
  struct CASE {
    std::string Path;
    const char* sReason;
  } aCase[] = {
      {"tcp://", "not HOST:PORT"},
      {"tcp://127.0.0.1", "not HOST:PORT"},
      {"tcp://127.0.0.1:", "not HOST:PORT"},
      {"rfc2217://127.0.0.1:0", "not HOST:PORT"},
      {"tcp://127.0.0.1:65536", "not HOST:PORT"},
      {"tcp://127.0.0.1:80x", "not HOST:PORT"},
      {"tcp://::1:80", "not HOST:PORT"}, // an IPv6 address needs its brackets
      {"tcp://[::1]", "not HOST:PORT"},
      {"tcp://127.0.0.1:" + Free, "Connection refused"},
      {"rfc2217://127.0.0.1:" + Free, "Connection refused"},
  };
  SIO_SetConfig(1, _BAUD);
  for (const CASE& c : aCase) {
    SIO_SetPortPath(1, c.Path.c_str());
    const char* sReport = SIO_Init();
    ASSERT_NE(sReport, nullptr) << c.Path;
    EXPECT_NE(
        std::string(sReport).find("COM1 " + c.Path + ": Can not open com-port (" + c.sReason + ")"),
        std::string::npos)
        << sReport;
  }
  SIO_Exit();
  SIO_SetPortPath(1, E2E_MISSING_PORT);
}
