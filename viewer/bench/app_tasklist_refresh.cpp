// What one committed cycle costs the task list and the system variables windows on the
// user-interface thread: the refresh beat that takes the new snapshot, and the repaint of
// what it changed. The board is karvel-sim's with 100 tasks at 115200 baud: each task list
// names the next 63 of them, and every reported task's load, context switches, time stamp
// and stack use move each cycle, as do the ticks and the current task. The cycles come
// through a pseudo-terminal, the packet layer and the commit, outside the timed part.
//
// For instruction counts, run one benchmark under callgrind, counting only the refresh:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*_MeasuredBeat*'
//     bench_app_tasklist_refresh --benchmark_filter=TaskList/idle:0
//     --benchmark_min_time=2
// and divide the total by the beats that the last line reports.
#include "BoardPty.h"
#include "PROT.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "STACKALARM.h"
#include "TASK.h"
#include "ViewSysVars.h"
#include "ViewTaskList.h"
#include "ViewWindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#define _NUM_TASKS 100
#define _NUM_LISTED 63   // the ids of one task list reply
#define _CYCLE_US 250000 // a cycle of 100 tasks at 115200 baud, roughly
#define _FIRST_ID 0x20001000u
#define _STACK_SIZE 1024u
#define _AREA_WIDTH 1400
#define _AREA_HEIGHT 900
#define _LIST_WIDTH 900 // a window that shows about 25 rows
#define _LIST_HEIGHT 600
#define _VARS_WIDTH 300
#define _VARS_HEIGHT 220

namespace {

typedef std::vector<uint8_t> BYTES;

void _Put32(BYTES* p, uint32_t v) {
  for (int Shift = 24; Shift >= 0; Shift -= 8) {
    p->push_back(uint8_t(v >> Shift));
  }
}

// The board's end of COM1, and the cycles it sends.
class Board {
public:
  Board() {
    _Master = BOARD_OpenInTempHome(_acDir);
    SETTINGS_SetUpdateDelayMs(0);
    TASK_Init();
    STACKALARM_ResetSession();
  }
  ~Board() {
    SIO_Exit();
    close(_Master);
    rmdir(_acDir);
  }

  // Sends one cycle through the packet layer and commits it.
  void RunCycle() {
    _TimeUs += _CYCLE_US;
    _NumCycles++;
    BYTES Out;
    BYTES SysInfo{TASK_TYPE_SYSINFO};
    _Put32(&SysInfo, uint32_t(_TimeUs / 1000));
    _Put32(&SysInfo, _FIRST_ID + _NumCycles % _NUM_TASKS);
    SysInfo.insert(SysInfo.end(), {0x03, 0x12, 0x01, 5, 'A', 'R', 'M', '-', 'M'});
    _Put32(&SysInfo, 0x20000000);
    _Put32(&SysInfo, 2048);
    BOARD_AppendFrame(&Out, SysInfo);
    BYTES List{TASK_TYPE_TASKLIST, TASK_TYPE_TASKSTATUS};
    int aListed[_NUM_LISTED];
    for (int i = 0; i < _NUM_LISTED; i++) {
      aListed[i] = (_ListStart + i) % _NUM_TASKS;
      _Put32(&List, _FIRST_ID + uint32_t(aListed[i]));
    }
    _ListStart = (_ListStart + _NUM_LISTED) % _NUM_TASKS;
    BOARD_AppendFrame(&Out, List);
    for (int k : aListed) {
      BOARD_AppendFrame(&Out, _TaskStatus(k));
    }
    BOARD_FeedReplies(_Master, Out, _NUM_LISTED + 2);
    TASK_Commit();
    STACKALARM_OnCommit();
  }

private:
  // Task k runs about k % 20 per cent of the time, with some jitter, and its stack use
  // wanders by a few bytes.
  BYTES _TaskStatus(int k) const {
    uint64_t Jitter = (_NumCycles * 7919u + uint64_t(k) * 104729u) % 97u;
    uint64_t Exec = _TimeUs * uint64_t(k % 20) / 100 + Jitter * 10;
    BYTES Status{TASK_TYPE_TASKSTATUS};
    _Put32(&Status, uint32_t(_TimeUs));
    char acName[16];
    int NameLen = snprintf(acName, sizeof(acName), "Worker%03d", k);
    Status.push_back(uint8_t(NameLen));
    Status.insert(Status.end(), acName, acName + NameLen);
    Status.push_back(uint8_t(50 + k % 10)); // prio
    Status.push_back(0xF0);                 // state
    _Put32(&Status, 0);                     // data
    _Put32(&Status, uint32_t(10 + k));      // timeout
    _Put32(&Status, uint32_t(Exec));
    _Put32(&Status, uint32_t(_TimeUs / 1000 * uint64_t(k % 20 + 1) / 50 + Jitter));
    _Put32(&Status, 0x20010000u + uint32_t(k) * _STACK_SIZE);
    _Put32(&Status, _STACK_SIZE);
    _Put32(&Status, uint32_t(128 + k % 64 + Jitter % 8 + (k == 7 ? 800 : 0))); // one alarm
    _Put32(&Status, 0);
    Status.push_back(0);
    Status.push_back(uint8_t(10 + k));
    return Status;
  }

  char _acDir[32] = "/tmp/karvel-bench-XXXXXX";
  int _Master = -1;
  uint64_t _TimeUs = 0;
  uint64_t _NumCycles = 0;
  int _ListStart = 0;
};

// One refresh beat and the repaint it asked for.
void _ShowBeat(void) {
  QMetaObject::invokeMethod(const_cast<QTimer*>(VIEW_GetRefreshTimer()), "timeout");
  QApplication::processEvents();
}

// The beats that are measured, not inlined, so that callgrind can count them alone. The
// benchmark library runs a benchmark more than once to choose its iterations, so a count of
// all of them is what a callgrind total divides by.
int64_t _NumMeasuredBeats;

__attribute__((noinline)) void _MeasuredBeat(void) {
  _ShowBeat();
  _NumMeasuredBeats++;
}

class PaintCounter : public QObject {
public:
  int NumPaints = 0;

protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    NumPaints += pEvent->type() == QEvent::Paint;
    return QObject::eventFilter(pObject, pEvent);
  }
};

QMdiArea* _pArea;

using PF_OPEN = ViewWindow* (*)(QMdiArea*);

// Range 0: a commit on each beat; 1: beats without a commit, as between two cycles.
void _Run(benchmark::State& State, PF_OPEN pfOpen, int Width, int Height) {
  Board b;
  ViewWindow* pWindow = pfOpen(_pArea);
  if (!pWindow) {
    State.SkipWithError("window not opened");
    return;
  }
  pWindow->resize(Width, Height);
  for (int i = 0; i < 3; i++) { // every task seen, the names fitted
    b.RunCycle();
    _ShowBeat();
  }
  PaintCounter Paints;
  QApplication::instance()->installEventFilter(&Paints);
  bool IsCommitEach = State.range(0) == 0;
  int64_t NumBeats = 0;
  for (auto _ : State) {
    if (IsCommitEach) {
      State.PauseTiming();
      b.RunCycle();
      State.ResumeTiming();
    }
    _MeasuredBeat();
    NumBeats++;
  }
  QApplication::instance()->removeEventFilter(&Paints);
  State.counters["paints/beat"] = double(Paints.NumPaints) / double(NumBeats);
  pWindow->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_TaskList(benchmark::State& State) {
  _Run(State, ViewTaskList_Open, _LIST_WIDTH, _LIST_HEIGHT);
}

void BM_SysVars(benchmark::State& State) {
  _Run(State, ViewSysVars_Open, _VARS_WIDTH, _VARS_HEIGHT);
}

#define _CASES(b) b->ArgName("idle")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)
_CASES(BENCHMARK(BM_TaskList));
_CASES(BENCHMARK(BM_SysVars));

} // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication App(argc, argv);
  SETTINGS_InitDefaults(&Settings);
  QMdiArea Area;
  Area.resize(_AREA_WIDTH, _AREA_HEIGHT);
  Area.show();
  _pArea = &Area;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  printf("Measured beats, all runs: %lld\n", (long long)_NumMeasuredBeats);
  return 0;
}
