// karvelview-cli: the viewer's link without a window. It polls the board like KarvelView
// does and prints every committed cycle; the log goes to standard error.
#include "CLI_Boards.h"
#include "CLI_Fleet.h"
#include "CLI_LogStream.h"
#include "CLI_MetricsServer.h"
#include "CLI_Options.h"
#include "CLI_Output.h"

#include "LINK.h"
#include "LOG.h"
#include "OS.h"
#include "PROT.h"
#include "REC.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "SIO_Replay.h"
#include "STACKALARM.h"
#include "TASK.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <mutex>
#include <unistd.h>
#ifndef _WIN32
#include <poll.h>
#endif

#define _LOOP_PAUSE_MS 5
#define _QUEUE_SIZE 64   // cycles waiting to be printed
#define _ROOM_WAIT_MS 20 // a stop request is noticed within this

enum {
  _EXIT_OK = 0,
  _EXIT_ERROR = 1, // bad options, or no protocol thread
  _EXIT_NO_PORT = 2,
  _EXIT_TIMEOUT = 3,
  _EXIT_STACK_ALARM = CLI_EXIT_STACK_ALARM,
};
static_assert((int)_EXIT_NO_PORT == CLI_EXIT_NO_PORT && (int)_EXIT_TIMEOUT == CLI_EXIT_TIMEOUT,
              "the exit statuses the fleet reads");

static volatile sig_atomic_t _StopRequested;

// Committed cycles and changes of the link's state not printed yet, in the order the
// protocol thread saw them, so that the output is the same for the same exchange of
// frames (a replay prints what the live run printed). The protocol thread queues each cycle
// when it is told of the commit, so no cycle is missed, however short the cycles are. When
// the reader of the output falls behind, the protocol thread waits for room there, where no
// request is outstanding: the cycles slow down to the reader's pace instead of piling up.
namespace {
struct EVENT {
  bool IsCycle;
  LINK_STATE Link; // of the cycle, or the new state
  TARGET_SNAPSHOT Snap;
};
} // namespace
static std::mutex _QueueMutex;
static std::condition_variable _QueueRoom;
static std::deque<EVENT> _Queue;

static CLI_ERROR_COUNTS _ErrorCounts;
static const char* _sBoardName = ""; // of --board: on every record

static void _OnSignal(int);
static void _CountLogLine(const char* sLine, size_t Len);
static std::vector<CLI_BOARD_METRICS> _GatherMetrics(void);
static void _ShowSystemError(const char* sSystemText);
static void _OnCommit(void);
static void _OnLinkState(LINK_STATE State);
static bool _PopEvent(EVENT* pEvent);
static void _ReportLink(const CLI_OPTIONS& Opt, LINK_STATE State);
static void _Print(const CLI_OPTIONS& Opt, const EVENT& Cycle, bool IsTerminal);
static int _StartRecording(const CLI_OPTIONS& Opt);
static int _SetUpReplay(const CLI_OPTIONS& Opt);
static void _ReadSteps(void);
static bool _IsReplayOver(void);
static std::string _WithBoardName(const CLI_OPTIONS& Opt, const std::string& Text);
static int _Run(const CLI_OPTIONS& Opt, CLI_LOG_STREAM* pLog);
static int _ListPorts(void);

int main(int argc, char** argv) {
  CLI_OPTIONS Opt;
  char acError[CLI_ERROR_SIZE];
  int r = CLI_ParseOptions(argc, argv, &Opt, acError, sizeof(acError));
  if (r == CLI_OPTIONS_HELP) {
    fputs(CLI_acUsage, stdout);
    return _EXIT_OK;
  }
  if (r == CLI_OPTIONS_LIST_PORTS) {
    return _ListPorts();
  }
  if (r != CLI_OPTIONS_RUN) {
    fprintf(stderr, "karvelview-cli: %s\n%s", acError, CLI_acUsage);
    return _EXIT_ERROR;
  }
#ifdef _WIN32
  signal(SIGINT, _OnSignal); // Ctrl+C and Ctrl+Break of the console
  signal(SIGTERM, _OnSignal);
#else
  struct sigaction Action = {};
  Action.sa_handler = _OnSignal;
  Action.sa_flags = SA_RESTART; // a write to a slow reader is not cut short
  sigaction(SIGINT, &Action, nullptr);
  sigaction(SIGTERM, &Action, nullptr);
  signal(SIGXFSZ, SIG_IGN); // a file-size limit stops a recording, not the program
#endif
  if (Opt.aBoard.size() > 1) {
    return CLI_RunFleet(Opt, &_StopRequested);
  }
  if (!Opt.aBoard.empty()) {
    _sBoardName = Opt.aBoard[0].first.c_str();
  }
  // No SETTINGS_Load: the options are the whole configuration, and nothing is saved.
  SIO_SetConfig(Opt.PortSelection, Opt.Baudrate);
  SETTINGS_SetUpdateDelayMs(Opt.DelayMs);
  PROT_SetReplyTimeout(Opt.ReplyTimeoutMs);
  SIO_SetShowErrorFunc(_ShowSystemError);
  LOG_Init();
  CLI_LOG_STREAM Log;
  Log.pfOnLine = _CountLogLine;
  int Exit = _Run(Opt, &Log);
  CLI_LogStreamPoll(&Log, stderr);
  return Exit;
}

// The protocol thread opens the ports; without one there is nothing to wait for.
static int _Run(const CLI_OPTIONS& Opt, CLI_LOG_STREAM* pLog) {
  if (_StartRecording(Opt) != 0 || _SetUpReplay(Opt) != 0) {
    return _EXIT_ERROR;
  }
  bool IsReplay = Opt.sReplayPath != nullptr;
  LINK_AddCommitObserver(_OnCommit);
  LINK_AddStateObserver(_OnLinkState);
  int NumOpenings = SIO_GetNumOpenings();
  const char* sFatal = PROT_Init();
  if (sFatal) {
    fprintf(stderr, "karvelview-cli: %s\n", sFatal);
    return _EXIT_ERROR;
  }
  char acReport[SIO_REPORT_SIZE];
  if (SIO_WaitForOpening(NumOpenings, SIO_OPENING_WAIT_MS, acReport, sizeof(acReport))) {
    PROT_Exit();
    fprintf(stderr, "karvelview-cli: %s\n", acReport);
    return _EXIT_NO_PORT;
  }
  if (CLI_StartMetricsOption(Opt, _GatherMetrics) != 0) {
    PROT_Exit();
    return _EXIT_ERROR;
  }
  // A board's name goes in front of every line, so a table cannot be redrawn in place.
  bool IsTerminal = isatty(STDOUT_FILENO) && Opt.aBoard.empty();
  if (Opt.Format == CLI_FORMAT_CSV) {
    fputs((_sBoardName[0] ? CLI_FormatBoardCsvHeader() : CLI_FormatCsvHeader()).c_str(), stdout);
    fflush(stdout);
  }
  int Exit = _EXIT_OK;
  long NumPrinted = 0;
  uint32_t LastCycleMs = OS_GetTickMs();
  STACKALARM Alarm; // a test rig's session: every printed cycle is checked
  STACKALARM_Init(&Alarm);
  while (!_StopRequested && Exit == _EXIT_OK) {
    // Seen before the queue is emptied: the last cycle of a replay is queued before its end.
    bool IsOver = IsReplay && _IsReplayOver();
    if (IsReplay && Opt.IsStepping) {
      _ReadSteps();
    }
    static EVENT _Event; // too big for the stack of a small thread
    while (!(Opt.NumCycles && NumPrinted >= Opt.NumCycles) && Exit == _EXIT_OK &&
           _PopEvent(&_Event)) {
      if (!_Event.IsCycle) {
        _ReportLink(Opt, _Event.Link);
        continue;
      }
      _Print(Opt, _Event, IsTerminal);
      NumPrinted++;
      LastCycleMs = OS_GetTickMs();
      if (Opt.StackAlarmPct && STACKALARM_Check(&Alarm, _Event.Snap, Opt.StackAlarmPct) > 0) {
        Exit = _EXIT_STACK_ALARM;
      }
    }
    CLI_LogStreamPoll(pLog, stderr);
    if ((Opt.NumCycles && NumPrinted >= Opt.NumCycles) || IsOver) {
      break;
    }
    if (!IsReplay && (int32_t)(OS_GetTickMs() - LastCycleMs) >= Opt.TimeoutMs) {
      fprintf(stderr, "karvelview-cli: no cycle committed for %d ms\n", Opt.TimeoutMs);
      Exit = _EXIT_TIMEOUT;
    } else {
      OS_Sleep(_LOOP_PAUSE_MS);
    }
  }
  CLI_MetricsStop();
  PROT_Exit();
  LINK_RemoveCommitObserver(_OnCommit);
  LINK_RemoveStateObserver(_OnLinkState);
#if KARVEL_HAVE_RECORDING
  REC_Stop();
#endif
  return Exit;
}

#if KARVEL_HAVE_RECORDING
static int _StartRecording(const CLI_OPTIONS& Opt) {
  const char* sError = Opt.sRecordPath ? REC_Start(Opt.sRecordPath) : nullptr;
  if (sError) {
    fprintf(stderr, "karvelview-cli: --record: %s\n", sError);
    return -1;
  }
  return 0;
}

// The recording's line settings; the recording paces the cycles, so the update delay is 0.
static int _SetUpReplay(const CLI_OPTIONS& Opt) {
  if (!Opt.sReplayPath) {
    return 0;
  }
  SIO_REPLAY_INFO Info;
  const char* sError = SIO_ReplayReadInfo(Opt.sReplayPath, &Info);
  char acPath[SIO_PATH_SIZE];
  if (!sError && snprintf(acPath, sizeof(acPath), "%s%s", SIO_REPLAY_SCHEME, Opt.sReplayPath) >=
                     (int)sizeof(acPath)) {
    sError = "the path is too long";
  }
  if (sError) {
    fprintf(stderr, "karvelview-cli: --replay: %s\n", sError);
    return -1;
  }
  SIO_ReplayRegister();
  SIO_SetPortPath(1, acPath);
  SIO_SetConfig(1, Info.Baudrate);
  SETTINGS_SetUpdateDelayMs(0);
  PROT_SetReplyTimeout(Info.ReplyTimeoutMs);
  SIO_ReplaySetSpeed(Opt.ReplaySpeed);
  SIO_ReplaySetStepping(Opt.IsStepping);
  return 0;
}

static bool _IsReplayOver(void) {
  return SIO_ReplayIsOver();
}

// Each line on standard input lets one cycle run; at its end the rest runs on.
static void _ReadSteps(void) {
  struct pollfd Poll = {STDIN_FILENO, POLLIN, 0};
  char ac[256];
  while (poll(&Poll, 1, 0) > 0) {
    ssize_t n = read(STDIN_FILENO, ac, sizeof(ac));
    if (n <= 0) {
      SIO_ReplaySetStepping(0);
      return;
    }
    for (ssize_t i = 0; i < n; i++) {
      if (ac[i] == '\n') {
        SIO_ReplayStep();
      }
    }
  }
}
#else
static int _SetUpReplay(const CLI_OPTIONS& Opt) {
  if (Opt.sReplayPath) {
    fputs("karvelview-cli: --replay: this build has no SQLite, so it cannot replay\n", stderr);
    return -1;
  }
  return 0;
}

static void _ReadSteps(void) {}

static bool _IsReplayOver(void) {
  return false;
}

static int _StartRecording(const CLI_OPTIONS& Opt) {
  if (Opt.sRecordPath) {
    fputs("karvelview-cli: --record: this build has no SQLite, so it cannot record\n", stderr);
    return -1;
  }
  return 0;
}
#endif

static void _CountLogLine(const char* sLine, size_t Len) {
  CLI_CountLogLine(&_ErrorCounts, sLine, Len);
}

static std::vector<CLI_BOARD_METRICS> _GatherMetrics(void) {
  std::vector<CLI_BOARD_METRICS> aBoard(1);
  // One viewer a board: its --board name, else its profile names the board.
  aBoard[0].Board = _sBoardName[0] ? _sBoardName : SETTINGS_GetProfile();
  CLI_GatherLocalMetrics(&aBoard[0], _ErrorCounts);
  return aBoard;
}

static void _OnSignal(int) {
  _StopRequested = 1;
}

static void _ShowSystemError(const char* sSystemText) {
  fprintf(stderr, "karvelview-cli: Error: %s\n", sSystemText);
}

static void _OnCommit(void) {
  std::unique_lock<std::mutex> Guard(_QueueMutex);
  _Queue.emplace_back();
  _Queue.back().IsCycle = true;
  _Queue.back().Link = LINK_GetState();
  {
    TASK_READ_LOCK Lock;
    _Queue.back().Snap = Lock.Snapshot();
  }
  while (_Queue.size() >= _QUEUE_SIZE && !PROT_IsStopRequested()) {
    _QueueRoom.wait_for(Guard, std::chrono::milliseconds(_ROOM_WAIT_MS));
  }
}

static void _OnLinkState(LINK_STATE State) {
  std::lock_guard<std::mutex> Guard(_QueueMutex);
  _Queue.emplace_back();
  _Queue.back().IsCycle = false;
  _Queue.back().Link = State;
}

static bool _PopEvent(EVENT* pEvent) {
  std::lock_guard<std::mutex> Guard(_QueueMutex);
  if (_Queue.empty()) {
    return false;
  }
  *pEvent = _Queue.front();
  _Queue.pop_front();
  _QueueRoom.notify_one();
  return true;
}

// Every change of the link's state goes to standard error, and with --json also to the
// output as an object of its own: {"link": "no-reply"}.
static void _ReportLink(const CLI_OPTIONS& Opt, LINK_STATE State) {
  fprintf(stderr, "karvelview-cli: link: %s\n", LINK_GetStateName(State));
  if (Opt.Format == CLI_FORMAT_JSON) {
    std::string Text = _WithBoardName(Opt, CLI_FormatJsonLink(LINK_GetStateName(State)));
    fwrite(Text.data(), 1, Text.size(), stdout);
    fflush(stdout);
  }
}

static void _Print(const CLI_OPTIONS& Opt, const EVENT& Cycle, bool IsTerminal) {
  const TARGET_SNAPSHOT& Snap = Cycle.Snap;
  std::string Text;
  switch (Opt.Format) {
  case CLI_FORMAT_JSON:
    Text = CLI_FormatJson(Snap, LINK_GetStateName(Cycle.Link));
    break;
  case CLI_FORMAT_CSV:
    Text = CLI_FormatCsv(Snap);
    break;
  default:
    Text = CLI_FormatTable(Snap, IsTerminal);
    break;
  }
  Text = _WithBoardName(Opt, Text);
  fwrite(Text.data(), 1, Text.size(), stdout);
  fflush(stdout);
}

static int _ListPorts(void) {
  static SIO_PORT_INFO _aPort[SIO_MAX_LISTED_PORTS];
  int n = SIO_ListPorts(_aPort, SIO_MAX_LISTED_PORTS);
  for (int i = 0; i < n; i++) {
    char acText[SIO_PORT_TEXT_SIZE];
    SIO_DescribePort(&_aPort[i], acText, sizeof(acText));
    printf("%s\t%s\n", _aPort[i].acPath, acText);
  }
  if (n == 0) {
    fputs("karvelview-cli: no serial device found\n", stderr);
  }
  return _EXIT_OK;
}

static std::string _WithBoardName(const CLI_OPTIONS& Opt, const std::string& Text) {
  return _sBoardName[0] ? CLI_AddBoardName(Opt.Format, _sBoardName, Text) : Text;
}
