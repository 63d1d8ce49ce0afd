// Network serial ports against a real serial-to-network server: ser2net on 127.0.0.1 in
// front of the simulated board's pseudo-terminal, once as a raw TCP stream and once as
// Telnet with RFC 2217's COM Port Control option.
#include "E2eUtil.h"

#include "LINK.h"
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
#include <set>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#define _BAUD 115200
#define _SER2NET_BAUD "115200" // the server's own setting, before a client sets another
#define _START_MS 5000         // for ser2net to listen, a cycle to commit, a program to end

namespace {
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

// A listening socket on 127.0.0.1 that takes one connection into its queue and no more:
// once Fill() put a connection there that is never accepted, every connection attempt
// hangs (its handshake is dropped) as towards a host that drops every packet.
class NARROW_LISTENER {
public:
  NARROW_LISTENER() : _Fd(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in Addr = {};
    Addr.sin_family = AF_INET;
    Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Len = sizeof(Addr);
    if (bind(_Fd, (sockaddr*)&Addr, sizeof(Addr)) == 0 && listen(_Fd, 0) == 0 &&
        getsockname(_Fd, (sockaddr*)&Addr, &Len) == 0) {
      Port = ntohs(Addr.sin_port);
    }
  }
  ~NARROW_LISTENER() {
    for (int Fd : {_Fd, _Filler, _Accepted}) {
      if (Fd >= 0) {
        close(Fd);
      }
    }
  }
  // Takes the connection in the queue within TimeoutMs.
  bool Accept(int TimeoutMs) {
    struct pollfd Poll = {_Fd, POLLIN, 0};
    _Accepted = poll(&Poll, 1, TimeoutMs) > 0 ? accept(_Fd, nullptr, nullptr) : -1;
    return _Accepted >= 0;
  }
  void CloseAccepted() {
    close(_Accepted);
    _Accepted = -1;
  }
  bool Fill() {
    sockaddr_in Addr = {};
    Addr.sin_family = AF_INET;
    Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Addr.sin_port = htons((uint16_t)Port);
    _Filler = socket(AF_INET, SOCK_STREAM, 0);
    return connect(_Filler, (sockaddr*)&Addr, sizeof(Addr)) == 0;
  }
  // The local ports of the connections towards it that wait for their handshake (from the
  // kernel's table, so that every attempt of the link is seen).
  std::set<int> GetHangingAttempts() const {
    char acRemote[32];
    snprintf(acRemote, sizeof(acRemote), "0100007F:%04X", Port);
    std::set<int> Ports;
    std::ifstream Table("/proc/net/tcp");
    std::string Line;
    while (std::getline(Table, Line)) {
      std::istringstream Fields(Line);
      std::string Slot, Local, Remote, State;
      if (Fields >> Slot >> Local >> Remote >> State && Remote == acRemote && State == "02") {
        Ports.insert((int)strtol(Local.substr(Local.find(':') + 1).c_str(), nullptr, 16));
      }
    }
    return Ports;
  }
  std::string Url() const { return "tcp://127.0.0.1:" + std::to_string(Port); }
  int Port = -1;

private:
  int _Fd;
  int _Filler = -1;
  int _Accepted = -1;
};

// ser2net with one raw and one RFC 2217 accepter in front of the same device, started in
// the foreground so that the test can stop it.
class SER2NET {
public:
  explicit SER2NET(const std::string& Device)
      : RawPort(E2E_GetFreePort()), TelnetPort(E2E_GetFreePort()) {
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

// The protocol thread on the ports set, every log line and committed cycle recorded.
void _StartProtocol() {
  SETTINGS_SetUpdateDelayMs(0);
  SETTINGS_SetDoNotCommunicate(0);
  TASK_Init();
  PROT_Reset();
  E2E_LogStart();
  E2E_CommitsStart();
  ASSERT_EQ(PROT_Init(), nullptr);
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
    ASSERT_NO_FATAL_FAILURE(_StartProtocol());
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

// A server whose device cannot be opened (not there yet) tells so and closes each
// connection: the port is lost and tried again, and once the device is there the link
// comes up on the same port.
TEST_P(NetE2e, LinkComesUpWhenTheServersDeviceAppears) {
  std::string Link = E2E_GetConfigHome() + "/board-" + GetParam();
  unlink(Link.c_str());
  pServer = std::make_unique<SER2NET>(Link);
  StartLink(_BAUD);
  EXPECT_TRUE(E2E_WaitFor([] { return E2E_LogCount("COM1 opened (115200 baud, Handle 0)") >= 2; },
                          3 * _START_MS))
      << "connected and lost again";
  EXPECT_TRUE(E2E_Commits().empty());
  EXPECT_NE(LINK_GetState(), LINK_CONNECTED);
  ASSERT_EQ(symlink(pSim->PtyPath().c_str(), Link.c_str()), 0);
  EXPECT_TRUE(E2E_WaitCommits(2, 3 * _START_MS));
  EXPECT_EQ(LINK_GetState(), LINK_CONNECTED);
  EXPECT_EQ(SIO_GetOpenPorts(), 1);
  unlink(Link.c_str());
}

// A server that keeps the connection open while its device says nothing (a device that is
// busy elsewhere, a board that is off) is a port that is open and gets no reply.
TEST_P(NetE2e, SilentDeviceBehindTheServerIsNoReplyWithThePortOpen) {
  int Master = -1;
  int Slave = -1;
  char acSlave[64];
  ASSERT_EQ(openpty(&Master, &Slave, acSlave, nullptr, nullptr), 0);
  pServer = std::make_unique<SER2NET>(acSlave);
  StartLink(_BAUD);
  EXPECT_TRUE(E2E_WaitFor([] { return LINK_GetState() == LINK_NO_REPLY; }, _START_MS))
      << LINK_GetStateText(LINK_GetState());
  EXPECT_EQ(SIO_GetOpenPorts(), 1);
  EXPECT_EQ(SIO_GetLostPorts(), 0);
  EXPECT_FALSE(_ReadFd(Master, 1, 1000).empty()) << "the requests reach the device";
  PROT_Exit();
  IsLinkRunning = false;
  E2E_CommitsStop();
  SIO_SetPortPath(1, E2E_MISSING_PORT);
  close(Slave);
  close(Master);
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
  std::string Free = std::to_string(E2E_GetFreePort());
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

// Requests the board received.
static int _CountBoardRequests(const SIM_PROCESS& Sim) {
  int n = 0;
  for (const std::string& Line : Sim.LogLines()) {
    n += Line.rfind("rx ", 0) == 0;
  }
  return n;
}

// A connection that hangs is made across the protocol thread's steps: the step that begins
// it returns before its outcome, which a later step takes.
TEST(NetOpeningE2e, HangingConnectionIsTakenUpByLaterSteps) {
  NARROW_LISTENER Listener;
  ASSERT_TRUE(Listener.Fill());
  SIO_SetPortPath(1, Listener.Url().c_str());
  SIO_SetConfig(1, _BAUD);
  int NumOpenings = SIO_GetNumOpenings();
  SIO_KeepPortsOpen();
  EXPECT_EQ(SIO_GetNumOpenings(), NumOpenings) << "the first step waited for the outcome";
  EXPECT_EQ(SIO_GetOpenPorts(), 0);
  EXPECT_EQ(Listener.GetHangingAttempts().size(), 1u);
  int NumSteps = 1;
  for (; SIO_GetNumOpenings() == NumOpenings && NumSteps < 100000; NumSteps++) {
    SIO_Wait(10);
    SIO_KeepPortsOpen();
  }
  EXPECT_GT(NumSteps, 2);
  char acReport[SIO_REPORT_SIZE];
  EXPECT_EQ(SIO_WaitForOpening(NumOpenings, 0, acReport, sizeof(acReport)), -1);
  EXPECT_NE(std::string(acReport).find("COM1 " + Listener.Url() +
                                       ": Can not open com-port (Connection timed out)"),
            std::string::npos)
      << acReport;
  EXPECT_TRUE(Listener.GetHangingAttempts().empty()) << "the attempt given up is closed";
  SIO_Exit();
  // An opening ended by the owner's end is not told: the next owner's opening is the one.
  SIO_KeepPortsOpen();
  SIO_Exit();
  SIO_SetPortPath(1, E2E_MISSING_PORT);
  NumOpenings = SIO_GetNumOpenings();
  SIO_KeepPortsOpen();
  EXPECT_EQ(SIO_GetNumOpenings(), NumOpenings + 1);
  SIO_Exit();
}

// A numeric address is connected without a lookup; a name (here one that the hosts file
// knows) is looked up apart and then connected, each of its addresses in turn.
TEST(NetOpeningE2e, NumericAddressesAndNamesAreConnected) {
  for (const char* sHost : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(sHost);
    NARROW_LISTENER Listener;
    std::string Url = std::string("tcp://") + sHost + ":" + std::to_string(Listener.Port);
    SIO_SetPortPath(1, Url.c_str());
    SIO_SetConfig(1, _BAUD);
    EXPECT_EQ(SIO_Init(), nullptr);
    EXPECT_EQ(SIO_GetOpenPorts(), 1);
    EXPECT_TRUE(Listener.Accept(_START_MS));
    SIO_Exit();
  }
  SIO_SetPortPath(1, E2E_MISSING_PORT);
}

// COM1 on a network port whose host has gone silent, COM2 on the board: while the network
// port tries again and again, each attempt hanging until its time-out, the board's port is
// served as before. Counted per attempt of the network port, not per second: a thread held
// up by the attempts serves about one request per attempt.
TEST(NetOpeningE2e, OtherPortKeepsItsPaceWhileANetworkPortHangs) {
  SIM_PROCESS Sim({"--baud", std::to_string(_BAUD), "--scenario",
                   E2E_WriteTempFile("board.scn", E2E_acScenario)});
  ASSERT_FALSE(Sim.PtyPath().empty());
  NARROW_LISTENER Listener;
  SIO_SetPortPath(1, Listener.Url().c_str());
  SIO_SetPortPath(2, Sim.PtyPath().c_str());
  SIO_SetConfig(0, _BAUD);
  // The first request goes to COM1, which must be lost before it could time out and leave
  // the link to COM2 alone.
  PROT_SetReplyTimeout(_START_MS);
  ASSERT_NO_FATAL_FAILURE(_StartProtocol());
  ASSERT_TRUE(Listener.Accept(_START_MS));
  ASSERT_TRUE(Listener.Fill());
  Listener.CloseAccepted();
  EXPECT_TRUE(E2E_WaitFor([] { return SIO_GetLostPorts() == 1; }, _START_MS));
  EXPECT_TRUE(E2E_WaitCommits(1, 2 * _START_MS));
  // Attempts are told apart by their local ports; the first one seen may have begun late.
  std::set<int> Attempts;
  std::vector<int> aRequestsAtAttempt;
  const size_t NumAttempts = 4;
  E2E_WaitFor(
      [&] {
        for (int Port : Listener.GetHangingAttempts()) {
          if (Attempts.insert(Port).second) {
            aRequestsAtAttempt.push_back(_CountBoardRequests(Sim));
          }
        }
        return Attempts.size() >= NumAttempts;
      },
      (int)NumAttempts * 4 * SIO_NET_CONNECT_MS);
  EXPECT_EQ(SIO_GetLostPorts(), 1);
  EXPECT_EQ(SIO_GetOpenPorts(), 2);
  PROT_Exit();
  E2E_CommitsStop();
  PROT_SetReplyTimeout(PROT_REPLY_TIMEOUT_MS);
  SIO_SetPortPath(1, E2E_MISSING_PORT);
  SIO_SetPortPath(2, E2E_MISSING_PORT);
  ASSERT_EQ(aRequestsAtAttempt.size(), NumAttempts) << "the network port stopped trying";
  const int MinRequestsPerAttempt = 10;
  for (size_t i = 2; i < NumAttempts; i++) {
    EXPECT_GE(aRequestsAtAttempt[i] - aRequestsAtAttempt[i - 1], MinRequestsPerAttempt)
        << "between attempts " << i << " and " << i + 1;
  }
}
