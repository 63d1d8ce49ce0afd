// TASK_Commit with a full committed table: 100 tasks, each with 2000 samples of history,
// and a working snapshot of the 63 tasks that one task list can carry. The replies of each
// cycle come through a pseudo-terminal and the packet layer, outside the timed part.
#include "BoardPty.h"
#include "PROT.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "TASK.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

#define NUM_IDS_PER_LIST 63
#define NUM_TASKS_IN_ALL 100

void Put32(Bytes& b, uint32_t v) {
  for (int Shift = 24; Shift >= 0; Shift -= 8) {
    b.push_back((uint8_t)(v >> Shift));
  }
}

// One board of 100 tasks of which a task list names 63 at a time: the first or the last 63.
class Board {
public:
  Board() {
    _Master = BOARD_OpenInTempHome(_acDir);
    SETTINGS_SetUpdateDelayMs(0);
    TASK_Init();
  }
  ~Board() {
    SIO_Exit();
    close(_Master);
    rmdir(_acDir);
  }
  // Sends one whole cycle; its last reply commits it.
  void RunCycle(bool Last63) {
    _Time += 1000;
    uint32_t FirstId = Last63 ? NUM_TASKS_IN_ALL - NUM_IDS_PER_LIST + 1 : 1;
    Bytes Out;
    Bytes SysInfo{TASK_TYPE_SYSINFO};
    Put32(SysInfo, _Time);
    Put32(SysInfo, FirstId);
    SysInfo.insert(SysInfo.end(), {0x03, 0x12, 0x01, 0x00});
    BOARD_AppendFrame(&Out, SysInfo);
    Bytes List{TASK_TYPE_TASKLIST, TASK_TYPE_TASKSTATUS};
    for (uint32_t i = 0; i < NUM_IDS_PER_LIST; i++) {
      Put32(List, FirstId + i);
    }
    BOARD_AppendFrame(&Out, List);
    for (uint32_t i = 0; i < NUM_IDS_PER_LIST; i++) {
      Bytes Status{TASK_TYPE_TASKSTATUS};
      Put32(Status, _Time);
      Status.insert(Status.end(), {4, 'T', 'a', 's', 'k', 100, 0});
      Status.insert(Status.end(), 8, 0);
      Put32(Status, _Time / 100 * (FirstId + i));
      Status.insert(Status.end(), 22, 0);
      BOARD_AppendFrame(&Out, Status);
    }
    BOARD_FeedReplies(_Master, Out, NUM_IDS_PER_LIST + 2);
  }

private:
  char _acDir[32] = "/tmp/karvel-bench-XXXXXX";
  int _Master = -1;
  uint32_t _Time = 0;
};

void BM_TaskCommit_100TasksFullHistories(benchmark::State& State) {
  Board b;
  // Each half of the table is merged ten cycles in a row, then the other, so that no task
  // misses enough cycles to be removed while every history fills up.
  for (int Round = 0; Round < 2 * TASK_NUM_SAMPLES / 10; Round++) {
    b.RunCycle(Round & 1);
    for (int i = 0; i < 9; i++) {
      TASK_Commit();
    }
  }
  {
    TASK_READ_LOCK Read;
    for (int i = 0; i < NUM_TASKS_IN_ALL; i++) {
      if (Read.Snapshot().NumTasks != NUM_TASKS_IN_ALL ||
          Read.History(i).NumSamples != TASK_NUM_SAMPLES) {
        State.SkipWithError("table not full");
        return;
      }
    }
  }
  bool Last63 = false;
  for (auto _ : State) {
    State.PauseTiming();
    b.RunCycle(Last63);
    Last63 = !Last63;
    State.ResumeTiming();
    TASK_Commit();
  }
  if (TASK_GetNumTasks() != NUM_TASKS_IN_ALL) {
    State.SkipWithError("table changed while measured");
  }
}
BENCHMARK(BM_TaskCommit_100TasksFullHistories)->Unit(benchmark::kMicrosecond);

} // namespace
