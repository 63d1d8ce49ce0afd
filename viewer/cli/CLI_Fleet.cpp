/*
 * Starts one child process per board and merges their output in a single poll loop. _ReadStream
 * cuts the bytes of each pipe into lines, _OnLine sorts them into log lines, cycles and link
 * states, and _OnCycle updates the board's metrics and prints the cycle. When both pipes of a
 * child are at their end, _OnEnd collects its exit status. The metrics server calls _GatherMetrics
 * from its own threads, so the loop changes the metrics under _Mutex once the server runs.
 */
#include "CLI_Fleet.h"

#include "CLI_Boards.h"
#include "CLI_MetricsServer.h"
#include "CLI_Output.h"
#include "OS.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

#define _POLL_MS 100
#define _READ_SIZE 4096
#define _MS_PER_SECOND 1000.0
#define _EXIT_ERROR 1

// A child and what it showed so far. The metrics server's threads read Metrics and
// aCycleMs under _Mutex; everything else belongs to the loop of CLI_RunFleet.
struct _BOARD {
  std::string Name;
  pid_t Pid = -1;
  int aFd[2] = {-1, -1}; // its standard output and error
  std::string aBuf[2];   // the part of a line read so far
  int Exit = 0;
  CLI_BOARD_METRICS Metrics{};
  std::deque<uint32_t> aCycleMs; // arrivals of the last cycles, for their pace
};

static std::mutex _Mutex;
static std::vector<_BOARD> _aBoard;

static int _Spawn(const CLI_OPTIONS& Opt, _BOARD* pBoard, const std::string& Port);
static void _OnLine(const CLI_OPTIONS& Opt, _BOARD* pBoard, int Stream, const std::string& Line);
static void _OnCycle(const CLI_OPTIONS& Opt, _BOARD* pBoard, const TARGET_SNAPSHOT& Snap);
static bool _ReadStream(const CLI_OPTIONS& Opt, _BOARD* pBoard, int Stream);
static void _OnEnd(_BOARD* pBoard);
static std::vector<CLI_BOARD_METRICS> _GatherMetrics(void);

int CLI_RunFleet(const CLI_OPTIONS& Opt, volatile sig_atomic_t* pStopRequested) {
  // The table gets its full size before the metrics server starts and is not resized afterwards,
  // so the server's threads and the _BOARD pointers of the loop stay valid.
  _aBoard.assign(Opt.aBoard.size(), _BOARD{});
  for (size_t b = 0; b < Opt.aBoard.size(); b++) {
    _aBoard[b].Name = Opt.aBoard[b].first;
    _aBoard[b].Metrics.Board = Opt.aBoard[b].first;
    _aBoard[b].Metrics.Link = LINK_WAITING;
    // Stays at -1 until the board's first cycle; _GatherMetrics replaces it only when there is an
    // arrival to count from.
    _aBoard[b].Metrics.SecondsSinceCycle = -1;
  }
  int Exit = CLI_StartMetricsOption(Opt, _GatherMetrics) == 0 ? 0 : _EXIT_ERROR;
  // The first failure ends the starting. The loop below then stops the children that already run
  // and reads them to their end; with none running it leaves at once.
  for (size_t b = 0; b < _aBoard.size() && Exit == 0; b++) {
    Exit = _Spawn(Opt, &_aBoard[b], Opt.aBoard[b].second);
  }
  if (Exit == 0 && Opt.Format == CLI_FORMAT_CSV) {
    fputs(CLI_FormatBoardCsvHeader().c_str(), stdout);
    fflush(stdout);
  }
  bool IsStopSent = false;
  for (;;) {
    if ((*pStopRequested || Exit) && !IsStopSent) {
      for (_BOARD& Board : _aBoard) {
        // A child that has ended has Pid -1. One that has not been waited for keeps its process
        // ID, so the signal cannot reach a stranger that got the same number.
        if (Board.Pid > 0) {
          kill(Board.Pid, SIGTERM);
        }
      }
      IsStopSent = true;
    }
    std::vector<pollfd> aPoll;
    std::vector<std::pair<size_t, int>> aWho;
    for (size_t b = 0; b < _aBoard.size(); b++) {
      for (int s = 0; s < 2; s++) {
        if (_aBoard[b].aFd[s] >= 0) {
          aPoll.push_back({_aBoard[b].aFd[s], POLLIN, 0});
          aWho.push_back({b, s});
        }
      }
    }
    if (aPoll.empty()) {
      break; // every child has closed its output: it has ended
    }
    // The timeout bounds how long a stop request waits to be noticed. A poll cut short by a signal
    // also comes back here, and the list is built anew.
    if (poll(aPoll.data(), aPoll.size(), _POLL_MS) <= 0) {
      continue;
    }
    for (size_t i = 0; i < aPoll.size(); i++) {
      _BOARD* pBoard = &_aBoard[aWho[i].first];
      // A hang-up is reported even though only POLLIN was asked for; the read then returns what is
      // left in the pipe, and at last 0.
      if (aPoll[i].revents && !_ReadStream(Opt, pBoard, aWho[i].second)) {
        close(aPoll[i].fd);
        pBoard->aFd[aWho[i].second] = -1;
        if (pBoard->aFd[0] < 0 && pBoard->aFd[1] < 0) {
          _OnEnd(pBoard);
        }
      }
    }
  }
  CLI_MetricsStop();
  for (_BOARD& Board : _aBoard) {
    // An error of this process goes first, then the order of the --board options: children ending
    // with 0, 3 and 2 give 3.
    if (Exit == 0 && Board.Exit != 0) {
      Exit = Board.Exit;
    }
  }
  return Exit;
}

// The child is this program with one board; it prints JSON whatever this one prints, as
// that record holds all the metrics need.
static int _Spawn(const CLI_OPTIONS& Opt, _BOARD* pBoard, const std::string& Port) {
  char acSelf[PATH_MAX];
  // Finds the running program whatever argv[0] or PATH say. readlink writes no ending zero, so one
  // byte is kept free for it.
  ssize_t Len = readlink("/proc/self/exe", acSelf, sizeof(acSelf) - 1);
  int aOut[2], aErr[2];
  // O_CLOEXEC keeps the read ends out of the children. A child holding one would keep the pipe
  // whole after this process died, and the writer would never meet a broken pipe.
  if (Len <= 0 || pipe2(aOut, O_CLOEXEC) != 0) {
    fprintf(stderr, "karvelview-cli: cannot start the child of %s\n", pBoard->Name.c_str());
    return _EXIT_ERROR;
  }
  if (pipe2(aErr, O_CLOEXEC) != 0) {
    close(aOut[0]);
    close(aOut[1]);
    fprintf(stderr, "karvelview-cli: cannot start the child of %s\n", pBoard->Name.c_str());
    return _EXIT_ERROR;
  }
  acSelf[Len] = 0;
  std::vector<std::string> Args = {acSelf,
                                   "--board",
                                   pBoard->Name + "=" + Port,
                                   "--json",
                                   "--baud",
                                   std::to_string(Opt.Baudrate),
                                   "--delay",
                                   std::to_string(Opt.DelayMs),
                                   "--timeout",
                                   std::to_string(Opt.TimeoutMs),
                                   "--reply-timeout",
                                   std::to_string(Opt.ReplyTimeoutMs)};
  // 0 means no limit, so the option is left out.
  if (Opt.NumCycles) {
    Args.insert(Args.end(), {"--cycles", std::to_string(Opt.NumCycles)});
  }
  std::vector<char*> apArg;
  for (std::string& s : Args) {
    // These pointers lead into the strings of Args, which must not change until posix_spawn has
    // returned.
    apArg.push_back(&s[0]);
  }
  apArg.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  // The copies at 1 and 2 do not inherit O_CLOEXEC, so they stay open in the child's program.
  posix_spawn_file_actions_adddup2(&Actions, aOut[1], 1);
  posix_spawn_file_actions_adddup2(&Actions, aErr[1], 2);
  int r = posix_spawn(&pBoard->Pid, acSelf, &Actions, nullptr, apArg.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  // With a write end still open here, read would never report the end of the stream and the loop
  // would not finish.
  close(aOut[1]);
  close(aErr[1]);
  if (r != 0) {
    close(aOut[0]);
    close(aErr[0]);
    // posix_spawn leaves the ID undefined when it fails; -1 keeps the stop request from signalling
    // it.
    pBoard->Pid = -1;
    fprintf(stderr, "karvelview-cli: cannot start the child of %s: %s\n", pBoard->Name.c_str(),
            strerror(r));
    return _EXIT_ERROR;
  }
  pBoard->aFd[0] = aOut[0];
  pBoard->aFd[1] = aErr[0];
  return 0;
}

// Reads what is there; false at the end of the stream.
static bool _ReadStream(const CLI_OPTIONS& Opt, _BOARD* pBoard, int Stream) {
  char acBuf[_READ_SIZE];
  ssize_t n = read(pBoard->aFd[Stream], acBuf, sizeof(acBuf));
  if (n < 0 && errno == EINTR) {
    return true;
  }
  if (n <= 0) {
    // A last line without a line feed is still handed on before the stream is closed.
    if (!pBoard->aBuf[Stream].empty()) {
      _OnLine(Opt, pBoard, Stream, pBoard->aBuf[Stream]);
      pBoard->aBuf[Stream].clear();
    }
    return false;
  }
  std::string& Buf = pBoard->aBuf[Stream];
  Buf.append(acBuf, (size_t)n);
  size_t Pos = 0;
  for (size_t End; (End = Buf.find('\n', Pos)) != std::string::npos; Pos = End + 1) {
    _OnLine(Opt, pBoard, Stream, Buf.substr(Pos, End - Pos));
  }
  // Keeps the unfinished line for the next read: "ab\ncd" hands on "ab" and leaves "cd".
  Buf.erase(0, Pos);
  return true;
}

// The child closed its output: it has ended, and nothing follows its board any more. The
// metrics keep showing the board, with the link's state its exit status tells.
static void _OnEnd(_BOARD* pBoard) {
  int Status = 0;
  // Waits without _Mutex, so that the metrics server is not held up by a child still ending. A
  // child ended by a signal has no exit status and counts as an error.
  if (pBoard->Pid > 0 && waitpid(pBoard->Pid, &Status, 0) == pBoard->Pid) {
    pBoard->Exit = WIFEXITED(Status) ? WEXITSTATUS(Status) : _EXIT_ERROR;
  }
  pBoard->Pid = -1;
  std::lock_guard<std::mutex> Guard(_Mutex);
  // Other exit statuses leave the link state as the child last reported it.
  if (pBoard->Exit == CLI_EXIT_NO_PORT) {
    pBoard->Metrics.Link = LINK_NO_PORT;
  } else if (pBoard->Exit == CLI_EXIT_TIMEOUT) {
    pBoard->Metrics.Link = LINK_NO_REPLY;
  }
}

static void _OnLine(const CLI_OPTIONS& Opt, _BOARD* pBoard, int Stream, const std::string& Line) {
  if (Stream == 1) {
    fprintf(stderr, "[%s] %s\n", pBoard->Name.c_str(), Line.c_str());
    std::lock_guard<std::mutex> Guard(_Mutex);
    int Kind = CLI_ClassifyLogLine(Line.data(), Line.size());
    // A negative kind is a line that counts as no error.
    if (Kind >= 0) {
      pBoard->Metrics.aNumErrors[Kind]++;
    }
    return;
  }
  TARGET_SNAPSHOT Snap;
  if (CLI_ParseJsonCycle(Line, &Snap) == 0) {
    _OnCycle(Opt, pBoard, Snap);
  }
  // Asked of cycle records too, as any line may name the link's state.
  LINK_STATE Link = CLI_ParseJsonLink(Line);
  if (Link != LINK_NUM_STATES) {
    std::lock_guard<std::mutex> Guard(_Mutex);
    pBoard->Metrics.Link = Link;
  }
  if (Opt.Format == CLI_FORMAT_JSON) {
    fprintf(stdout, "%s\n", Line.c_str()); // the child named its board already
    fflush(stdout);
  }
}

static void _OnCycle(const CLI_OPTIONS& Opt, _BOARD* pBoard, const TARGET_SNAPSHOT& Snap) {
  {
    std::lock_guard<std::mutex> Guard(_Mutex);
    CLI_BOARD_METRICS& Metrics = pBoard->Metrics;
    Metrics.Snap = Snap;
    Metrics.NumCycles++;
    pBoard->aCycleMs.push_back(OS_GetTickMs());
    if (pBoard->aCycleMs.size() > LINK_PACE_WINDOW) {
      pBoard->aCycleMs.pop_front();
    }
    // Unsigned subtraction stays right when the tick counter wraps. The count less one is the
    // number of intervals: 5 arrivals over 2000 ms give 4 * 1000 / 2000 = 2 cycles per second. A
    // single arrival has no span and gives 0.
    uint32_t SpanMs = pBoard->aCycleMs.back() - pBoard->aCycleMs.front();
    Metrics.CyclesPerSecond =
        SpanMs ? (double)(pBoard->aCycleMs.size() - 1) * _MS_PER_SECOND / SpanMs : 0;
  }
  // Printing happens after the lock is released, so a slow reader of the output does not hold up
  // the metrics. For JSON the text stays empty, as _OnLine passes the child's line on itself.
  std::string Text;
  if (Opt.Format == CLI_FORMAT_CSV) {
    Text = CLI_AddBoardName(CLI_FORMAT_CSV, pBoard->Name, CLI_FormatCsv(Snap));
  } else if (Opt.Format == CLI_FORMAT_TABLE) {
    Text = CLI_AddBoardName(CLI_FORMAT_TABLE, pBoard->Name, CLI_FormatTable(Snap, false));
  }
  fwrite(Text.data(), 1, Text.size(), stdout);
  fflush(stdout);
}

static std::vector<CLI_BOARD_METRICS> _GatherMetrics(void) {
  std::lock_guard<std::mutex> Guard(_Mutex);
  std::vector<CLI_BOARD_METRICS> aMetrics;
  // Read under the lock, as the arrivals are: a time taken before it could be older than the
  // newest arrival, and the unsigned difference would wrap to millions of seconds.
  uint32_t Now = OS_GetTickMs();
  for (const _BOARD& Board : _aBoard) {
    aMetrics.push_back(Board.Metrics);
    if (!Board.aCycleMs.empty()) {
      aMetrics.back().SecondsSinceCycle = (uint32_t)(Now - Board.aCycleMs.back()) / _MS_PER_SECOND;
    }
  }
  return aMetrics;
}
