// karvelview-cli: the viewer's link without a window. It polls the board like KarvelView
// does and prints every committed cycle; the log goes to standard error.
#include "CLI_LogStream.h"
#include "CLI_Options.h"
#include "CLI_Output.h"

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

static volatile sig_atomic_t _StopRequested;

// Committed cycles not printed yet. Both threads take them: the main thread on every
// look, the protocol thread after every packet it evaluated. The protocol thread cannot
// commit a second cycle before it has returned from the packet that committed the first,
// so no cycle is missed, however short the cycles are. When the reader of the output falls
// behind, the protocol thread waits for room after a commit, where no request is
// outstanding: the cycles slow down to the reader's pace instead of piling up.
static std::mutex _QueueMutex;
static std::condition_variable _QueueRoom;
static std::deque<TARGET_SNAPSHOT> _Queue;
static uint32_t _LastQueued;

static void _OnSignal(int);
static void _ShowSystemError(const char* sSystemText);
static int _EvaRxAndTakeCycle(int NumBytes);
static void _TakeCycle(void);
static bool _PopCycle(TARGET_SNAPSHOT* pSnap);
static void _Print(const CLI_OPTIONS& Opt, const TARGET_SNAPSHOT& Snap, bool IsTerminal);
static int _Run(const CLI_OPTIONS& Opt, CLI_LOG_STREAM* pLog);

int main(int argc, char** argv) {
  CLI_OPTIONS Opt;
  char acError[CLI_ERROR_SIZE];
  int r = CLI_ParseOptions(argc, argv, &Opt, acError, sizeof(acError));
  if (r == CLI_OPTIONS_HELP) {
    fputs(CLI_acUsage, stdout);
    return _EXIT_OK;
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
  // No SETTINGS_Load: the options are the whole configuration, and nothing is saved.
  SIO_SetConfig(Opt.PortSelection, Opt.Baudrate);
  SETTINGS_SetUpdateDelayMs(Opt.DelayMs);
  SIO_SetShowErrorFunc(_ShowSystemError);
  LOG_Init();
  CLI_LOG_STREAM Log;
  int Exit = _Run(Opt, &Log);
  CLI_LogStreamPoll(&Log, stderr);
  return Exit;
}

// The protocol thread opens the ports; without one there is nothing to wait for.
static int _Run(const CLI_OPTIONS& Opt, CLI_LOG_STREAM* pLog) {
  PROT_SetEvaRx(_EvaRxAndTakeCycle);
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
  bool IsTerminal = isatty(STDOUT_FILENO);
  if (Opt.Format == CLI_FORMAT_CSV) {
    fputs(CLI_FormatCsvHeader().c_str(), stdout);
    fflush(stdout);
  }
  int Exit = _EXIT_OK;
  long NumPrinted = 0;
  uint32_t LastCycleMs = OS_GetTickMs();
  while (!_StopRequested && Exit == _EXIT_OK) {
    _TakeCycle();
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
  PROT_Exit();
  return Exit;
}

static void _OnSignal(int) {
  _StopRequested = 1;
}

static void _ShowSystemError(const char* sSystemText) {
  fprintf(stderr, "karvelview-cli: Error: %s\n", sSystemText);
}

static int _EvaRxAndTakeCycle(int NumBytes) {
  int r = EvaRx(NumBytes);
  _TakeCycle();
  std::unique_lock<std::mutex> Guard(_QueueMutex);
  while (_Queue.size() >= _QUEUE_SIZE && !PROT_IsStopRequested()) {
    _QueueRoom.wait_for(Guard, std::chrono::milliseconds(_ROOM_WAIT_MS));
  }
  return r;
}

static void _TakeCycle(void) {
  std::lock_guard<std::mutex> Guard(_QueueMutex);
  TASK_READ_LOCK Lock;
  const TARGET_SNAPSHOT& Snap = Lock.Snapshot();
  if (Snap.NumCycles != _LastQueued) {
    _LastQueued = Snap.NumCycles;
    _Queue.push_back(Snap);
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

static void _Print(const CLI_OPTIONS& Opt, const TARGET_SNAPSHOT& Snap, bool IsTerminal) {
  std::string Text;
  switch (Opt.Format) {
  case CLI_FORMAT_JSON:
    Text = CLI_FormatJson(Snap);
    break;
  case CLI_FORMAT_CSV:
    Text = CLI_FormatCsv(Snap);
    break;
  default:
    Text = CLI_FormatTable(Snap, IsTerminal);
    break;
  }
  fwrite(Text.data(), 1, Text.size(), stdout);
  fflush(stdout);
}
