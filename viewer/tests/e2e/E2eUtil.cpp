/*
 * Gives the end-to-end tests child processes to run, an environment of their own and two recorders
 * of what the link does. Before the first test the environment makes a temporary directory, which
 * also takes the scenarios, logs and captured output, and starts the log collector. The simulated
 * board is driven over two pipes with one answer line for each command, while other programs write
 * to files that a test can read as they grow. Log lines come from a polling thread and snapshots
 * from the link's commit observer, each list behind its own mutex. The text helpers count and
 * match captured lines.
 */
#include "E2eUtil.h"

#include "CLI_LogStream.h"
#include "LINK.h"
#include "LOG.h"
#include "PROT.h"
#include "SIO.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

// A const at namespace scope is local to its file by default; the extern declaration in the header
// is what lets the tests link to this one and to the tables below.
const char* const E2E_MISSING_PORT = "/nonexistent/karvel-e2e-port";

const char E2E_acScenario[] = "cpu \"" E2E_CPU "\"\n"
                              "version 3.10\n"
                              "flags 3\n"
                              "tickrate 1000\n"
                              "intstack 0x20007C00 1024\n"
                              "task 0x20000100 Main prio=100 state=ready "
                              "stack=0x20001000/2048/812 load=12.34\n"
                              "task 0x20000200 \"Comm, Rx\" prio=200 state=q "
                              "stack=0x20001800/1024/400 load=25.50 data=0x8\n"
                              "task 0x20000300 Idle prio=1 state=ready stack=1/256/64 load=0.05\n"
                              "task 0x20000400 Sleeper prio=50 state=delay timeout=250\n";

// Must stay in step with the scenario above, entry by entry and in its order. Loads are hundredths
// of a percent, so load=12.34 becomes 1234; state=q reads back as 0x04 and state=delay as 0xF0.
// Sleeper has no stack and no load in the scenario, hence its zeros.
const E2E_TASK E2E_aTask[] = {
    {0x20000100, "Main", 100, 0x00, 1234, 0, 0, {0x20001000, 2048, 812}},
    {0x20000200, "Comm, Rx", 200, 0x04, 2550, 8, 0, {0x20001800, 1024, 400}},
    {0x20000300, "Idle", 1, 0x00, 5, 0, 0, {1, 256, 64}},
    {0x20000400, "Sleeper", 50, 0xF0, 0, 0, 250, {0, 0, 0}},
};
const int E2E_NumTasks = sizeof(E2E_aTask) / sizeof(E2E_aTask[0]);

static std::string _TempDir;
static std::string _ConfigHome;
// Put in front of each temporary file's name, so that two files of the same name, such as the logs
// of two boards, do not overwrite each other.
static std::atomic<int> _NumTempFiles{0};

// The log collector: one thread that looks at the log every 2 ms.
static std::mutex _LogMutex;
// Guarded by _LogMutex, like _LogFirst. The list only grows; _LogFirst is the index where the
// current test's lines begin.
static std::vector<std::string> _LogLines;
static size_t _LogFirst;
static std::atomic<bool> _LogStop{false};
static std::thread _LogThread;

// Guards _Commits, which the protocol thread fills and the test thread reads. _CommitCond is
// notified under it after each new entry.
static std::mutex _CommitMutex;
static std::condition_variable _CommitCond;
static std::vector<TARGET_SNAPSHOT> _Commits;

static void _CollectLog(void);
static void _RecordCommit(void);

namespace {
// Every test program gets its own settings directory, so that no ports file of the user
// can point a test at a real device, and both ports point nowhere until a test says.
class E2E_ENV : public ::testing::Environment {
public:
  // The collector starts last because it reads the log at once, so LOG_Init must have run. mkdtemp
  // writes the final name into its argument, which is why the template is an array and not a
  // pointer to a literal.
  void SetUp() override {
    char acTemplate[] = "/tmp/karvel-e2e-test-XXXXXX";
    ASSERT_NE(mkdtemp(acTemplate), nullptr);
    _TempDir = acTemplate;
    _ConfigHome = _TempDir + "/config";
    ASSERT_EQ(mkdir(_ConfigHome.c_str(), 0700), 0);
    setenv("XDG_CONFIG_HOME", _ConfigHome.c_str(), 1);
    SIO_SetPortPath(1, E2E_MISSING_PORT);
    SIO_SetPortPath(2, E2E_MISSING_PORT);
    LOG_Init();
    _LogThread = std::thread(_CollectLog);
  }
  // The collector leaves its loop only when the flag is set, so the flag comes before the join.
  // The join is needed because destroying a std::thread that is still joinable terminates the
  // program.
  void TearDown() override {
    _LogStop.store(true);
    _LogThread.join();
    std::string Cmd = "rm -rf '" + _TempDir + "'";
    (void)!system(Cmd.c_str());
  }
};
} // namespace

// Registered during static initialization, before main can run any test. GoogleTest takes
// ownership of the object, so nothing here deletes it.
static ::testing::Environment* const _pEnv = ::testing::AddGlobalTestEnvironment(new E2E_ENV);

std::string E2E_GetConfigHome() {
  return _ConfigHome;
}

std::string E2E_WriteTempFile(const std::string& Name, const std::string& Text) {
  std::string Path = _TempDir + "/" + std::to_string(_NumTempFiles.fetch_add(1)) + "-" + Name;
  // The unnamed stream closes at the end of this statement, so the text is in the file before a
  // child process gets the path.
  std::ofstream(Path) << Text;
  return Path;
}

SIM_PROCESS::SIM_PROCESS(const std::vector<std::string>& Args) {
  _LogPath = E2E_WriteTempFile("sim.log", "");
  std::vector<std::string> Argv = {KARVEL_SIM_PATH, "--pty", "--log", _LogPath, "--status-ms", "0"};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  int aIn[2], aOut[2];
  if (pipe(aIn) != 0 || pipe(aOut) != 0) {
    ADD_FAILURE() << "pipe";
    return;
  }
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  // The child reads commands on descriptor 0 and answers on descriptor 1. It also closes the
  // test's ends of the pipes: if it kept the write end of its own input, it would never see that
  // input end.
  posix_spawn_file_actions_adddup2(&Actions, aIn[0], 0);
  posix_spawn_file_actions_adddup2(&Actions, aOut[1], 1);
  posix_spawn_file_actions_addclose(&Actions, aIn[1]);
  posix_spawn_file_actions_addclose(&Actions, aOut[0]);
  std::vector<char*> apArg;
  for (std::string& s : Argv) {
    apArg.push_back(&s[0]);
  }
  apArg.push_back(nullptr);
  int r = posix_spawn(&_Pid, apArg[0], &Actions, nullptr, apArg.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  close(aIn[0]);
  // With the test's copy of this write end closed, read() reports the end of the stream once the
  // board has ended, and _ReadLine() can tell that from a slow answer.
  close(aOut[1]);
  _In = aIn[1];
  _Out = aOut[0];
  if (r != 0) {
    // posix_spawn returns its error number and leaves the pid unspecified on failure; -1 makes
    // Quit() do nothing.
    _Pid = -1;
    ADD_FAILURE() << "cannot start " << KARVEL_SIM_PATH;
    return;
  }
  // The first line the board prints is the path of its terminal. It must be taken off the stream
  // here, or the first Command() would get it as its answer.
  _PtyPath = _ReadLine(5000);
  EXPECT_EQ(_PtyPath.rfind("/dev/", 0), 0u) << "karvel-sim printed '" << _PtyPath << "'";
}

SIM_PROCESS::~SIM_PROCESS() {
  Quit();
}

std::string SIM_PROCESS::Command(const std::string& Line) {
  std::string Text = Line + "\n";
  if (write(_In, Text.data(), Text.size()) != (ssize_t)Text.size()) {
    ADD_FAILURE() << "cannot write to karvel-sim";
    return "";
  }
  return _ReadLine(5000);
}

// Splits each line at its first blank: "0.125 rx ..." gives the stamp 0.125 and the line "rx ...".
// A line without a blank is left out of both lists, so they match index for index if pTimes was
// empty at the call, since stamps are appended.
std::vector<std::string> SIM_PROCESS::LogLines(std::vector<double>* pTimes) const {
  std::ifstream File(_LogPath);
  std::vector<std::string> Lines;
  std::string Line;
  while (std::getline(File, Line)) {
    size_t Blank = Line.find(' ');
    if (Blank == std::string::npos) {
      continue;
    }
    if (pTimes) {
      pTimes->push_back(atof(Line.substr(0, Blank).c_str()));
    }
    Lines.push_back(Line.substr(Blank + 1));
  }
  return Lines;
}

void SIM_PROCESS::Quit() {
  if (_Pid < 0) {
    return;
  }
  (void)!write(_In, "quit\n", 5);
  bool IsEnded = false;
  // waitpid returns 0 while the child still runs; its pid or an error ends the wait.
  for (int t = 0; t < 2000 && !(IsEnded = waitpid(_Pid, nullptr, WNOHANG) != 0); t += 10) {
    E2E_SleepMs(10);
  }
  if (!IsEnded) {
    ADD_FAILURE() << "karvel-sim did not quit";
    kill(_Pid, SIGKILL);
    waitpid(_Pid, nullptr, 0);
  }
  close(_In);
  close(_Out);
  // Makes a second call harmless, so a test may quit the board early and the destructor may still
  // call this.
  _Pid = -1;
}

// Bytes after the line feed stay in _OutBuf for the next call: with "ok\nok 5" in the buffer, this
// returns "ok" and keeps "ok 5". Each poll lasts 10 ms at most, so the deadline is checked even
// when the board is mute.
std::string SIM_PROCESS::_ReadLine(int TimeoutMs) {
  auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  size_t LF;
  while ((LF = _OutBuf.find('\n')) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= End) {
      ADD_FAILURE() << "karvel-sim gave no answer";
      return "";
    }
    struct pollfd Poll = {_Out, POLLIN, 0};
    if (poll(&Poll, 1, 10) > 0) {
      char ac[256];
      ssize_t n = read(_Out, ac, sizeof(ac));
      if (n <= 0) {
        ADD_FAILURE() << "karvel-sim ended";
        return "";
      }
      _OutBuf.append(ac, (size_t)n);
    }
  }
  std::string Line = _OutBuf.substr(0, LF);
  _OutBuf.erase(0, LF + 1);
  return Line;
}

CHILD_PROCESS::CHILD_PROCESS(const std::vector<std::string>& Argv, int StdoutFd) {
  _OutPath = E2E_WriteTempFile("stdout", "");
  _ErrPath = E2E_WriteTempFile("stderr", "");
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  if (StdoutFd >= 0) {
    posix_spawn_file_actions_adddup2(&Actions, StdoutFd, 1);
  } else {
    // Opened without O_CREAT because the file was made above; Stdout() therefore finds a file even
    // before the child has run.
    posix_spawn_file_actions_addopen(&Actions, 1, _OutPath.c_str(), O_WRONLY | O_TRUNC, 0);
  }
  posix_spawn_file_actions_addopen(&Actions, 2, _ErrPath.c_str(), O_WRONLY | O_TRUNC, 0);
  std::vector<std::string> Args = Argv;
  std::vector<char*> apArg;
  for (std::string& s : Args) {
    apArg.push_back(&s[0]);
  }
  apArg.push_back(nullptr);
  if (posix_spawn(&_Pid, apArg[0], &Actions, nullptr, apArg.data(), environ) != 0) {
    _Pid = -1;
    ADD_FAILURE() << "cannot start " << Argv[0];
  }
  posix_spawn_file_actions_destroy(&Actions);
}

CHILD_PROCESS::~CHILD_PROCESS() {
  if (_Pid >= 0) {
    kill(_Pid, SIGKILL);
    waitpid(_Pid, nullptr, 0);
  }
}

// A child ended by a signal gives -1, as a timeout does. After a timeout _Pid is kept, so the
// destructor still kills and reaps the process; after a normal end it is cleared, so no signal
// goes to a pid that may be in use again.
int CHILD_PROCESS::Wait(int TimeoutMs) {
  if (_Pid < 0) {
    return -1;
  }
  int Status = 0;
  for (int t = 0;; t += 10) {
    if (waitpid(_Pid, &Status, WNOHANG) == _Pid) {
      _Pid = -1;
      return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }
    if (t >= TimeoutMs) {
      ADD_FAILURE() << "child did not end within " << TimeoutMs << " ms";
      return -1;
    }
    E2E_SleepMs(10);
  }
}

void CHILD_PROCESS::Signal(int Sig) const {
  // kill() with pid -1 would signal every process the user may signal.
  if (_Pid >= 0) {
    kill(_Pid, Sig);
  }
}

static std::string _ReadFile(const std::string& Path) {
  std::ifstream File(Path);
  std::stringstream Text;
  Text << File.rdbuf();
  return Text.str();
}

std::string CHILD_PROCESS::Stdout() const {
  return _ReadFile(_OutPath);
}

std::string CHILD_PROCESS::Stderr() const {
  return _ReadFile(_ErrPath);
}

// Empty lines in the middle are kept, but a final line feed adds none: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> E2E_SplitLines(const std::string& Text) {
  std::vector<std::string> Lines;
  std::stringstream Stream(Text);
  std::string Line;
  while (std::getline(Stream, Line)) {
    Lines.push_back(Line);
  }
  return Lines;
}

void E2E_LogStart() {
  std::lock_guard<std::mutex> Guard(_LogMutex);
  _LogFirst = _LogLines.size();
}

std::vector<std::string> E2E_LogLines() {
  std::lock_guard<std::mutex> Guard(_LogMutex);
  return std::vector<std::string>(_LogLines.begin() + (long)_LogFirst, _LogLines.end());
}

int E2E_LogCount(const std::string& Line) {
  int n = 0;
  for (const std::string& s : E2E_LogLines()) {
    n += s == Line;
  }
  return n;
}

void E2E_CommitsStart() {
  {
    std::lock_guard<std::mutex> Guard(_CommitMutex);
    _Commits.clear();
  }
  LINK_AddCommitObserver(_RecordCommit);
}

void E2E_CommitsStop() {
  LINK_RemoveCommitObserver(_RecordCommit);
}

std::vector<TARGET_SNAPSHOT> E2E_Commits() {
  std::lock_guard<std::mutex> Guard(_CommitMutex);
  return _Commits;
}

bool E2E_WaitCommits(int NumMore, int TimeoutMs) {
  std::unique_lock<std::mutex> Guard(_CommitMutex);
  // Commits recorded before this call do not count: with 5 in the list and NumMore 2, the wait is
  // for 7.
  size_t Target = _Commits.size() + (size_t)NumMore;
  return _CommitCond.wait_for(Guard, std::chrono::milliseconds(TimeoutMs),
                              [Target] { return _Commits.size() >= Target; });
}

void E2E_SleepMs(int Ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

static void _CollectLog(void) {
  std::string Last;
  int ChangeCount = -1;
  while (!_LogStop.load()) {
    int Count = LOG_GetChangeCount();
    if (Count != ChangeCount) {
      // The count is read before the text. A line written in between is already in this copy, and
      // the changed count only causes one more look.
      ChangeCount = Count;
      char acText[LOG_TEXT_SIZE + 1];
      std::string Text(acText, (size_t)LOG_CopyText(acText, sizeof(acText)));
      std::vector<std::string> NewLines = E2E_SplitLines(Text.substr(CLI_LogFindNew(Last, Text)));
      std::lock_guard<std::mutex> Guard(_LogMutex);
      for (const std::string& Line : NewLines) {
        if (!Line.empty()) {
          _LogLines.push_back(E2E_StripStamp(Line));
        }
      }
      Last.swap(Text);
    }
    E2E_SleepMs(2);
  }
}

// Runs on the protocol thread right after each commit, before the next cycle can begin.
static void _RecordCommit(void) {
  std::lock_guard<std::mutex> Guard(_CommitMutex);
  TASK_READ_LOCK Lock;
  _Commits.push_back(Lock.Snapshot());
  _CommitCond.notify_all();
}

std::string E2E_StripStamp(const std::string& Line) {
  // For "012:345: COM1 closed" the colons are at 3 and 7 and the blank at 8, so the text starts at
  // 9. The size test comes first to keep the indexes within the line.
  if (Line.size() >= 9 && Line[3] == ':' && Line[7] == ':' && Line[8] == ' ') {
    return Line.substr(9);
  }
  return Line;
}

bool E2E_IsBreakdown(const std::string& Line) {
  int Stage = -1, Index = -1, End = 0;
  // %n is not counted in the result, so two numbers give 2. End equals the line's length only if
  // nothing follows the second number.
  return sscanf(Line.c_str(), "Com-breakdown: Timeout. Stage %d:%d%n", &Stage, &Index, &End) == 2 &&
         (size_t)End == Line.size() && Stage >= STAGE_SYSINFO && Stage <= STAGE_TASKSTATUS &&
         Index >= 0;
}

int E2E_CountBreakdowns(const std::string& Text) {
  int n = 0;
  for (const std::string& Line : E2E_SplitLines(Text)) {
    n += E2E_IsBreakdown(E2E_StripStamp(Line));
  }
  return n;
}

int E2E_Count(const std::string& Text, const std::string& Part) {
  int n = 0;
  for (size_t Pos = Text.find(Part); Pos != std::string::npos; Pos = Text.find(Part, Pos + 1)) {
    n++;
  }
  return n;
}

// Only the first place of Words[0] in a line is tried. For {"[left]", "Karvel"} on "[left]  Karvel
// 3.10", Pos moves to 6 and Next is 8, where "Karvel" is compared. At least one blank is required
// between words, a word may itself hold blanks, and the last one may be the start of a longer
// word. Words must not be empty.
int E2E_CountLinesWithWords(const std::string& Text, const std::vector<std::string>& Words) {
  int n = 0;
  for (const std::string& Line : E2E_SplitLines(Text)) {
    size_t Pos = Line.find(Words[0]);
    bool Match = Pos != std::string::npos;
    for (size_t i = 1; Match && i < Words.size(); i++) {
      Pos += Words[i - 1].size();
      size_t Next = Line.find_first_not_of(' ', Pos);
      Match = Next > Pos && Next != std::string::npos &&
              Line.compare(Next, Words[i].size(), Words[i]) == 0;
      Pos = Next;
    }
    n += Match;
  }
  return n;
}

int E2E_GetFreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in Addr = {};
  Addr.sin_family = AF_INET;
  // The port stays 0, which lets the system choose a free one; getsockname then tells which.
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
