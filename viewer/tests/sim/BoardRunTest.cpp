// Runs karvel-sim on its pseudo-terminal and plays the viewer against it with a client
// written here from the wire format alone, sharing no code with the program under test.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Between them the four tasks use named and numeric states, a quoted name and lines with most keys
// left out, so defaults are covered too. Their loads add up to 45.88 percent.
const char kScenario[] = "cpu \"TestBoard CPU\"\n"
                         "version 3.12\n"
                         "flags 3\n"
                         "tickrate 1000\n"
                         "intstack 0x20008000 512\n"
                         "current 0x20000020\n"
                         "task 0x20000010 Alpha prio=10 state=delay stack=0x20001000/1024/300 "
                         "load=12.5 timeout=70000 data=0xBEEF\n"
                         "task 0x20000020 \"Beta Task\" prio=200 state=ready stack=1/512/100 "
                         "load=33.33\n"
                         "task 0x20000030 Gamma prio=30 state=0x99 load=0.05\n"
                         "task 0x20000040 Delta\n";
// In the order of the task lines above, which the tests rely on when they index it: kIds[1] is
// "Beta Task".
const uint32_t kIds[] = {0x20000010, 0x20000020, 0x20000030, 0x20000040};
// Hundredths of a percent, parallel to kIds: 12.5 becomes 1250, and Delta, which gives no load,
// counts as 0.
const int kLoads[] = {1250, 3333, 5, 0};

// Reads a big-endian number, so 20 00 00 10 gives 0x20000010. The range is not checked: At + 4
// must not pass the end of the buffer.
uint32_t U32(const Bytes& b, size_t At) {
  return static_cast<uint32_t>(b[At]) << 24 | static_cast<uint32_t>(b[At + 1]) << 16 |
         static_cast<uint32_t>(b[At + 2]) << 8 | b[At + 3];
}

Bytes TaskRequest(uint32_t Id) {
  return {'t', static_cast<uint8_t>(Id >> 24), static_cast<uint8_t>(Id >> 16),
          static_cast<uint8_t>(Id >> 8), static_cast<uint8_t>(Id)};
}

// The viewer's formula: hundredths of a percent, rounded up from .6 on.
int ViewerLoad(uint32_t dExec, uint32_t dTime) {
  // Adding 0.4 before the cast drops the fraction turns 3332.6 into 3333 but leaves 3332.5 at
  // 3332. dTime must not be 0.
  return static_cast<int>(static_cast<int32_t>(dExec) * 10000.0 / static_cast<int32_t>(dTime) +
                          0.4);
}

struct TaskStatus {
  uint32_t TimeStamp;
  std::string Name;
  uint8_t Prio, State;
  uint32_t Data, Timeout, Exec, Switches, Base, Size, Used, Spare;
  uint16_t Aux;
};

bool ParseTask(const Bytes& p, TaskStatus* t) {
  // Six bytes precede the name (type, time stamp, name length) and 36 follow it, hence 42: the
  // status of "Alpha" has 47 bytes. The first test keeps p[5] in range and also turns away the
  // four-byte reply for an unknown id.
  if (p.size() < 6 || p.size() != 42u + p[5]) {
    return false;
  }
  size_t s = 6 + p[5];
  t->TimeStamp = U32(p, 1);
  t->Name.assign(p.begin() + 6, p.begin() + static_cast<long>(s));
  t->Prio = p[s];
  t->State = p[s + 1];
  // The array is in wire order, so reordering it would silently swap fields. Eight fields of four
  // bytes from s + 2 end at s + 34, where Aux begins.
  uint32_t* aField[] = {&t->Data, &t->Timeout, &t->Exec, &t->Switches,
                        &t->Base, &t->Size,    &t->Used, &t->Spare};
  for (size_t i = 0; i < 8; i++) {
    *aField[i] = U32(p, s + 2 + 4 * i);
  }
  t->Aux = static_cast<uint16_t>(p[s + 34] << 8 | p[s + 35]);
  return true;
}

struct Frame {
  Bytes Payload;
  bool ChecksumOk;
  Bytes Before; // bytes that arrived ahead of the frame's first delimiter
};

// Owns one running simulator: the child process, the pipes to its standard input and output, and
// the pseudo-terminal it serves. Start comes first, then Connect, which takes the path from the
// first output line. After that Command talks over the pipes, while Send, Receive and Ask use the
// terminal.
class Board {
public:
  // Ends the child even when a failed assertion leaves the test early.
  ~Board() { Stop(); }

  // True means that the fork worked, not that the program runs: a failed exec shows later as exit
  // code 127, or in Connect as a missing path line.
  bool Start(const std::vector<std::string>& Args, const std::string& StderrPath) {
    int aIn[2], aOut[2];
    if (pipe(aIn) != 0 || pipe(aOut) != 0) {
      return false;
    }
    Pid = fork();
    if (Pid == 0) {
      // The kernel kills the child if its parent dies, so a crashed test leaves no simulator
      // behind.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      dup2(aIn[0], STDIN_FILENO);
      dup2(aOut[1], STDOUT_FILENO);
      int Err = open(StderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(Err, STDERR_FILENO);
      std::vector<char*> Argv = {const_cast<char*>(KARVEL_SIM_PATH)};
      for (const std::string& a : Args) {
        Argv.push_back(const_cast<char*>(a.c_str()));
      }
      Argv.push_back(nullptr);
      execv(KARVEL_SIM_PATH, Argv.data());
      // Reached only when execv fails. _exit keeps the forked copy from running the test program's
      // exit handlers and flushing its buffered output a second time.
      _exit(127);
    }
    // With the child's ends closed here, the child's exit gives end of file on Out, and ReadLine
    // returns instead of waiting out its time.
    close(aIn[0]);
    close(aOut[1]);
    In = aIn[1];
    Out = aOut[0];
    return Pid > 0;
  }

  // Opens the pseudo-terminal that the program names on its first line.
  bool Connect() {
    Path = ReadLine(5000);
    if (Path.rfind("/dev/pts/", 0) != 0) {
      return false;
    }
    // O_NOCTTY keeps this from becoming the test's controlling terminal, and O_NONBLOCK keeps a
    // read from hanging when nothing is there.
    Fd = open(Path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    struct termios Tio;
    if (Fd < 0 || tcgetattr(Fd, &Tio) != 0) {
      return false;
    }
    // Without raw mode the line discipline would hold bytes back until a newline, echo them and
    // translate line ends, which ruins a binary protocol.
    cfmakeraw(&Tio);
    return tcsetattr(Fd, TCSANOW, &Tio) == 0;
  }

  // Blocks until the program ends, so it suits one that has been signalled or stops by itself.
  // Clearing Pid keeps a later Stop from signalling a process already reaped. Death by a signal
  // gives -1.
  int Wait() {
    int Status = 0;
    waitpid(Pid, &Status, 0);
    Pid = -1;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }

  // Ends the program as a user would; its exit code, or 0 when it was not running.
  int Stop() {
    int Code = 0;
    if (Pid > 0) {
      kill(Pid, SIGTERM);
      Code = Wait();
    }
    // Resetting each descriptor to -1 lets Stop run again, as TearDown and the destructor do,
    // without closing a number that is in use elsewhere by then.
    for (int* p : {&Fd, &In, &Out}) {
      if (*p >= 0) {
        close(*p);
        *p = -1;
      }
    }
    return Code;
  }

  // Reads byte by byte so that nothing past the newline is taken from the pipe. The time-out
  // applies to each byte; on time-out or end of file the result is what has come so far, possibly
  // nothing.
  std::string ReadLine(int TimeoutMs) {
    std::string Line;
    char c;
    struct pollfd Pfd = {Out, POLLIN, 0};
    while (poll(&Pfd, 1, TimeoutMs) > 0 && read(Out, &c, 1) == 1 && c != '\n') {
      Line += c;
    }
    return Line;
  }

  // Reading the answer right here keeps answers paired with commands; one left in the pipe would
  // be taken for the next command's.
  std::string Command(const std::string& Line) {
    std::string s = Line + "\n";
    if (write(In, s.data(), s.size()) != static_cast<ssize_t>(s.size())) {
      return "write failed";
    }
    return ReadLine(2000);
  }

  void SendRaw(const Bytes& b) { ASSERT_EQ(write(Fd, b.data(), b.size()), (ssize_t)b.size()); }

  // A request is ED 8C, length, payload, checksum, 8D. The checksum brings the sum of length,
  // payload and itself to 0 modulo 256: for 's', 01 + 73 is 74, so it is 8C. The length is a
  // single byte, which limits a payload to 255 bytes.
  void Send(const Bytes& Payload) {
    Bytes f = {0xED, 0x8C, static_cast<uint8_t>(Payload.size())};
    uint8_t Sum = static_cast<uint8_t>(Payload.size());
    for (uint8_t b : Payload) {
      f.push_back(b);
      Sum = static_cast<uint8_t>(Sum + b);
    }
    f.push_back(static_cast<uint8_t>(-Sum));
    f.push_back(0x8D);
    SendRaw(f);
  }

  // The next frame, terminal text included unless skipped; false on time-out.
  bool Receive(Frame* f, int TimeoutMs, bool SkipTerminal = true) {
    auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    f->Before.clear();
    for (;;) {
      size_t Start = 0;
      while (Start < Buf.size() && Buf[Start] != 0x8C) {
        Start++;
      }
      // Before grows over several rounds of the loop, since noise may arrive in pieces.
      f->Before.insert(f->Before.end(), Buf.begin(), Buf.begin() + static_cast<long>(Start));
      Buf.erase(Buf.begin(), Buf.begin() + static_cast<long>(Start));
      // Replies start with 8C ED, the reverse of a request. Five bytes surround the payload: two
      // delimiters, length, checksum and end byte. Until all of them are here, the loop reads on.
      if (Buf.size() >= 3 && Buf[1] == 0xED && Buf.size() >= Buf[2] + 5u) {
        size_t n = Buf[2];
        f->Payload.assign(Buf.begin() + 3, Buf.begin() + 3 + static_cast<long>(n));
        uint8_t Sum = static_cast<uint8_t>(n);
        for (uint8_t b : f->Payload) {
          Sum = static_cast<uint8_t>(Sum + b);
        }
        // Unlike a request's, this checksum is the plain sum. A mismatch is only recorded and the
        // frame still delivered, so that a test can look at a corrupted reply.
        f->ChecksumOk = Sum == Buf[3 + n];
        Buf.erase(Buf.begin(), Buf.begin() + static_cast<long>(n + 5));
        if (SkipTerminal && f->Payload[0] == 'C') {
          f->Before.clear();
          continue;
        }
        return true;
      }
      auto Now = std::chrono::steady_clock::now();
      if (Now >= End) {
        // A partial frame stays in Buf, and the next call goes on with it.
        return false;
      }
      struct pollfd Pfd = {Fd, POLLIN, 0};
      // The cast cuts off fractions; the extra millisecond keeps the last poll from getting 0 and
      // spinning until End.
      int Ms = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(End - Now).count() + 1);
      if (poll(&Pfd, 1, Ms) > 0) {
        uint8_t aTmp[512];
        ssize_t Got = read(Fd, aTmp, sizeof(aTmp));
        if (Got > 0) {
          Buf.insert(Buf.end(), aTmp, aTmp + Got);
        }
      }
    }
  }

  // A request and its reply, which must come whole and intact within the time-out.
  Bytes Ask(const Bytes& Payload) {
    // Nothing matches a reply to its request by type, so a reply still waiting from an earlier
    // Send would be taken for this one's.
    Frame f;
    Send(Payload);
    if (!Receive(&f, 200)) {
      ADD_FAILURE() << "no reply to request type " << Payload[0];
      return {};
    }
    EXPECT_TRUE(f.ChecksumOk);
    return f.Payload;
  }

  // A missing or malformed reply is recorded as a failure and the test goes on with a zeroed
  // status.
  TaskStatus AskTask(uint32_t Id) {
    TaskStatus t{};
    Bytes p = Ask(TaskRequest(Id));
    EXPECT_TRUE(ParseTask(p, &t)) << "malformed status of task " << std::hex << Id;
    return t;
  }

  uint32_t AskTicks() {
    Bytes p = Ask({'s'});
    return p.size() >= 5 ? U32(p, 1) : 0;
  }

  // The reply is 'l', 't' and then four bytes for each task id, in the order the program lists
  // them.
  std::vector<uint32_t> AskList() {
    Bytes p = Ask({'l'});
    std::vector<uint32_t> Ids;
    EXPECT_TRUE(p.size() >= 2 && p[1] == 't' && (p.size() - 2) % 4 == 0);
    for (size_t i = 2; i + 4 <= p.size(); i += 4) {
      Ids.push_back(U32(p, i));
    }
    return Ids;
  }

  pid_t Pid = -1;
  int Fd = -1, In = -1, Out = -1;
  std::string Path;
  // Bytes read from the terminal but not yet handed out; one read may bring several frames or part
  // of one.
  Bytes Buf;
};

// Gives each test its own directory and scenario file. The simulator starts only when the test
// calls Launch, so that each can choose its options.
class BoardRun : public ::testing::Test {
protected:
  void SetUp() override {
    char acDir[] = "/tmp/karvel-sim-test-XXXXXX";
    ASSERT_NE(mkdtemp(acDir), nullptr);
    Dir = acDir;
    std::ofstream(Dir + "/board.scn") << kScenario;
  }

  void TearDown() override {
    // A clean exit on SIGTERM also tells that no sanitizer stopped the program on the way.
    EXPECT_EQ(B.Stop(), 0) << ReadFile("/stderr.txt");
    for (const char* p : {"/board.scn", "/events.log", "/stderr.txt"}) {
      unlink((Dir + p).c_str());
    }
    // rmdir removes only an empty directory, so the files have to go first.
    rmdir(Dir.c_str());
  }

  // Extra comes after the defaults, so a test can repeat an option: the terminal test gives
  // --status-ms again and depends on the later value counting.
  void Launch(std::vector<std::string> Extra = {}) {
    std::vector<std::string> Args = {"--pty",
                                     "--baud",
                                     "115200",
                                     "--scenario",
                                     Dir + "/board.scn",
                                     "--log",
                                     Dir + "/events.log",
                                     "--status-ms",
                                     "0"};
    Args.insert(Args.end(), Extra.begin(), Extra.end());
    ASSERT_TRUE(B.Start(Args, Dir + "/stderr.txt"));
    ASSERT_TRUE(B.Connect()) << "path line: '" << B.Path << "'";
  }

  std::string ReadFile(const std::string& Name) {
    std::stringstream s;
    s << std::ifstream(Dir + Name).rdbuf();
    return s.str();
  }

  std::string Dir;
  Board B;
};

TEST_F(BoardRun, AnswersAPollCycleFieldByField) {
  Launch();
  Bytes s = B.Ask({'s'});
  const char acCpu[] = "TestBoard CPU";
  // Thirteen bytes lead up to the name (type, ticks, current task, version, flags, name length)
  // and the interrupt stack's base and size add eight, which makes 21. With the 13 characters of
  // this name, the base starts at 26.
  ASSERT_EQ(s.size(), 21u + strlen(acCpu));
  EXPECT_EQ(s[0], 's');
  EXPECT_LT(U32(s, 1), 5000u); // ticks since the start, a millisecond each
  EXPECT_EQ(U32(s, 5), 0x20000020u);
  // The version travels as a whole number, so 3.12 arrives as 312.
  EXPECT_EQ(s[9] << 8 | s[10], 312);
  EXPECT_EQ(s[11], 3);
  EXPECT_EQ(s[12], strlen(acCpu));
  EXPECT_EQ(std::string(s.begin() + 13, s.begin() + 26), acCpu);
  EXPECT_EQ(U32(s, 26), 0x20008000u);
  EXPECT_EQ(U32(s, 30), 512u);

  Bytes l = B.Ask({'l'});
  ASSERT_EQ(l.size(), 2u + 4 * 4);
  EXPECT_EQ(l[0], 'l');
  EXPECT_EQ(l[1], 't');
  for (size_t i = 0; i < 4; i++) {
    EXPECT_EQ(U32(l, 2 + 4 * i), kIds[i]);
  }

  TaskStatus a = B.AskTask(kIds[0]);
  EXPECT_EQ(a.Name, "Alpha");
  EXPECT_EQ(a.Prio, 10);
  EXPECT_EQ(a.State, 0xF0);
  EXPECT_EQ(a.Data, 0xBEEFu);
  EXPECT_EQ(a.Timeout, 70000u);
  // Aux repeats the low 16 bits of the timeout; 70000 does not fit, so 4464 is expected here.
  EXPECT_EQ(a.Aux, 70000 & 0xFFFF);
  EXPECT_EQ(a.Base, 0x20001000u);
  EXPECT_EQ(a.Size, 1024u);
  EXPECT_EQ(a.Used, 300u);
  EXPECT_EQ(a.Spare, 0u);
  TaskStatus b = B.AskTask(kIds[1]);
  EXPECT_EQ(b.Name, "Beta Task");
  EXPECT_EQ(b.Prio, 200);
  EXPECT_EQ(b.State, 0);
  EXPECT_EQ(b.Base, 1u);
  EXPECT_EQ(b.Size, 512u);
  EXPECT_EQ(b.Used, 100u);
  EXPECT_EQ(B.AskTask(kIds[2]).State, 0x99);
  // Delta's line has no prio, so this is the default.
  EXPECT_EQ(B.AskTask(kIds[3]).Prio, 100);

  EXPECT_EQ(B.Ask(TaskRequest(0x12345678)), (Bytes{'t', 'N', 'A', 'T'}));
  EXPECT_EQ(B.Ask({'S', 0x01}), (Bytes{'S', 0x01}));

  // A viewer that has fallen back to sending bare payloads still gets framed replies.
  Frame f;
  B.SendRaw({'s'});
  ASSERT_TRUE(B.Receive(&f, 200));
  EXPECT_EQ(f.Payload.size(), s.size());
  B.SendRaw(TaskRequest(kIds[0]));
  ASSERT_TRUE(B.Receive(&f, 200));
  TaskStatus Bare;
  ASSERT_TRUE(ParseTask(f.Payload, &Bare));
  EXPECT_EQ(Bare.Name, "Alpha");
  // The log is read right after the reply, so the program must have written the request out by
  // then.
  EXPECT_NE(ReadFile("/events.log").find("rx 74 20 00 00 10 (unframed)"), std::string::npos);
}

TEST_F(BoardRun, LoadsComputedAsTheViewerDoesEqualTheScenario) {
  Launch();
  // Lets the clock get well away from 0, by which ViewerLoad would divide. At 100000 microseconds,
  // one microsecond of run time shifts the result by only 0.1, too little to upset the rounding.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  TaskStatus First[4], Second[4];
  uint32_t Ticks0 = B.AskTicks();
  for (int i = 0; i < 4; i++) {
    First[i] = B.AskTask(kIds[i]);
  }
  uint32_t Ticks1 = B.AskTicks();
  // Over 150 ms Gamma's 0.05 percent is just 75 microseconds of run time, still enough for an
  // exact 5.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  for (int i = 0; i < 4; i++) {
    Second[i] = B.AskTask(kIds[i]);
  }
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(First[i].Name);
    // A task seen for the first time counts against zero, as the viewer does it.
    EXPECT_EQ(ViewerLoad(First[i].Exec, First[i].TimeStamp), kLoads[i]);
    EXPECT_EQ(ViewerLoad(Second[i].Exec - First[i].Exec, Second[i].TimeStamp - First[i].TimeStamp),
              kLoads[i]);
    EXPECT_GT(Second[i].Switches, First[i].Switches);
    // Time stamps are microseconds on the same clock as the tick.
    EXPECT_LE(Ticks0, First[i].TimeStamp / 1000);
    // The two tick readings enclose the first round of task requests, so each stamp, cut to
    // milliseconds, must lie between them.
    EXPECT_GE(Ticks1, First[i].TimeStamp / 1000);
  }
}

TEST_F(BoardRun, StepModeFreezesTheClockAndLetsOneTickRun) {
  Launch();
  // Step requests are echoed: 0 freezes the clock, 2 runs one tick and 1 lets it run freely.
  EXPECT_EQ(B.Ask({'S', 0x00}), (Bytes{'S', 0x00}));
  uint32_t Ticks = B.AskTicks();
  TaskStatus Before = B.AskTask(kIds[1]);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(B.AskTicks(), Ticks);
  TaskStatus Frozen = B.AskTask(kIds[1]);
  EXPECT_EQ(Frozen.TimeStamp, Before.TimeStamp);
  EXPECT_EQ(Frozen.Exec, Before.Exec);
  EXPECT_EQ(Frozen.Switches, Before.Switches);

  EXPECT_EQ(B.Ask({'S', 0x02}), (Bytes{'S', 0x02}));
  EXPECT_EQ(B.AskTicks(), Ticks + 1);
  // In step mode the time stamp sits exactly on the tick, with no microseconds in between.
  EXPECT_EQ(B.AskTask(kIds[1]).TimeStamp, (Ticks + 1) * 1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(B.AskTicks(), Ticks + 1);

  EXPECT_EQ(B.Ask({'S', 0x01}), (Bytes{'S', 0x01}));
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  // The pause is 60 ms at a tick per millisecond; asking for 50 leaves some slack.
  EXPECT_GE(B.AskTicks(), Ticks + 1 + 50);

  std::string Log = ReadFile("/events.log");
  size_t On = Log.find("rx 53 00\n"), Step = Log.find("rx 53 02\n"), Off = Log.find("rx 53 01\n");
  // Checking Off is enough: a missing On or Step is npos, the largest value, and fails one of the
  // comparisons below.
  ASSERT_NE(Off, std::string::npos) << Log;
  EXPECT_LT(On, Step);
  EXPECT_LT(Step, Off);
}

TEST_F(BoardRun, FaultsGivenOnStandardInput) {
  Launch();
  Frame f;
  EXPECT_EQ(B.Command("drop 1"), "ok");
  B.Send({'s'});
  // Exactly one reply is lost, as the next request shows by being answered.
  EXPECT_FALSE(B.Receive(&f, 300));
  EXPECT_EQ(B.Ask({'s'})[0], 's');

  EXPECT_EQ(B.Command("corrupt"), "ok");
  B.Send({'l'});
  ASSERT_TRUE(B.Receive(&f, 200));
  EXPECT_FALSE(f.ChecksumOk);
  EXPECT_EQ(f.Payload[0], 'l');
  EXPECT_EQ(B.Ask({'l'}).size(), 2u + 4 * 4);

  EXPECT_EQ(B.Command("garbage 40"), "ok");
  B.Send({'s'});
  ASSERT_TRUE(B.Receive(&f, 200));
  // Receive stops collecting at the first 8C, so the count also shows that the garbage holds no
  // such byte.
  EXPECT_EQ(f.Before.size(), 40u);
  EXPECT_TRUE(f.ChecksumOk);

  EXPECT_EQ(B.Command("silent 300"), "ok");
  auto Silenced = std::chrono::steady_clock::now();
  B.Send({'s'});
  EXPECT_FALSE(B.Receive(&f, 200));
  // Silenced is taken after the "ok", so 350 ms later the 300 ms of silence are over.
  std::this_thread::sleep_until(Silenced + std::chrono::milliseconds(350));
  EXPECT_EQ(B.Ask({'s'})[0], 's');

  TaskStatus Before = B.AskTask(kIds[1]);
  EXPECT_EQ(B.Command("reset"), "ok");
  TaskStatus After = B.AskTask(kIds[1]);
  // The reset restarts clock and run time together, which a viewer sees as both going backwards.
  EXPECT_LT(After.TimeStamp, Before.TimeStamp);
  EXPECT_LT(After.Exec, Before.Exec);
  EXPECT_LT(B.AskTicks(), 100u);

  // Step mode set from the command line stops the tick as the step request does; step 2
  // runs exactly one tick, step 1 lets it run again.
  EXPECT_EQ(B.Command("step"), "ok");
  EXPECT_NE(B.Command("status").find("step=on"), std::string::npos);
  uint32_t Frozen = B.AskTicks();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(B.AskTicks(), Frozen);
  EXPECT_EQ(B.Command("step 2"), "ok");
  EXPECT_EQ(B.AskTicks(), Frozen + 1);
  EXPECT_EQ(B.Command("step 1"), "ok");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_GT(B.AskTicks(), Frozen + 1);
  // rfind with position 0 looks only at the start of the string, so a result of 0 means that the
  // answer begins with this text.
  EXPECT_EQ(B.Command("step 3").rfind("error: step: '3' is not a number of 0 to 2", 0), 0u);

  EXPECT_EQ(B.Command("drop x").rfind("error: drop: 'x' is not a number", 0), 0u);
  EXPECT_EQ(B.Command("frobnicate").rfind("error: unknown command 'frobnicate'", 0), 0u);
  std::string Status = B.Command("status");
  EXPECT_EQ(Status.rfind("ok ticks=", 0), 0u) << Status;
  EXPECT_NE(Status.find("step=off"), std::string::npos) << Status;
}

// A task's stack use grows on command, up to its size, and the next status reply says so.
TEST_F(BoardRun, StackUseChangesOnCommand) {
  Launch();
  EXPECT_EQ(B.Command("stack Alpha 900"), "ok");
  EXPECT_EQ(B.AskTask(kIds[0]).Used, 900u);
  EXPECT_EQ(B.AskTask(kIds[0]).Size, 1024u);
  // The name needs no quotes although it has a space: the last word is the number and the rest
  // names the task.
  EXPECT_EQ(B.Command("stack Beta Task 512"), "ok");
  EXPECT_EQ(B.AskTask(kIds[1]).Used, 512u);
  EXPECT_EQ(B.Command("stack 0x20000010 1024"), "ok");
  EXPECT_EQ(B.AskTask(kIds[0]).Used, 1024u);
  EXPECT_EQ(B.Command("stack Beta Task 513"),
            "error: stack: 513 is more than the stack's 512 bytes");
  // A refused command leaves the earlier value in place.
  EXPECT_EQ(B.AskTask(kIds[1]).Used, 512u);
  EXPECT_EQ(B.Command("stack Nobody 5"), "error: no such task");
  EXPECT_EQ(B.Command("stack Alpha").rfind("error: stack: needs", 0), 0u);
  EXPECT_EQ(B.Command("stack Alpha x").rfind("error: stack: needs", 0), 0u);
}

TEST_F(BoardRun, TasksComeAndGoAndManyTasksRotateThroughTheList) {
  Launch();
  EXPECT_EQ(B.Command("remove 0x20000030"), "ok");
  EXPECT_EQ(B.Command("remove Beta Task"), "ok");
  EXPECT_EQ(B.Command("remove Beta Task"), "error: no such task");
  EXPECT_EQ(B.AskList(), (std::vector<uint32_t>{kIds[0], kIds[3]}));
  EXPECT_EQ(B.Ask(TaskRequest(kIds[2])), (Bytes{'t', 'N', 'A', 'T'}));

  EXPECT_EQ(B.Command("add 0x30000000 \"New One\" prio=7 load=50"), "ok");
  // Alpha's 12.5 and the new task's 50 are still there, so 40 more would make 102.5 percent.
  EXPECT_EQ(B.Command("add 0x30000010 Greedy load=40").rfind("error: the loads would", 0), 0u);
  EXPECT_EQ(B.AskList().back(), 0x30000000u);
  TaskStatus New = B.AskTask(0x30000000);
  EXPECT_EQ(New.Name, "New One");
  EXPECT_EQ(New.Prio, 7);

  EXPECT_EQ(B.Command("tasks 130"), "ok");
  std::set<uint32_t> Seen;
  for (int i = 0; i < 3; i++) {
    std::vector<uint32_t> Ids = B.AskList();
    // A payload of at most 255 bytes, less the two leading ones, has room for 63 ids. 130 tasks
    // therefore need three replies: two full ones cover 126, and the third brings the last four
    // and starts over.
    EXPECT_EQ(Ids.size(), 63u);
    EXPECT_EQ(std::set<uint32_t>(Ids.begin(), Ids.end()).size(), Ids.size());
    Seen.insert(Ids.begin(), Ids.end());
  }
  EXPECT_EQ(Seen.size(), 130u);
  // The highest id below the added task's must belong to a generated task.
  uint32_t Generated = *std::prev(Seen.lower_bound(0x30000000));
  EXPECT_EQ(B.AskTask(Generated).Name.rfind("Worker", 0), 0u);

  EXPECT_EQ(B.Command("tasks 2"), "ok");
  EXPECT_EQ(B.AskList().size(), 2u);
}

TEST_F(BoardRun, TerminalEchoesTextAndSendsStatusLines) {
  Launch({"--status-ms", "150"});
  // Collects terminal text for the whole period rather than stopping at the first frame, because
  // echo, command text and status lines come in separate frames.
  auto TerminalText = [&](int TimeoutMs) {
    Frame f;
    std::string Text;
    auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (std::chrono::steady_clock::now() < End) {
      if (B.Receive(&f, 50, false)) {
        EXPECT_EQ(f.Payload[0], 'C');
        Text.append(f.Payload.begin() + 1, f.Payload.end());
      }
    }
    return Text;
  };
  B.Send({'C', 'x'});
  EXPECT_EQ(B.Command("term hello board"), "ok");
  // 400 ms leaves room for at least two status periods of 150 ms.
  std::string Text = TerminalText(400);
  EXPECT_NE(Text.find('x'), std::string::npos) << Text;
  EXPECT_NE(Text.find("hello board\n"), std::string::npos) << Text;
  EXPECT_NE(Text.find("karvel-sim: "), std::string::npos) << Text;
  EXPECT_NE(Text.find(" 4 tasks, step mode off"), std::string::npos) << Text;
}

TEST_F(BoardRun, OptionsScheduleFaultsAndBadOnesStopTheStart) {
  Launch({"--drop", "1", "--at", "250:tasks 70"});
  Frame f;
  // Waiting for the dropped reply takes 200 ms, so the list below still comes before the change
  // due at 250 ms; the sleep after it then passes that point.
  B.Send({'s'});
  EXPECT_FALSE(B.Receive(&f, 200));
  EXPECT_EQ(B.AskList().size(), 4u);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(B.AskList().size(), 63u);
  EXPECT_EQ(B.Stop(), 0);

  struct BadStart {
    std::vector<std::string> Args;
    const char* pMessage;
  };
  std::ofstream(Dir + "/board.scn") << "cpu \"X\"\n\ntask 1 A prio=300\n";
  const BadStart aCases[] = {
      {{"--pty", "--scenario", Dir + "/board.scn"}, "board.scn:3: prio: 300 is out of range"},
      {{"--pty", "--at", "soon:reset"}, "--at: 'soon' is not a number"},
      {{"--pty", "--garbage", "99999"}, "garbage: '99999' is not a number of 0 to 4096"},
      {{"--pty", "--device", "/nonexistent"}, "usage: karvel-sim"},
  };
  for (const BadStart& c : aCases) {
    Board Bad;
    ASSERT_TRUE(Bad.Start(c.Args, Dir + "/stderr.txt"));
    // These starts end by themselves, so there is no Connect and no signal. Each start truncates
    // stderr.txt, so the message found is this case's own.
    EXPECT_EQ(Bad.Wait(), 2);
    EXPECT_NE(ReadFile("/stderr.txt").find(c.pMessage), std::string::npos)
        << ReadFile("/stderr.txt");
  }
}

} // namespace
