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
#include "SETTINGS.h"
#include "SIO.h"
#include "TASK.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <mutex>
#include <unistd.h>

#define _LOOP_PAUSE_MS 5
#define _QUEUE_SIZE 64   // cycles waiting to be printed
#define _ROOM_WAIT_MS 20 // a stop request is noticed within this

enum {
  _EXIT_OK = 0,
  _EXIT_ERROR = 1, // bad options, or no protocol thread
  _EXIT_NO_PORT = 2,
  _EXIT_TIMEOUT = 3,
};
static_assert((int)_EXIT_NO_PORT == CLI_EXIT_NO_PORT && (int)_EXIT_TIMEOUT == CLI_EXIT_TIMEOUT,
              "the exit statuses the fleet reads");

static volatile sig_atomic_t _StopRequested;

// Committed cycles not printed yet. The protocol thread queues each one when it is told of
// the commit, so no cycle is missed, however short the cycles are. When the reader of the
// output falls behind, the protocol thread waits for room there, where no request is
// outstanding: the cycles slow down to the reader's pace instead of piling up.
static std::mutex _QueueMutex;
static std::condition_variable _QueueRoom;
static std::deque<TARGET_SNAPSHOT> _Queue;

static CLI_ERROR_COUNTS _ErrorCounts;
static const char* _sBoardName = ""; // of --board: on every record

static void _OnSignal(int);
static void _CountLogLine(const char* sLine, size_t Len);
static std::vector<CLI_BOARD_METRICS> _GatherMetrics(void);
static void _ShowSystemError(const char* sSystemText);
static void _OnCommit(void);
static bool _PopCycle(TARGET_SNAPSHOT* pSnap);
static void _ReportLink(const CLI_OPTIONS& Opt, LINK_STATE* pLast);
static void _Print(const CLI_OPTIONS& Opt, const TARGET_SNAPSHOT& Snap, bool IsTerminal);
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
  LINK_AddCommitObserver(_OnCommit);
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
  LINK_STATE LastLink = LINK_NUM_STATES;
  while (!_StopRequested && Exit == _EXIT_OK) {
    _ReportLink(Opt, &LastLink);
    TARGET_SNAPSHOT Snap;
    while (!(Opt.NumCycles && NumPrinted >= Opt.NumCycles) && _PopCycle(&Snap)) {
      _Print(Opt, Snap, IsTerminal);
      NumPrinted++;
      LastCycleMs = OS_GetTickMs();
    }
    CLI_LogStreamPoll(pLog, stderr);
    if (Opt.NumCycles && NumPrinted >= Opt.NumCycles) {
      break;
    }
    if ((int32_t)(OS_GetTickMs() - LastCycleMs) >= Opt.TimeoutMs) {
      fprintf(stderr, "karvelview-cli: no cycle committed for %d ms\n", Opt.TimeoutMs);
      Exit = _EXIT_TIMEOUT;
    } else {
      OS_Sleep(_LOOP_PAUSE_MS);
    }
  }
  CLI_MetricsStop();
  PROT_Exit();
  LINK_RemoveCommitObserver(_OnCommit);
  return Exit;
}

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
  {
    TASK_READ_LOCK Lock;
    _Queue.push_back(Lock.Snapshot());
  }
  while (_Queue.size() >= _QUEUE_SIZE && !PROT_IsStopRequested()) {
    _QueueRoom.wait_for(Guard, std::chrono::milliseconds(_ROOM_WAIT_MS));
  }
}

static bool _PopCycle(TARGET_SNAPSHOT* pSnap) {
  std::lock_guard<std::mutex> Guard(_QueueMutex);
  if (_Queue.empty()) {
    return false;
  }
  *pSnap = _Queue.front();
  _Queue.pop_front();
  _QueueRoom.notify_one();
  return true;
}

// Every change of the link's state goes to standard error, and with --json also to the
// output as an object of its own: {"link": "no-reply"}.
static void _ReportLink(const CLI_OPTIONS& Opt, LINK_STATE* pLast) {
  LINK_STATE State = LINK_GetState();
  if (State == *pLast) {
    return;
  }
  *pLast = State;
  fprintf(stderr, "karvelview-cli: link: %s\n", LINK_GetStateName(State));
  if (Opt.Format == CLI_FORMAT_JSON) {
    std::string Text = _WithBoardName(Opt, CLI_FormatJsonLink(LINK_GetStateName(State)));
    fwrite(Text.data(), 1, Text.size(), stdout);
    fflush(stdout);
  }
}

static void _Print(const CLI_OPTIONS& Opt, const TARGET_SNAPSHOT& Snap, bool IsTerminal) {
  std::string Text;
  switch (Opt.Format) {
  case CLI_FORMAT_JSON:
    Text = CLI_FormatJson(Snap, LINK_GetStateName(LINK_GetState()));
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
