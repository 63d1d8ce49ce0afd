// Recordings of a busy board: 100 tasks at 115200 baud with no update delay, the cycle rate
// karvel-sim gives (2.54 cycles a second, 63 task replies a cycle, the most a task list
// holds; measured with karvelview-cli --record). Measures the writer's cost of one cycle,
// and on a recording of one hour written by the same writer: opening it as a replay does,
// and seeking by time (the frames' and cycles' time indexes).
#include "REC.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

#define CYCLES_PER_S 2.54
#define REPLIES_PER_CYCLE 63
#define NUM_TASKS 100
#define HOUR_S 3600
#define CYCLE_US ((int64_t)(1e6 / CYCLES_PER_S))

struct CYCLE {
  std::vector<REC_FRAME> aFrame;
  TARGET_SNAPSHOT Snap;
};

void AddFrame(CYCLE* pCycle, int64_t Us, REC_DIR Dir, int NumPayload, uint8_t Type) {
  REC_FRAME f = {};
  f.TimeUs = Us;
  f.Dir = (uint8_t)Dir;
  f.NumBytes = (uint16_t)(NumPayload + 5);
  f.aData[0] = Dir == REC_DIR_TX ? 0xED : 0x8C;
  f.aData[1] = Dir == REC_DIR_TX ? 0x8C : 0xED;
  f.aData[2] = (uint8_t)NumPayload;
  f.aData[3] = Type;
  for (int i = 1; i < NumPayload; i++) {
    f.aData[3 + i] = (uint8_t)(Us >> (i % 8));
  }
  pCycle->aFrame.push_back(f);
}

// One cycle's frames (sizes as karvel-sim sends them) spread over its period, and its
// committed table of 100 tasks.
void MakeCycle(CYCLE* pCycle, uint32_t Number, int64_t StartUs) {
  pCycle->aFrame.clear();
  int64_t StepUs = CYCLE_US / (2 * (2 + REPLIES_PER_CYCLE));
  int64_t Us = StartUs;
  AddFrame(pCycle, Us += StepUs, REC_DIR_TX, 1, 's');
  AddFrame(pCycle, Us += StepUs, REC_DIR_RX, 50, 's');
  AddFrame(pCycle, Us += StepUs, REC_DIR_TX, 1, 'l');
  AddFrame(pCycle, Us += StepUs, REC_DIR_RX, 2 + 4 * REPLIES_PER_CYCLE, 'l');
  for (int i = 0; i < REPLIES_PER_CYCLE; i++) {
    AddFrame(pCycle, Us += StepUs, REC_DIR_TX, 5, 't');
    AddFrame(pCycle, Us += StepUs, REC_DIR_RX, 54, 't');
  }
  TARGET_SNAPSHOT& s = pCycle->Snap;
  s.NumCycles = Number;
  s.NumTasks = NUM_TASKS;
  s.Ticks = Number * 394;
  snprintf(s.CpuName, sizeof(s.CpuName), "STM32F407 (Cortex-M4F, 168 MHz)");
  for (int i = 0; i < NUM_TASKS; i++) {
    TASK_INFO& t = s.Tasks[i];
    t.Id = 0x20000400u + 0x100u * (uint32_t)i;
    snprintf(t.Name, sizeof(t.Name), "Task %d", i);
    t.Prio = 100 - i;
    t.ExecTime = Number * (uint32_t)(i + 1) * 17;
    t.Load = (int32_t)((Number * 7 + (uint32_t)i * 13) % 10000);
    t.Stack = {0x20001000u + (uint32_t)i * 0x400u, 1024, 200 + (uint32_t)i};
    t.NotReported = i >= REPLIES_PER_CYCLE;
  }
}

std::string TempPath(const char* sName) {
  return std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/karvel-bench-" +
         std::to_string(getpid()) + "-" + sName;
}

void RemoveRecording(const std::string& Path) {
  for (const char* sSuffix : {"", "-wal", "-shm"}) {
    remove((Path + sSuffix).c_str());
  }
}

REC_SESSION Session() {
  return REC_SESSION{115200, 0, 200, 1, "/dev/pts/0", nullptr, 0};
}

// The writer's cost of one committed cycle with its frames: times the cycle rate, the
// share of one core that recording takes.
void BM_RecordOneCycle(benchmark::State& State) {
  std::string Path = TempPath("cycle.db");
  RemoveRecording(Path);
  static REC_WRITER Writer;
  REC_SESSION s = Session();
  if (REC_WriterCreate(&Writer, Path.c_str(), &s) != 0) {
    State.SkipWithError(Writer.acError);
    return;
  }
  static CYCLE Cycle;
  uint32_t Number = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Number++;
    MakeCycle(&Cycle, Number, Number * CYCLE_US);
    State.ResumeTiming();
    REC_WriterCommit(&Writer, Cycle.aFrame.data(), (int)Cycle.aFrame.size(), &Cycle.Snap,
                     Number * CYCLE_US + CYCLE_US - 1, LINK_CONNECTED);
  }
  State.counters["core_percent_at_2.54_cycles_per_s"] =
      benchmark::Counter((double)State.iterations() / (CYCLES_PER_S * 100.0),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  REC_WriterClose(&Writer);
  RemoveRecording(Path);
}
BENCHMARK(BM_RecordOneCycle)->Unit(benchmark::kMicrosecond);

// A recording of one hour, written once for the benchmarks below.
const std::string& HourRecording() {
  static std::string Path;
  if (!Path.empty()) {
    return Path;
  }
  Path = TempPath("hour.db");
  RemoveRecording(Path);
  static REC_WRITER Writer;
  REC_SESSION s = Session();
  if (REC_WriterCreate(&Writer, Path.c_str(), &s) != 0) {
    fprintf(stderr, "%s\n", Writer.acError);
    exit(1);
  }
  static CYCLE Cycle;
  uint32_t NumCycles = (uint32_t)(HOUR_S * CYCLES_PER_S);
  for (uint32_t n = 1; n <= NumCycles; n++) {
    MakeCycle(&Cycle, n, (int64_t)n * CYCLE_US);
    REC_WriterCommit(&Writer, Cycle.aFrame.data(), (int)Cycle.aFrame.size(), &Cycle.Snap,
                     (int64_t)n * CYCLE_US + CYCLE_US - 1, LINK_CONNECTED);
  }
  REC_WriterAddSetting(&Writer, (int64_t)(NumCycles + 1) * CYCLE_US, "stopped_us",
                       (int64_t)(NumCycles + 1) * CYCLE_US);
  REC_WriterClose(&Writer);
  atexit([] { RemoveRecording(Path); });
  return Path;
}

// What a replay does when it opens the file: the version check, the settings, the end
// time, and the first frame.
void BM_OpenHourRecording(benchmark::State& State) {
  const std::string& Path = HourRecording();
  char acError[REC_ERROR_SIZE];
  for (auto _ : State) {
    sqlite3* pDb = REC_OpenForReading(Path.c_str(), acError, sizeof(acError));
    if (!pDb) {
      State.SkipWithError(acError);
      return;
    }
    benchmark::DoNotOptimize(REC_ReadSetting(pDb, "baud_rate", 0));
    benchmark::DoNotOptimize(REC_ReadEndUs(pDb));
    sqlite3_stmt* pStmt = nullptr;
    sqlite3_prepare_v2(pDb, "SELECT id, t_us, dir, data FROM frames WHERE id > 0 ORDER BY id", -1,
                       &pStmt, nullptr);
    benchmark::DoNotOptimize(sqlite3_step(pStmt));
    sqlite3_finalize(pStmt);
    sqlite3_close(pDb);
  }
  struct stat St = {};
  stat(Path.c_str(), &St);
  State.counters["file_MB"] = (double)St.st_size / 1e6;
}
BENCHMARK(BM_OpenHourRecording)->Unit(benchmark::kMillisecond);

// A slider moved to a time: the first frame and the first cycle at or after it, anywhere
// in the hour.
void BM_SeekHourRecordingByTime(benchmark::State& State) {
  const std::string& Path = HourRecording();
  char acError[REC_ERROR_SIZE];
  sqlite3* pDb = REC_OpenForReading(Path.c_str(), acError, sizeof(acError));
  sqlite3_stmt* pFrame = nullptr;
  sqlite3_stmt* pCycle = nullptr;
  sqlite3_prepare_v2(pDb, "SELECT id FROM frames WHERE t_us >= ? ORDER BY t_us LIMIT 1", -1,
                     &pFrame, nullptr);
  sqlite3_prepare_v2(pDb, "SELECT cycle FROM cycles WHERE t_us >= ? ORDER BY t_us LIMIT 1", -1,
                     &pCycle, nullptr);
  uint64_t Seed = 12345;
  for (auto _ : State) {
    Seed = Seed * 6364136223846793005u + 1442695040888963407u;
    int64_t Us = (int64_t)((Seed >> 33) % ((uint64_t)HOUR_S * 1000000u));
    for (sqlite3_stmt* p : {pFrame, pCycle}) {
      sqlite3_reset(p);
      sqlite3_bind_int64(p, 1, Us);
      benchmark::DoNotOptimize(sqlite3_step(p));
    }
  }
  sqlite3_finalize(pFrame);
  sqlite3_finalize(pCycle);
  sqlite3_close(pDb);
}
BENCHMARK(BM_SeekHourRecordingByTime)->Unit(benchmark::kMicrosecond);

} // namespace
