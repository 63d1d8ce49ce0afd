// karvel-sim: plays a board running the kernel's monitor on a pseudo-terminal or a serial
// port, driven by options and by commands on standard input.
#include "SIM_Cmd.h"
#include "SIM_Port.h"
#include "SIM_Scenario.h"
#include "SIM_Session.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

// Each --at and each option such as --drop takes one entry, and an entry is not given back after
// it has run.
constexpr int SIM_MAX_TIMED = 64;
constexpr int SIM_MAX_STDIN_LINE = 1024;
constexpr uint32_t SIM_DEFAULT_BAUD = 38400;
constexpr uint32_t SIM_DEFAULT_STATUS_MS = 5000;
constexpr uint64_t SIM_NS_PER_MS = 1000000;
constexpr int SIM_READ_CHUNK = 512;

// A command waiting for its time. AtMs counts from the session's StartNs. The text is kept, not
// the parsed SIM_CMD, so _RunLine can parse and log it like a line from standard input.
struct SIM_TIMED {
  uint64_t AtMs;
  char acLine[SIM_MAX_STDIN_LINE];
  bool Done;
};

struct SIM_ARGS {
  bool UsePty;
  const char* pDevice;
  const char* pScenario;
  const char* pLogPath;
  bool Quiet;
  SIM_OPTIONS Opt;
  SIM_TIMED aTimed[SIM_MAX_TIMED];
  int NumTimed;
};

// Written by the signal handler and read by _Run; volatile sig_atomic_t is the type that the
// language lets a handler write for the main flow to see.
static volatile sig_atomic_t _StopRequested;
static SIM_ARGS _Args;
static SIM_SCENARIO _Scenario;
static SIM_SESSION _Session;

static const char _acUsage[] =
    "usage: karvel-sim (--pty | --device PATH) [options]\n"
    "  --pty                 create a pseudo-terminal; its path is the first line on stdout\n"
    "  --device PATH         use a serial device instead\n"
    "  --baud N              pace output at N baud, 10 bits a byte (default 38400, 0: unpaced)\n"
    "  --scenario FILE       board description (default: the built-in board)\n"
    "  --log FILE            event log (default: standard error)\n"
    "  --quiet               no event log\n"
    "  --reply-delay-us N    wait N microseconds before each reply (default 0)\n"
    "  --status-ms N         terminal status line every N ms (default 5000, 0: none)\n"
    "  --framed-only         ignore bare requests (a board that reads only frames)\n"
    "  --unframed-only       ignore framed requests (a board that reads only bare payloads)\n"
    "  --no-echo             do not echo terminal characters (the viewer echoes them)\n"
    "  --drop N, --corrupt N, --garbage N, --silent MS, --tasks N, --late MS\n"
    "                        the command of the same name, given at start\n"
    "  --at MS:COMMAND       any command, MS milliseconds after start\n"
    "Commands on stdin, one a line, each answered by \"ok\" or \"error: ...\" on stdout:\n"
    "  drop [N]  corrupt [N]  garbage [N]  silent [MS]  late [MS]  reset  step [0/1/2]  tasks N\n"
    "  add ID NAME [prio=] [state=] [stack=B/S/U] [load=] [timeout=] [data=]\n"
    "  remove ID|NAME  stack ID|NAME USED  term TEXT  status  quit\n";

static void _OnSignal(int) {
  _StopRequested = 1;
}

// The monotonic clock keeps a change of the wall clock from moving deadlines. Values have meaning
// only relative to each other.
static uint64_t _NowNs() {
  struct timespec Ts;
  clock_gettime(CLOCK_MONOTONIC, &Ts);
  return static_cast<uint64_t>(Ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(Ts.tv_nsec);
}

static bool _ParseU32Arg(const char* pOpt, const char* pText, uint32_t* pValue) {
  if (!SIM_ScenarioParseU32(pText, pValue)) {
    fprintf(stderr, "karvel-sim: %s: '%s' is not a number\n", pOpt, pText);
    return false;
  }
  return true;
}

// A command line given by an option, checked now so that a typo stops the start.
static bool _AddTimed(uint64_t AtMs, const char* pLine) {
  SIM_CMD Cmd;
  char acErr[SIM_ERROR_CAPACITY];
  if (_Args.NumTimed == SIM_MAX_TIMED) {
    fprintf(stderr, "karvel-sim: more than %d timed commands\n", SIM_MAX_TIMED);
    return false;
  }
  if (!SIM_CmdParse(pLine, &Cmd, acErr, sizeof(acErr))) {
    fprintf(stderr, "karvel-sim: %s\n", acErr);
    return false;
  }
  SIM_TIMED* t = &_Args.aTimed[_Args.NumTimed++];
  t->AtMs = AtMs;
  snprintf(t->acLine, sizeof(t->acLine), "%s", pLine);
  return true;
}

// Splits at the first colon, so the command may hold more of them: 1500:term a:b gives 1500 ms and
// the line "term a:b". The time is copied out because the number parser refuses a text with
// anything after the digits.
static bool _AddAt(const char* pText) {
  const char* pColon = strchr(pText, ':');
  char acMs[16];
  uint32_t Ms;
  // Len must leave room for the closing zero, so the time has at most 15 characters. With nothing
  // before the colon acMs is empty, and _ParseU32Arg refuses it.
  size_t Len = pColon ? static_cast<size_t>(pColon - pText) : 0;
  if (pColon == nullptr || Len >= sizeof(acMs)) {
    fprintf(stderr, "karvel-sim: --at: '%s' is not MS:COMMAND\n", pText);
    return false;
  }
  memcpy(acMs, pText, Len);
  acMs[Len] = 0;
  return _ParseU32Arg("--at", acMs, &Ms) && _AddTimed(Ms, pColon + 1);
}

static bool _ParseArgs(int argc, char** argv) {
  enum {
    // Starts above the range of a character, so no code can equal the '?' that getopt_long returns
    // for an unknown option. The codes must run in step with the rows of aLong, because command
    // options use c - O_PTY as an index: O_DROP is 264, which picks row 8, "drop".
    O_PTY = 256,
    O_DEVICE,
    O_BAUD,
    O_SCENARIO,
    O_LOG,
    O_QUIET,
    O_DELAY,
    O_STATUS,
    O_DROP,
    O_CORRUPT,
    O_GARBAGE,
    O_SILENT,
    O_TASKS,
    O_LATE,
    O_AT,
    O_FRAMED_ONLY,
    O_UNFRAMED_ONLY,
    O_HELP,
    O_NO_ECHO
  };
  static const struct option aLong[] = {
      {"pty", no_argument, nullptr, O_PTY},
      {"device", required_argument, nullptr, O_DEVICE},
      {"baud", required_argument, nullptr, O_BAUD},
      {"scenario", required_argument, nullptr, O_SCENARIO},
      {"log", required_argument, nullptr, O_LOG},
      {"quiet", no_argument, nullptr, O_QUIET},
      {"reply-delay-us", required_argument, nullptr, O_DELAY},
      {"status-ms", required_argument, nullptr, O_STATUS},
      {"drop", required_argument, nullptr, O_DROP},
      {"corrupt", required_argument, nullptr, O_CORRUPT},
      {"garbage", required_argument, nullptr, O_GARBAGE},
      {"silent", required_argument, nullptr, O_SILENT},
      {"tasks", required_argument, nullptr, O_TASKS},
      {"late", required_argument, nullptr, O_LATE},
      {"at", required_argument, nullptr, O_AT},
      {"framed-only", no_argument, nullptr, O_FRAMED_ONLY},
      {"unframed-only", no_argument, nullptr, O_UNFRAMED_ONLY},
      {"help", no_argument, nullptr, O_HELP},
      {"no-echo", no_argument, nullptr, O_NO_ECHO},
      {nullptr, 0, nullptr, 0},
  };
  _Args.Opt.Baud = SIM_DEFAULT_BAUD;
  _Args.Opt.StatusMs = SIM_DEFAULT_STATUS_MS;
  int c;
  while ((c = getopt_long(argc, argv, "", aLong, nullptr)) != -1) {
    char acLine[64];
    bool Ok = true;
    switch (c) {
    case O_PTY:
      _Args.UsePty = true;
      break;
    case O_DEVICE:
      _Args.pDevice = optarg;
      break;
    case O_BAUD:
      Ok = _ParseU32Arg("--baud", optarg, &_Args.Opt.Baud);
      break;
    case O_SCENARIO:
      _Args.pScenario = optarg;
      break;
    case O_LOG:
      _Args.pLogPath = optarg;
      break;
    case O_QUIET:
      _Args.Quiet = true;
      break;
    case O_DELAY:
      Ok = _ParseU32Arg("--reply-delay-us", optarg, &_Args.Opt.ReplyDelayUs);
      break;
    case O_STATUS:
      Ok = _ParseU32Arg("--status-ms", optarg, &_Args.Opt.StatusMs);
      break;
    case O_DROP:
    case O_CORRUPT:
    case O_GARBAGE:
    case O_SILENT:
    case O_TASKS:
    case O_LATE:
      // These options are listed in the order of their codes and named like their commands.
      snprintf(acLine, sizeof(acLine), "%s %s", aLong[c - O_PTY].name, optarg);
      Ok = _AddTimed(0, acLine);
      break;
    case O_AT:
      Ok = _AddAt(optarg);
      break;
    case O_FRAMED_ONLY:
      _Args.Opt.Framing = SIM_FRAMING_FRAMED_ONLY;
      break;
    case O_UNFRAMED_ONLY:
      _Args.Opt.Framing = SIM_FRAMING_BARE_ONLY;
      break;
    case O_HELP:
      fputs(_acUsage, stdout);
      exit(0);
    case O_NO_ECHO:
      _Args.Opt.NoEcho = true;
      break;
    default:
      Ok = false;
      break;
    }
    if (!Ok) {
      return false;
    }
  }
  // Refuses left-over words, and also both or neither of --pty and --device: with both, true
  // equals true; with neither, false equals false.
  if (optind != argc || _Args.UsePty == (_Args.pDevice != nullptr)) {
    fputs(_acUsage, stderr);
    return false;
  }
  return true;
}

// Parses and applies one line, then logs the outcome. Timed commands pass Answer as false, so a
// program driving standard input never gets an answer to a line it did not send. A line that
// parses to SIM_CMD_NONE is neither logged nor answered.
static void _RunLine(const char* pLine, uint64_t NowNs, bool Answer) {
  SIM_CMD Cmd;
  char acMsg[SIM_ERROR_CAPACITY];
  bool Ok = SIM_CmdParse(pLine, &Cmd, acMsg, sizeof(acMsg));
  if (Ok && Cmd.Kind == SIM_CMD_NONE) {
    return;
  }
  Ok = Ok && SIM_SessionApply(&_Session, &Cmd, NowNs, acMsg, sizeof(acMsg));
  SIM_SessionLog(&_Session, NowNs, "command '%s': %s%s%s", pLine, Ok ? "ok" : "error",
                 acMsg[0] ? ": " : "", acMsg);
  if (Answer) {
    printf(Ok ? "ok%s%s\n" : "error%s%s\n", acMsg[0] ? (Ok ? " " : ": ") : "", acMsg);
    // Standard output is fully buffered when it is a pipe; without the flush, a program waiting
    // for this answer would go on waiting.
    fflush(stdout);
  }
}

// Runs the entries that have come due and returns the earliest time still ahead, or UINT64_MAX
// when none is left; _Run uses it to bound its wait. Entries due in the same pass run in the order
// of the options, not of their times.
static uint64_t _RunTimed(uint64_t NowNs) {
  uint64_t Next = UINT64_MAX;
  for (int i = 0; i < _Args.NumTimed; i++) {
    SIM_TIMED* t = &_Args.aTimed[i];
    uint64_t AtNs = _Session.StartNs + t->AtMs * SIM_NS_PER_MS;
    if (t->Done) {
      continue;
    }
    if (NowNs >= AtNs) {
      t->Done = true;
      _RunLine(t->acLine, NowNs, false);
    } else if (AtNs < Next) {
      Next = AtNs;
    }
  }
  return Next;
}

// Feeds stdin to the command interpreter line by line; false once it is closed.
static bool _ReadStdin(uint64_t NowNs) {
  // Kept between calls, because one read may end in the middle of a line or bring several lines.
  static char _acLine[SIM_MAX_STDIN_LINE];
  static int _Len;
  static bool _Overlong;
  char aBuf[SIM_READ_CHUNK];
  ssize_t n = read(STDIN_FILENO, aBuf, sizeof(aBuf));
  if (n < 0) {
    return errno == EINTR || errno == EAGAIN;
  }
  for (ssize_t i = 0; i < n; i++) {
    if (aBuf[i] != '\n') {
      // Characters past 1023 are dropped up to the newline, and the line then gets one error
      // instead of being run cut short.
      if (_Len < SIM_MAX_STDIN_LINE - 1) {
        _acLine[_Len++] = aBuf[i];
      } else {
        _Overlong = true;
      }
      continue;
    }
    _acLine[_Len] = 0;
    if (_Overlong) {
      printf("error: line longer than %d characters\n", SIM_MAX_STDIN_LINE - 1);
      fflush(stdout);
    } else {
      _RunLine(_acLine, NowNs, true);
    }
    _Len = 0;
    _Overlong = false;
  }
  return n > 0;
}

// False when the line is gone: an error, or a hang-up with nothing left to read.
static bool _ReadPort(int Fd, bool HungUp, uint64_t NowNs) {
  uint8_t aBuf[SIM_READ_CHUNK];
  ssize_t n = read(Fd, aBuf, sizeof(aBuf));
  if (n > 0) {
    SIM_SessionReceive(&_Session, aBuf, static_cast<int>(n), NowNs);
    return true;
  }
  // The port is set up with VMIN 0, so a read of 0 bytes can also mean that nothing has arrived;
  // together with a hang-up it means that the line is gone. errno is set here because a read of 0
  // bytes does not set it and _Run prints it.
  if (n == 0) {
    errno = EPIPE;
    return !HungUp;
  }
  return errno == EAGAIN || errno == EINTR;
}

// Writes whatever is due; false when the port would block.
static bool _WritePort(int Fd, uint64_t NowNs) {
  const uint8_t* p;
  int n;
  // The port may take fewer bytes than offered. Consuming just w leaves the rest in the queue, and
  // the loop ends when SIM_OutDue finds nothing more due at NowNs.
  while ((n = SIM_OutDue(&_Session.Out, NowNs, &p)) > 0) {
    ssize_t w = write(Fd, p, static_cast<size_t>(n));
    if (w <= 0) {
      return false;
    }
    SIM_OutConsume(&_Session.Out, static_cast<int>(w), NowNs);
  }
  return true;
}

// One pass runs due commands, ticks the session, writes what is due, and then sleeps until the
// nearest deadline or input. Returns 0 after a signal or once Quit is set, and 1 when ppoll fails
// or the port is lost. pWaitMask must let through the signals that main blocks, or a stop could
// not end the wait.
static int _Run(const SIM_PORT* pPort, const sigset_t* pWaitMask) {
  bool StdinOpen = true;
  bool Blocked = false;
  while (!_StopRequested && !_Session.Quit) {
    uint64_t Now = _NowNs();
    uint64_t Next = _RunTimed(Now);
    SIM_SessionTick(&_Session, Now);
    Blocked = !_WritePort(pPort->Fd, Now);
    if (_Session.Quit) {
      break;
    }
    uint64_t Event = SIM_SessionNextEventNs(&_Session);
    // While the port is blocked, the due time already lies in the past and would make the wait 0,
    // turning the loop into a busy spin. POLLOUT ends the wait instead.
    uint64_t Due = Blocked ? UINT64_MAX : SIM_OutNextDueNs(&_Session.Out);
    Next = Event < Next ? Event : Next;
    Next = Due < Next ? Due : Next;
    // POLLOUT is requested only after a blocked write, since a port with room would end the wait
    // at once.
    struct pollfd aFds[2] = {{pPort->Fd, static_cast<short>(POLLIN | (Blocked ? POLLOUT : 0)), 0},
                             {STDIN_FILENO, POLLIN, 0}};
    struct timespec Wait;
    // With no deadline the wait is 1 s. A deadline already passed gives 0, because the unsigned
    // difference would wrap to a huge wait. With 1250 ms to go, tv_sec is 1 and tv_nsec is
    // 250000000.
    uint64_t WaitNs = Next == UINT64_MAX ? 1000 * SIM_NS_PER_MS : (Next > Now ? Next - Now : 0);
    Wait.tv_sec = static_cast<time_t>(WaitNs / 1000000000ull);
    Wait.tv_nsec = static_cast<long>(WaitNs % 1000000000ull);
    int NumReady = ppoll(aFds, StdinOpen ? 2 : 1, &Wait, pWaitMask);
    if (NumReady < 0) {
      if (errno == EINTR) {
        continue;
      }
      perror("karvel-sim: ppoll");
      return 1;
    }
    Now = _NowNs();
    if (aFds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      if (!_ReadPort(pPort->Fd, (aFds[0].revents & POLLHUP) != 0, Now)) {
        fprintf(stderr, "karvel-sim: %s: %s\n", pPort->acPath, strerror(errno));
        return 1;
      }
    }
    // A hang-up is read as well, so that the end of input is found; polling a closed input further
    // would end each wait at once.
    if (StdinOpen && (aFds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      StdinOpen = _ReadStdin(Now);
    }
  }
  return 0;
}

int main(int argc, char** argv) {
  char acErr[SIM_ERROR_CAPACITY];
  if (!_ParseArgs(argc, argv)) {
    return 2;
  }
  if (_Args.pScenario == nullptr) {
    SIM_ScenarioBuiltIn(&_Scenario);
  } else if (!SIM_ScenarioLoad(_Args.pScenario, &_Scenario, acErr, sizeof(acErr))) {
    fprintf(stderr, "karvel-sim: %s\n", acErr);
    return 2;
  }
  _Args.Opt.pLog = _Args.Quiet ? nullptr : stderr;
  if (_Args.pLogPath != nullptr && !_Args.Quiet) {
    _Args.Opt.pLog = fopen(_Args.pLogPath, "w");
    if (_Args.Opt.pLog == nullptr) {
      fprintf(stderr, "karvel-sim: %s: %s\n", _Args.pLogPath, strerror(errno));
      return 2;
    }
  }
  SIM_PORT Port;
  bool Opened =
      _Args.UsePty ? SIM_PortOpenPty(&Port, acErr, sizeof(acErr))
                   : SIM_PortOpenDevice(&Port, _Args.pDevice, _Args.Opt.Baud, acErr, sizeof(acErr));
  if (!Opened) {
    fprintf(stderr, "karvel-sim: %s\n", acErr);
    return 1;
  }
  // Signals are taken only while waiting, so a stop never cuts a reply in half.
  sigset_t Block, WaitMask;
  sigemptyset(&Block);
  sigaddset(&Block, SIGINT);
  sigaddset(&Block, SIGTERM);
  sigaddset(&Block, SIGHUP);
  // WaitMask receives the former mask and then loses the three signals, so they get through during
  // ppoll even if the parent process had blocked them. A signal that arrives earlier stays pending
  // until then.
  sigprocmask(SIG_BLOCK, &Block, &WaitMask);
  struct sigaction Act;
  memset(&Act, 0, sizeof(Act));
  Act.sa_handler = _OnSignal;
  sigaction(SIGINT, &Act, nullptr);
  sigaction(SIGTERM, &Act, nullptr);
  sigaction(SIGHUP, &Act, nullptr);
  signal(SIGPIPE, SIG_IGN);
  sigdelset(&WaitMask, SIGINT);
  sigdelset(&WaitMask, SIGTERM);
  sigdelset(&WaitMask, SIGHUP);

  // Comes after the far end is open and the handlers are installed, so a program that reads the
  // path can open it or send a signal right away.
  printf("%s\n", Port.acPath);
  fflush(stdout);
  // StartNs is read by the next line and by _RunTimed, so the session must be initialised first.
  SIM_SessionInit(&_Session, &_Scenario, &_Args.Opt, _NowNs());
  SIM_SessionLog(&_Session, _Session.StartNs, "board '%s' with %d tasks on %s, %u baud",
                 _Scenario.acCpuName, _Scenario.NumTasks, Port.acPath, _Args.Opt.Baud);
  int Result = _Run(&Port, &WaitMask);
  SIM_PortClose(&Port);
  if (_Args.Opt.pLog != nullptr && _Args.Opt.pLog != stderr) {
    fclose(_Args.Opt.pLog);
  }
  return Result;
}
