// The CPU load diagram with a full table: 100 tasks of 2000 samples each and the total
// curve, 30 s of cycles of 250 ms shown, for a client area of a typical window size. The copy of
// the visible samples is what the window does under the task lock; the paint works on that copy
// without it.
//
// BM_WindowCommit measures the window itself, offscreen, through the commits of a board of 100
// tasks. With --commits=N it runs exactly N of them, for an instruction count per commit under
// callgrind: the difference of two runs with different N leaves out the start.
#include "BoardPty.h"
#include "OS.h"
#include "PROT.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "ViewTaskLoad.h"
#include "ViewWindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unistd.h>
#include <vector>

static TARGET_SNAPSHOT _Snapshot;
static TASK_LOAD_HISTORY _aHistory[TASK_MAX_TASKS];
static TASK_CYCLE_TIMES _CycleTimes;
static const TASKLOAD_SPAN _Span = {TASKLOAD_DEFAULT_SPAN_MS * 10, TASKLOAD_DEFAULT_SPAN_MS};
#define _CYCLE_MS 250 // a cycle of 100 tasks at 115200 baud, roughly

static void _FillTable() {
  uint32_t x = 0x12345678;
  _Snapshot.NumTasks = TASK_MAX_TASKS;
  for (int Slot = 0; Slot < TASK_MAX_TASKS; Slot++) {
    _Snapshot.Tasks[Slot].Id = 0x1000 + uint32_t(Slot);
    _Snapshot.Tasks[Slot].Prio = Slot;
    snprintf(_Snapshot.Tasks[Slot].Name, TASK_NAME_SIZE, "Task%d", Slot);
    for (int i = 0; i < TASK_NUM_SAMPLES; i++) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      _aHistory[Slot].Samples[i] = int32_t(x % 200);
    }
    _aHistory[Slot].NumSamples = TASK_NUM_SAMPLES;
  }
  for (int i = 0; i < TASK_NUM_SAMPLES; i++) {
    _CycleTimes.aTimeMs[i] = uint32_t(_Span.RightMs - _CYCLE_MS * i);
  }
  _CycleTimes.NumTimes = TASK_NUM_SAMPLES;
}

static void _SetUp() {
  SETTINGS_InitDefaults(&Settings);
  Settings.cpuShowTotal = 1;
  Settings.cpuIgnoreLowestPrio = 1;
}

static void BM_CollectFullTable(benchmark::State& State) {
  _SetUp();
  for (auto _ : State) {
    TASKLOAD_DATA Data = ViewTaskLoad_Collect(_Snapshot, _aHistory, _CycleTimes, _Span.SpanMs);
    benchmark::DoNotOptimize(Data.aCurve.constData());
  }
}

static void BM_PaintFullTable(benchmark::State& State) {
  _SetUp();
  QImage Image(int(State.range(0)), int(State.range(1)), QImage::Format_RGB32);
  TASKLOAD_DATA Data = ViewTaskLoad_Collect(_Snapshot, _aHistory, _CycleTimes, _Span.SpanMs);
  for (auto _ : State) {
    ViewTaskLoad_Paint(&Image, Data, _Span);
    benchmark::DoNotOptimize(Image.constBits());
  }
}

#define _WINDOW_SIZES(b)                                                                           \
  b->Args({410, 200})                                                                              \
      ->Args({1200, 600})                                                                          \
      ->Unit(benchmark::kMicrosecond)                                                              \
      ->Repetitions(15)                                                                            \
      ->ReportAggregatesOnly(true)
_WINDOW_SIZES(BENCHMARK(BM_CollectFullTable));
_WINDOW_SIZES(BENCHMARK(BM_PaintFullTable));

namespace {

#define _SIM_TASKS 100
#define _SIM_CYCLE_MS 625     // 1.6 cycles a second: 100 tasks at 115200 baud
#define _SIM_WINDOW_WIDTH 880 // the CPU load window of scripts/bench-viewer
#define _SIM_WINDOW_HEIGHT 200
#define _SIM_AREA_WIDTH 1200
#define _SIM_AREA_HEIGHT 800
#define _SIM_BOARD_TICKS_PER_MS 1
#define _SIM_MAX_LOAD_PERMILLE 20 // of a cycle, a task's share at most: 2 %

uint32_t _NowMs = 1;
uint32_t _GetNowMs(void) {
  return _NowMs;
}

void _Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int Shift = 24; Shift >= 0; Shift -= 8) {
    b.push_back(uint8_t(v >> Shift));
  }
}

// A board of 100 tasks as karvel-sim shows them: each task list names the next 63 in turn,
// so that 37 tasks miss every cycle; every reported task's load changes from cycle to cycle.
class SimBoard {
public:
  SimBoard() {
    OS_SetTickSource(_GetNowMs);
    _Master = BOARD_OpenInTempHome(_acDir);
    TASK_Init();
  }
  ~SimBoard() {
    SIO_Exit();
    close(_Master);
    OS_SetTickSource(nullptr);
    rmdir(_acDir);
  }
  SimBoard(const SimBoard&) = delete;
  SimBoard& operator=(const SimBoard&) = delete;

  // One whole cycle through the packet layer, committed at the clock's next cycle.
  void RunCycle() {
    _TimeTicks += _SIM_CYCLE_MS * _SIM_BOARD_TICKS_PER_MS;
    std::vector<uint8_t> Out;
    std::vector<uint8_t> SysInfo{TASK_TYPE_SYSINFO};
    _Put32(SysInfo, _TimeTicks);
    _Put32(SysInfo, 1);
    SysInfo.insert(SysInfo.end(), {0x03, 0x12, 0x01, 0x00});
    BOARD_AppendFrame(&Out, SysInfo);
    std::vector<uint8_t> List{TASK_TYPE_TASKLIST, TASK_TYPE_TASKSTATUS};
    for (int i = 0; i < TASK_MAX_LIST_IDS; i++) {
      _Put32(List, uint32_t(1 + (_First + i) % _SIM_TASKS));
    }
    BOARD_AppendFrame(&Out, List);
    for (int i = 0; i < TASK_MAX_LIST_IDS; i++) {
      int Task = (_First + i) % _SIM_TASKS;
      _aExec[Task] += _NextRandom() % (_SIM_CYCLE_MS * _SIM_MAX_LOAD_PERMILLE / 1000);
      char acName[16];
      int Len = snprintf(acName, sizeof(acName), "Task %02d", Task);
      std::vector<uint8_t> Status{TASK_TYPE_TASKSTATUS};
      _Put32(Status, _TimeTicks);
      Status.push_back(uint8_t(Len));
      Status.insert(Status.end(), acName, acName + Len);
      Status.insert(Status.end(), {uint8_t(Task + 1), 0});
      Status.insert(Status.end(), 8, 0);
      _Put32(Status, _aExec[Task]);
      Status.insert(Status.end(), 22, 0);
      BOARD_AppendFrame(&Out, Status);
    }
    _First = (_First + TASK_MAX_LIST_IDS) % _SIM_TASKS;
    if (write(_Master, Out.data(), Out.size()) != ssize_t(Out.size())) {
      abort();
    }
    for (int r = RX_WAIT; r != RX_CYCLE_DONE;) {
      r = PROT_Receive();
      if (r == RX_WAIT) {
        SIO_Wait(10);
      } else if (r != RX_REPLY_DONE && r != RX_CYCLE_DONE) {
        abort();
      }
    }
    _NowMs += _SIM_CYCLE_MS;
    TASK_Commit();
  }

private:
  uint32_t _NextRandom() {
    _Random ^= _Random << 13;
    _Random ^= _Random >> 17;
    _Random ^= _Random << 5;
    return _Random;
  }
  char _acDir[32] = "/tmp/karvel-bench-XXXXXX";
  int _Master = -1;
  uint32_t _TimeTicks = 0;
  uint32_t _Random = 0x2468ace1;
  uint32_t _aExec[_SIM_TASKS] = {};
  int _First = 0;
};

// Counts the paint events of a widget, to show which parts of the window a commit repaints.
class PaintCounter : public QObject {
public:
  explicit PaintCounter(QWidget* pWidget) : QObject(pWidget) { pWidget->installEventFilter(this); }
  int NumPaints = 0;

protected:
  bool eventFilter(QObject*, QEvent* pEvent) override {
    NumPaints += pEvent->type() == QEvent::Paint;
    return false;
  }
};

int _NumCommits = 0; // --commits=N: exactly N iterations

// A commit is made outside the timed part; then the refresh beat that sees it, and the
// repaint it asks for, as the event loop runs them. The argument is the number of cycles
// before: fewer than the span shows (the first half minute of a session) or the whole
// history (a session of more than 20 minutes).
void BM_WindowCommit(benchmark::State& State) {
  SETTINGS_InitDefaults(&Settings);
  Settings.cpuShowTotal = 1;
  SimBoard Board;
  for (int64_t i = 0; i < State.range(0); i++) {
    Board.RunCycle();
  }
  QMdiArea Area;
  Area.resize(_SIM_AREA_WIDTH, _SIM_AREA_HEIGHT);
  Area.show();
  ViewWindow* pWindow = ViewTaskLoad_Open(&Area);
  pWindow->setGeometry(0, 0, _SIM_WINDOW_WIDTH, _SIM_WINDOW_HEIGHT);
  auto* pRefresh = const_cast<QTimer*>(VIEW_GetRefreshTimer());
  pRefresh->stop(); // the bench beats it, once a commit
  auto Beat = [pRefresh] {
    QMetaObject::invokeMethod(pRefresh, "timeout");
    QCoreApplication::processEvents();
  };
  Beat();
  QWidget* pView = pWindow->widget();
  PaintCounter* apCounter[] = {new PaintCounter(pView),
                               new PaintCounter(pView->findChild<QWidget*>("Legend")),
                               new PaintCounter(pView->findChild<QWidget*>("TimeScroll"))};
  for (auto _ : State) {
    State.PauseTiming();
    Board.RunCycle();
    State.ResumeTiming();
    Beat();
  }
  const char* asName[] = {"view_paints", "legend_paints", "scroll_paints"};
  for (int i = 0; i < int(std::size(apCounter)); i++) {
    State.counters[asName[i]] =
        benchmark::Counter(apCounter[i]->NumPaints, benchmark::Counter::kAvgIterations);
  }
  delete pWindow;
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication App(argc, argv);
  _FillTable();
  for (int i = 1; i < argc; i++) {
    if (sscanf(argv[i], "--commits=%d", &_NumCommits) == 1) {
      std::memmove(&argv[i], &argv[i + 1], sizeof(char*) * size_t(argc - i));
      argc--;
      i--;
    }
  }
  auto* pBench = benchmark::RegisterBenchmark("BM_WindowCommit", BM_WindowCommit)
                     ->Arg(TASKLOAD_DEFAULT_SPAN_MS / _SIM_CYCLE_MS / 2)
                     ->Arg(TASK_NUM_SAMPLES)
                     ->Unit(benchmark::kMicrosecond);
  if (_NumCommits > 0) {
    pBench->Iterations(_NumCommits);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
