// The poll cycle against karvel-sim with 63 tasks at 115200 baud: how close the link comes to
// the line's own limit, and what a cycle costs the protocol thread.
//
// The simulator is found through KARVEL_SIM, else beside this program in the build tree
// (../sim/karvel-sim). In the Windows build (run under Wine by run_wine_tests.py --bench)
// the runner starts both boards and names their ports in KARVEL_SIM_PORT (at the line rate)
// and KARVEL_SIM_UNPACED_PORT. It keeps the line's time in both directions: a request is answered
// only once its bytes would have crossed the line, and a reply's bytes come at the line
// rate. The bound of a cycle is therefore every byte exchanged at 10 bits a byte, plus the
// simulator's own turnaround for each request, measured here on an unpaced board.
// The time of an iteration is one cycle, commit to commit. The CPU column of the report is
// the waiting main thread's; the protocol thread's own time, user and system, is in the
// cpu_*_us_per_cycle counters.
#include "LINK.h"
#include "PROT.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "TASK.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <time.h>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#define _MISSING_PORT "COM99"
typedef HANDLE LINE;
#define _NO_LINE nullptr
#else
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#define _MISSING_PORT "/nonexistent/karvel-bench-port"
typedef int LINE;
#define _NO_LINE -1
extern char** environ;
#endif

#define _BAUD 115200
#define _NUM_TASKS 63
#define _BITS_PER_BYTE 10
#define _NUM_TURNAROUND_CYCLES 20

typedef std::vector<uint8_t> BYTES;

namespace {
#ifdef _WIN32
// The board on the COM port that the runner linked to it.
struct SIM {
  std::string PtyPath;
};
#else
// karvel-sim on a pseudo-terminal, stopped with its command "quit".
struct SIM {
  pid_t Pid = -1;
  FILE* pIn = nullptr;
  std::string PtyPath;
  ~SIM() {
    if (pIn) {
      fputs("quit\n", pIn);
      fclose(pIn);
      waitpid(Pid, nullptr, 0);
    }
  }
};
#endif

struct COMMIT {
  double WallS;
  double UserS; // the protocol thread's, from its own clock
  double SysS;
  int BytesSent;
  int BytesReceived;
  int Requests;
};
} // namespace

static std::mutex _Mutex;
static std::condition_variable _Cond;
static std::vector<COMMIT> _aCommit;

static double _Seconds(clockid_t Clock) {
  struct timespec Ts;
  clock_gettime(Clock, &Ts);
  return (double)Ts.tv_sec + (double)Ts.tv_nsec * 1e-9;
}

#ifdef _WIN32
static bool _StartSim(SIM* pSim, const char* sBaud) {
  const char* sPort =
      getenv(strcmp(sBaud, "0") == 0 ? "KARVEL_SIM_UNPACED_PORT" : "KARVEL_SIM_PORT");
  pSim->PtyPath = sPort ? sPort : "";
  return !pSim->PtyPath.empty();
}

static LINE _OpenLine(const std::string& Port) {
  std::string Device = "\\\\.\\" + Port;
  HANDLE h = CreateFileA(Device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  COMMTIMEOUTS Timeouts = {};
  Timeouts.ReadIntervalTimeout = MAXDWORD; // reads return at once
  if (h != INVALID_HANDLE_VALUE) {
    SetCommTimeouts(h, &Timeouts);
  }
  return h == INVALID_HANDLE_VALUE ? _NO_LINE : h;
}

static void _CloseLine(LINE Line) {
  CloseHandle(Line);
}

static void _WriteLine(LINE Line, const BYTES& Bytes) {
  DWORD n;
  WriteFile(Line, Bytes.data(), (DWORD)Bytes.size(), &n, nullptr);
}

// Appends up to 512 bytes; false when nothing came within a second.
static bool _ReadLine(LINE Line, BYTES* pIn) {
  DWORD Start = GetTickCount();
  uint8_t ab[512];
  DWORD n = 0;
  while (GetTickCount() - Start < 1000 && ReadFile(Line, ab, sizeof(ab), &n, nullptr) && n == 0) {
    Sleep(0);
  }
  pIn->insert(pIn->end(), ab, ab + n);
  return n > 0;
}

static void _GetThreadTimes(double* pUserS, double* pSysS) {
  FILETIME Creation, Exit, Kernel, User;
  GetThreadTimes(GetCurrentThread(), &Creation, &Exit, &Kernel, &User);
  *pUserS = (double)(((uint64_t)User.dwHighDateTime << 32) | User.dwLowDateTime) * 1e-7;
  *pSysS = (double)(((uint64_t)Kernel.dwHighDateTime << 32) | Kernel.dwLowDateTime) * 1e-7;
}
#else
static std::string _SimPath(void) {
  const char* sEnv = getenv("KARVEL_SIM");
  if (sEnv) {
    return sEnv;
  }
  char acSelf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", acSelf, sizeof(acSelf) - 1);
  if (n <= 0) {
    return "";
  }
  std::string Dir(acSelf, (size_t)n);
  Dir = Dir.substr(0, Dir.rfind('/'));
  return Dir.substr(0, Dir.rfind('/')) + "/sim/karvel-sim";
}

static bool _StartSim(SIM* pSim, const char* sBaud) {
  std::string Path = _SimPath();
  std::string Tasks = std::to_string(_NUM_TASKS);
  const char* apArg[] = {Path.c_str(), "--pty",       "--quiet",     "--baud", sBaud,
                         "--tasks",    Tasks.c_str(), "--status-ms", "0",      nullptr};
  int aIn[2], aOut[2];
  if (access(Path.c_str(), X_OK) != 0 || pipe(aIn) != 0 || pipe(aOut) != 0) {
    return false;
  }
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, aIn[0], 0);
  posix_spawn_file_actions_adddup2(&Actions, aOut[1], 1);
  posix_spawn_file_actions_addclose(&Actions, aIn[1]);
  posix_spawn_file_actions_addclose(&Actions, aOut[0]);
  int r = posix_spawn(&pSim->Pid, apArg[0], &Actions, nullptr, (char* const*)apArg, environ);
  posix_spawn_file_actions_destroy(&Actions);
  close(aIn[0]);
  close(aOut[1]);
  if (r != 0) {
    return false;
  }
  pSim->pIn = fdopen(aIn[1], "w");
  setvbuf(pSim->pIn, nullptr, _IOLBF, 0);
  FILE* pOut = fdopen(aOut[0], "r");
  char acLine[256] = "";
  bool Ok = fgets(acLine, sizeof(acLine), pOut) != nullptr;
  fclose(pOut);
  acLine[strcspn(acLine, "\n")] = 0;
  pSim->PtyPath = acLine;
  return Ok && pSim->PtyPath.rfind("/dev/", 0) == 0;
}

static double _TimevalSeconds(const struct timeval& Tv) {
  return (double)Tv.tv_sec + (double)Tv.tv_usec * 1e-6;
}

static LINE _OpenLine(const std::string& Path) {
  int Fd = open(Path.c_str(), O_RDWR | O_NOCTTY);
  if (Fd >= 0) {
    struct termios Tio;
    tcgetattr(Fd, &Tio);
    cfmakeraw(&Tio);
    tcsetattr(Fd, TCSANOW, &Tio);
  }
  return Fd;
}

static void _CloseLine(LINE Line) {
  close(Line);
}

static void _WriteLine(LINE Line, const BYTES& Bytes) {
  (void)!write(Line, Bytes.data(), Bytes.size());
}

// Appends up to 512 bytes; false when nothing came within a second.
static bool _ReadLine(LINE Line, BYTES* pIn) {
  struct pollfd Poll = {Line, POLLIN, 0};
  uint8_t ab[512];
  ssize_t n = poll(&Poll, 1, 1000) > 0 ? read(Line, ab, sizeof(ab)) : 0;
  pIn->insert(pIn->end(), ab, ab + (n > 0 ? n : 0));
  return n > 0;
}

static void _GetThreadTimes(double* pUserS, double* pSysS) {
  struct rusage Usage;
  getrusage(RUSAGE_THREAD, &Usage);
  *pUserS = _TimevalSeconds(Usage.ru_utime);
  *pSysS = _TimevalSeconds(Usage.ru_stime);
}
#endif

static void _SendRequest(LINE Line, const BYTES& Payload) {
  BYTES Frame = {PROT_TX_START1, PROT_TX_START2, (uint8_t)Payload.size()};
  uint8_t Sum = (uint8_t)(0 - Payload.size());
  for (uint8_t b : Payload) {
    Frame.push_back(b);
    Sum = (uint8_t)(Sum - b);
  }
  Frame.push_back(Sum);
  Frame.push_back(PROT_TX_END);
  _WriteLine(Line, Frame);
}

// The payload of the next reply; empty when none came within a second.
static BYTES _ReadReply(LINE Line) {
  BYTES In;
  while (In.size() < 3 || In.size() < (size_t)In[2] + PROT_FRAME_OVERHEAD) {
    if (!_ReadLine(Line, &In)) {
      return {};
    }
  }
  return BYTES(In.begin() + 3, In.begin() + 3 + In[2]);
}

// Mean time from a request's last byte to its reply's last byte on an unpaced board, over
// the requests of whole cycles. Returns seconds, or a negative value on failure.
static double _MeasureTurnaround(void) {
  SIM Sim;
  if (!_StartSim(&Sim, "0")) {
    return -1;
  }
  LINE Line = _OpenLine(Sim.PtyPath);
  if (Line == _NO_LINE) {
    return -1;
  }
  double Total = 0;
  int NumRequests = 0;
  for (int c = 0; c < _NUM_TURNAROUND_CYCLES; c++) {
    std::vector<BYTES> aRequest = {{TASK_TYPE_SYSINFO}, {TASK_TYPE_TASKLIST}};
    for (size_t i = 0; i < aRequest.size(); i++) {
      double Start = _Seconds(CLOCK_MONOTONIC);
      _SendRequest(Line, aRequest[i]);
      BYTES Reply = _ReadReply(Line);
      Total += _Seconds(CLOCK_MONOTONIC) - Start;
      NumRequests++;
      if (Reply.empty()) {
        _CloseLine(Line);
        return -1;
      }
      if (Reply[0] == TASK_TYPE_TASKLIST) {
        for (size_t k = 2; k + 4 <= Reply.size(); k += 4) {
          aRequest.push_back(
              {TASK_TYPE_TASKSTATUS, Reply[k], Reply[k + 1], Reply[k + 2], Reply[k + 3]});
        }
      }
    }
  }
  _CloseLine(Line);
  return Total / NumRequests;
}

static void _RecordCommit(void) {
  COMMIT c = {_Seconds(CLOCK_MONOTONIC), 0, 0, PROT_GetNumBytesSent(), PROT_GetNumBytesReceived(),
              PROT_GetNumRequests()};
  _GetThreadTimes(&c.UserS, &c.SysS);
  std::lock_guard<std::mutex> Guard(_Mutex);
  _aCommit.push_back(c);
  _Cond.notify_all();
}

static bool _WaitCommits(size_t Count) {
  std::unique_lock<std::mutex> Guard(_Mutex);
  return _Cond.wait_for(Guard, std::chrono::seconds(5),
                        [Count] { return _aCommit.size() >= Count; });
}

static void BM_CycleTime63Tasks115200(benchmark::State& State) {
#ifndef _WIN32
  char acConfig[] = "/tmp/karvel-bench-XXXXXX";
  if (!mkdtemp(acConfig)) {
    State.SkipWithError("no temporary directory");
    return;
  }
  setenv("XDG_CONFIG_HOME", acConfig, 1);
#endif
  double Turnaround = _MeasureTurnaround();
  SIM Sim;
  if (Turnaround < 0 || !_StartSim(&Sim, "115200")) {
    State.SkipWithError("karvel-sim does not run; build it or set KARVEL_SIM");
    return;
  }
  SIO_SetPortPath(1, Sim.PtyPath.c_str());
  SIO_SetPortPath(2, _MISSING_PORT);
  SIO_SetConfig(1, _BAUD);
  SETTINGS_SetUpdateDelayMs(0);
  LINK_AddCommitObserver(_RecordCommit);
  PROT_Init();
  // The first cycle is taken against an empty table; it is not counted.
  size_t First = 2;
  bool Ok = _WaitCommits(First);
  size_t Next = First;
  for (auto _ : State) {
    if (!Ok || !(Ok = _WaitCommits(Next + 1))) {
      State.SkipWithError("no cycle committed within 5 s");
      break;
    }
    std::lock_guard<std::mutex> Guard(_Mutex);
    State.SetIterationTime(_aCommit[Next].WallS - _aCommit[Next - 1].WallS);
    Next++;
  }
  PROT_Exit();
  LINK_RemoveCommitObserver(_RecordCommit);
  if (Ok) {
    std::lock_guard<std::mutex> Guard(_Mutex);
    const COMMIT& a = _aCommit[First - 1];
    const COMMIT& b = _aCommit[Next - 1];
    double NumCycles = (double)(Next - First);
    double Cycle = (b.WallS - a.WallS) / NumCycles;
    double Rx = (b.BytesReceived - a.BytesReceived) / NumCycles;
    double Tx = (b.BytesSent - a.BytesSent) / NumCycles;
    double Requests = (b.Requests - a.Requests) / NumCycles;
    double Bound = (Rx + Tx) * _BITS_PER_BYTE / _BAUD + Requests * Turnaround;
    State.counters["cycle_ms"] = Cycle * 1e3;
    State.counters["bytes_rx"] = Rx;
    State.counters["bytes_tx"] = Tx;
    State.counters["requests"] = Requests;
    State.counters["sim_turnaround_us"] = Turnaround * 1e6;
    State.counters["bound_ms"] = Bound * 1e3;
    State.counters["efficiency_pct"] = 100.0 * Bound / Cycle;
    // The median cycle, against a shared machine's odd late wake-up.
    std::vector<double> aCycle;
    for (size_t i = First; i < Next; i++) {
      aCycle.push_back(_aCommit[i].WallS - _aCommit[i - 1].WallS);
    }
    std::nth_element(aCycle.begin(), aCycle.begin() + (long)aCycle.size() / 2, aCycle.end());
    double Median = aCycle[aCycle.size() / 2];
    State.counters["cycle_median_ms"] = Median * 1e3;
    State.counters["efficiency_median_pct"] = 100.0 * Bound / Median;
    double User = (b.UserS - a.UserS) / NumCycles;
    double Sys = (b.SysS - a.SysS) / NumCycles;
    State.counters["cpu_us_per_cycle"] = (User + Sys) * 1e6;
    State.counters["cpu_user_us_per_cycle"] = User * 1e6;
    State.counters["cpu_sys_us_per_cycle"] = Sys * 1e6;
  }
#ifndef _WIN32
  std::string Cmd = std::string("rm -rf '") + acConfig + "'";
  (void)!system(Cmd.c_str());
#endif
}
BENCHMARK(BM_CycleTime63Tasks115200)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
