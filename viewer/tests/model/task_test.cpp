// Whole poll cycles, fed as framed packets through a pseudo-terminal mapped to COM1 and
// received by the real packet layer.
#include "BoardPty.h"
#include "LOG.h"
#include "OS.h"
#include "PROT.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "TASK.h"
#include "TERM.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// Field order matters: the tests fill this struct by position, so {7, 1000, 5000} is id 7, time
// stamp 1000 and execution time 5000. Fields left out keep the defaults below.
struct TASK_REPLY {
  uint32_t Id;
  uint32_t TimeStamp;
  uint32_t ExecTime;
  std::string Name = "Task";
  uint8_t Prio = 100;
  uint8_t Status = 0;
  uint32_t Data = 0, Timeout = 0, NumContextSwitches = 0;
  uint32_t StackBase = 0, StackSize = 0, StackUsed = 0;
  uint16_t TimeoutAux = 0;
};

struct SYS_REPLY {
  uint32_t Ticks = 1000;
  uint32_t CurrentTask = 0;
  uint16_t Version = 0x0312;
  uint8_t Flags = 1;
  std::string CpuName = "Cortex-M3";
  uint32_t IntStackBase = 0x20000000, IntStackSize = 512;
};

// Keeps the low 8 bits only, so Put16 and Put32 can pass shifted values without masking them.
void Put8(Bytes& b, uint32_t v) {
  b.push_back((uint8_t)v);
}
void Put16(Bytes& b, uint32_t v) {
  Put8(b, v >> 8), Put8(b, v);
}
// High byte first: 0x20001000 goes out as 20 00 10 00.
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v >> 16), Put16(b, v);
}
// The length goes ahead in one byte and no terminating zero follows, so a string must not exceed
// 255 characters.
void PutString(Bytes& b, const std::string& s) {
  Put8(b, (uint32_t)s.size());
  b.insert(b.end(), s.begin(), s.end());
}

Bytes SysInfo(const SYS_REPLY& s) {
  Bytes b{TASK_TYPE_SYSINFO};
  Put32(b, s.Ticks), Put32(b, s.CurrentTask), Put16(b, s.Version), Put8(b, s.Flags);
  PutString(b, s.CpuName);
  Put32(b, s.IntStackBase), Put32(b, s.IntStackSize);
  return b;
}

// Two type bytes, then four bytes per id: n ids make 2 + 4 * n bytes. An empty list is the two
// type bytes alone.
Bytes TaskList(const std::vector<uint32_t>& Ids) {
  Bytes b{TASK_TYPE_TASKLIST, TASK_TYPE_TASKSTATUS};
  for (uint32_t Id : Ids) {
    Put32(b, Id);
  }
  return b;
}

// The fields follow in wire order, and the id is not among them: the viewer ties a status to a
// task by the order of the ids in the task list. The constant word has no field in TASK_REPLY, but
// it must stay, or TimeoutAux would move to another position.
Bytes TaskStatus(const TASK_REPLY& t) {
  Bytes b{TASK_TYPE_TASKSTATUS};
  Put32(b, t.TimeStamp);
  PutString(b, t.Name);
  Put8(b, t.Prio), Put8(b, t.Status), Put32(b, t.Data), Put32(b, t.Timeout);
  Put32(b, t.ExecTime), Put32(b, t.NumContextSwitches);
  Put32(b, t.StackBase), Put32(b, t.StackSize), Put32(b, t.StackUsed);
  Put32(b, 0xDEADBEEF), Put16(b, t.TimeoutAux);
  return b;
}

// The text runs to the end of the packet without a length, and may hold zero bytes.
Bytes Terminal(const std::string& s) {
  Bytes b{TASK_TYPE_TERMINAL};
  b.insert(b.end(), s.begin(), s.end());
  return b;
}

Bytes Frame(const Bytes& Payload) {
  Bytes f;
  BOARD_AppendFrame(&f, Payload);
  return f;
}

// Joins framed packets so that a single write carries them, as when terminal text arrives together
// with a reply.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

int Count(const std::string& Text, const std::string& What) {
  int n = 0;
  for (size_t p = Text.find(What); p != std::string::npos; p = Text.find(What, p + 1)) {
    n++;
  }
  return n;
}

// The static buffer is overwritten by the next call; the returned string is a copy and stays
// valid.
std::string LogText() {
  static char ac[LOG_TEXT_SIZE + 1];
  LOG_CopyText(ac, sizeof(ac));
  return ac;
}

std::string TermText() {
  static char ac[TERM_TEXT_SIZE + 1];
  TERM_CopyText(ac, sizeof(ac));
  return ac;
}

// The copy is made before Read goes out of scope, so it comes from one locked state and the caller
// can check it without holding the lock.
TARGET_SNAPSHOT Committed() {
  TASK_READ_LOCK Read;
  return Read.Snapshot();
}

TASK_LOAD_HISTORY History(int Slot) {
  TASK_READ_LOCK Read;
  return Read.History(Slot);
}

// Gives a test its own settings directory and pseudo-terminal. A test feeds replies through
// _Master, the board's end, and reads the outcome back with Committed(), History(), TermText() and
// LogText().
class PollCycle : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it cannot be a pointer to a string
    // literal.
    char acTemplate[] = "/tmp/karvel-task-XXXXXX";
    ASSERT_NE(mkdtemp(acTemplate), nullptr);
    _Home = acTemplate;
    // Set ahead of the SETTINGS call below, so that the test works on its own directory and not on
    // the user's settings.
    setenv("XDG_CONFIG_HOME", _Home.c_str(), 1);
    _Master = BOARD_OpenPty();
    ASSERT_GE(_Master, 0);
    // The model, the terminal text, the receive buffer and the transmit flag are global to the
    // process. They are reset here so that a test does not start from what the one before it left.
    TASK_Init();
    TERM_Clear();
    PROT_ClearRxBuffer();
    UnframedTransmit = false;
    SETTINGS_SetUpdateDelayMs(0);
  }
  void TearDown() override {
    // The viewer's port is closed before the board's end of the pseudo-terminal.
    SIO_Exit();
    close(_Master);
    std::string Cmd = "rm -rf '" + _Home + "'";
    ASSERT_EQ(system(Cmd.c_str()), 0);
    unsetenv("XDG_CONFIG_HOME");
  }
  // Sends the bytes to the viewer and returns what the packet layer makes of them; RX_WAIT
  // only when the bytes never complete a packet. A completed cycle is committed, as the
  // protocol thread does.
  int Feed(const Bytes& b) {
    EXPECT_EQ(write(_Master, b.data(), b.size()), (ssize_t)b.size());
    // The bytes may arrive in pieces, so the call is repeated. The limit makes a packet that never
    // completes end as RX_WAIT instead of hanging the test.
    for (int i = 0; i < 200; i++) {
      int r = PROT_Receive();
      // Commits before returning, so a caller that got RX_CYCLE_DONE can look at Committed()
      // straight away.
      if (r == RX_CYCLE_DONE) {
        TASK_Commit();
      }
      if (r != RX_WAIT) {
        return r;
      }
      SIO_Wait(10);
    }
    return RX_WAIT;
  }
  int Reply(const Bytes& Payload) { return Feed(Frame(Payload)); }
  // Sends terminal packets alone: the call that takes them returns RX_WAIT.
  int FeedTerminal(const Bytes& b) {
    // Taken before the write, so that the change made by these bytes cannot be missed.
    int Before = TERM_GetChangeCount();
    EXPECT_EQ(write(_Master, b.data(), b.size()), (ssize_t)b.size());
    for (int i = 0; i < 200; i++) {
      int r = PROT_Receive();
      // RX_WAIT is returned both when nothing has arrived and when terminal text was taken; only
      // the change count tells the two apart.
      if (r != RX_WAIT || TERM_GetChangeCount() != Before) {
        return r;
      }
      SIO_Wait(10);
    }
    // Not RX_WAIT, which here means that the text was taken.
    return -1;
  }
  // What link supervision does after an error.
  void ResetLink() {
    // Both steps belong together: the poll starts again at system information, and bytes of an
    // abandoned reply must not be read as the start of the next one.
    TASK_ResetStage();
    PROT_ClearRxBuffer();
  }
  // Plays a whole cycle, which must start in STAGE_SYSINFO. With two tasks the results are
  // RX_REPLY_DONE for system information, list and first status, then RX_CYCLE_DONE for the second
  // status, on which Feed commits. A failed ASSERT leaves only this helper; the calling test goes
  // on.
  void RunCycle(const SYS_REPLY& s, const std::vector<TASK_REPLY>& Tasks) {
    ASSERT_EQ(TASK_GetStage(), STAGE_SYSINFO);
    ASSERT_EQ(Reply(SysInfo(s)), RX_REPLY_DONE);
    std::vector<uint32_t> Ids;
    for (const TASK_REPLY& t : Tasks) {
      Ids.push_back(t.Id);
    }
    // With no task there is no status to wait for, so the list itself completes the cycle.
    ASSERT_EQ(Reply(TaskList(Ids)), Tasks.empty() ? RX_CYCLE_DONE : RX_REPLY_DONE);
    for (size_t i = 0; i < Tasks.size(); i++) {
      ASSERT_EQ(TASK_GetStage(), STAGE_TASKSTATUS);
      // Statuses are requested in list order; index and id are checked before the reply goes out,
      // because the reply does not name its task.
      ASSERT_EQ(TASK_GetTaskIndex(), (int)i);
      ASSERT_EQ(TASK_GetRequestedId(), Tasks[i].Id);
      ASSERT_EQ(Reply(TaskStatus(Tasks[i])), i + 1 < Tasks.size() ? RX_REPLY_DONE : RX_CYCLE_DONE);
    }
    ASSERT_EQ(TASK_GetStage(), STAGE_SYSINFO);
  }
  std::string _Home;
  int _Master = -1;
};

TEST_F(PollCycle, RepliesFillTheCommittedSnapshot) {
  SYS_REPLY s;
  s.Ticks = 123456;
  s.CurrentTask = 0x20001000;
  s.Flags = 3;
  s.IntStackBase = 0x20008000;
  s.IntStackSize = 1024;
  TASK_REPLY a{0x20001000, 50000, 12345, "Main"};
  a.Prio = 150, a.Status = 0x10, a.Data = 7, a.Timeout = 99, a.NumContextSwitches = 4242;
  a.StackBase = 0x20002000, a.StackSize = 256, a.StackUsed = 128, a.TimeoutAux = 0xBEEF;
  // The name is longer than a snapshot keeps: 79 of the 120 characters are expected back. The load
  // is 200 * 10000 / 50000 = 40.
  TASK_REPLY b{0x20001100, 50000, 200, std::string(120, 'L')};
  TASK_REPLY c{0x20001200, 5, 5, "Idle"};

  // Terminal text ahead of a reply in the same read is evaluated first, in any stage.
  ASSERT_EQ(Feed(Frame(Terminal("boot\n")) + Frame(SysInfo(s))), RX_REPLY_DONE);
  ASSERT_EQ(Reply(TaskList({a.Id, b.Id, c.Id})), RX_REPLY_DONE);
  // The explicit length of 9 keeps the zero byte and the text behind it in the packet. Only "ok"
  // may reach the terminal, so the zero ends the text of a packet.
  ASSERT_EQ(Feed(Frame(Terminal(std::string("ok\0hidden", 9))) + Frame(TaskStatus(a))),
            RX_REPLY_DONE);
  ASSERT_EQ(Reply(TaskStatus(b)), RX_REPLY_DONE);
  EXPECT_EQ(Committed().NumCycles, 0u) << "nothing is committed before the last status";
  ASSERT_EQ(Reply(TaskStatus(c)), RX_CYCLE_DONE);
  // The line feed sent after "boot" is stored as carriage return and line feed.
  EXPECT_EQ(TermText(), "boot\r\nok");

  TARGET_SNAPSHOT t = Committed();
  EXPECT_EQ(t.NumCycles, 1u);
  EXPECT_EQ(t.Version, 0x0312);
  EXPECT_STREQ(t.CpuName, "Cortex-M3");
  EXPECT_EQ(t.Flags, 3);
  EXPECT_EQ(t.Ticks, 123456u);
  EXPECT_EQ(t.CurrentTask, 0x20001000u);
  EXPECT_EQ(t.IntStack.Base, 0x20008000u);
  EXPECT_EQ(t.IntStack.Size, 1024u);
  // The system information carries base and size of the interrupt stack but no amount used, so
  // this stays 0.
  EXPECT_EQ(t.IntStack.Used, 0u);
  ASSERT_EQ(t.NumTasks, 3);
  const TASK_INFO& ta = t.Tasks[0];
  EXPECT_EQ(ta.Id, a.Id);
  EXPECT_STREQ(ta.Name, "Main");
  EXPECT_EQ(ta.TimeStamp, 50000u);
  EXPECT_EQ(ta.Prio, 150);
  EXPECT_EQ(ta.Status, 0x10);
  EXPECT_EQ(ta.Data, 7u);
  EXPECT_EQ(ta.Timeout, 99u);
  EXPECT_EQ(ta.ExecTime, 12345u);
  EXPECT_EQ(ta.NumContextSwitches, 4242u);
  EXPECT_EQ(ta.Stack.Base, 0x20002000u);
  EXPECT_EQ(ta.Stack.Size, 256u);
  EXPECT_EQ(ta.Stack.Used, 128u);
  EXPECT_EQ(ta.TimeoutAux, 0xBEEFu);
  // A new task's first load is its execution time over its time stamp.
  EXPECT_EQ(ta.Load, 2469); // 12345 * 10000 / 50000 + 0.4 = 2469.4
  EXPECT_EQ(std::string(t.Tasks[1].Name), std::string(79, 'L'));
  EXPECT_EQ(t.Tasks[1].Load, 40);
  EXPECT_EQ(t.Tasks[2].Load, 0) << "a time stamp of 10 or less gives no load";
  for (int i = 3; i < TASK_MAX_TASKS; i++) {
    ASSERT_EQ(t.Tasks[i].Id, 0u);
  }
  TASK_LOAD_HISTORY h = History(0);
  EXPECT_EQ(h.NumSamples, 1u);
  EXPECT_EQ(h.Samples[0], 2469);
  EXPECT_EQ(h.NumMissed, 0u);

  char acName[8];
  TASK_GetName(0, acName, sizeof(acName));
  EXPECT_STREQ(acName, "Main");
  TASK_GetName(1, acName, sizeof(acName));
  EXPECT_STREQ(acName, "LLLLLLL") << "cut to the caller's buffer";
  // Slot 3 is the first free one, 99 the last of the table and 100 the first beyond it. Free and
  // impossible slots are answered alike, with an empty name and priority 0.
  const int aOutside[] = {3, 99, 100, -1, 1 << 30};
  for (int i : aOutside) {
    TASK_GetName(i, acName, sizeof(acName));
    EXPECT_STREQ(acName, "") << i;
    EXPECT_EQ(TASK_GetPrio(i), 0) << i;
  }
  EXPECT_EQ(TASK_GetPrio(0), 150);
  EXPECT_EQ(TASK_GetNumTasks(), 3);
}

TEST_F(PollCycle, LoadFromTheDifferencesOfTwoCycles) {
  const struct {
    const char* pWhat;
    uint32_t Exec0, Time0, Exec1, Time1;
    int32_t Load;
    int NumNegativeLogs;
  } aCase[] = {
      {"0.30 %", 1000, 1000, 1003, 2000, 30, 0},
      {"time difference of 10", 1000, 1000, 1005, 1010, 0, 0},
      {"time difference of 11", 1000, 1000, 1005, 1011, 4545, 0},
      {"rounds up from 0.6", 0, 1000, 1, 16000, 1, 0},
      {"does not round up below 0.6", 0, 1000, 1, 26000, 0, 0},
      {"more execution than time", 0, 1000, 2000, 2000, 10000, 0},
      {"largest difference over a short time", 0, 1000, 0x7FFFFFFF, 1011, 10000, 0},
      {"execution time went backwards", 5000, 1000, 4000, 2000, 0, 1},
      {"time went backwards", 1000, 5000, 2000, 4000, 0, 0},
      {"counters wrap", 0xFFFFFF00, 0xFFFFF000, 0x00000100, 0x00000000, 1250, 0},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.pWhat);
    // Makes task 7 new again, so that the history holds exactly the two samples of this case.
    TASK_Init();
    RunCycle(SYS_REPLY(), {{7, c.Time0, c.Exec0}});
    int32_t FirstLoad = Committed().Tasks[0].Load;
    // Counted after the first cycle, so that only lines logged by the second one are compared.
    int NumLogged = Count(LogText(), "Negative execution time");
    RunCycle(SYS_REPLY(), {{7, c.Time1, c.Exec1}});
    TARGET_SNAPSHOT t = Committed();
    EXPECT_EQ(t.Tasks[0].Load, c.Load);
    EXPECT_EQ(t.Tasks[0].ExecTime, c.Exec1);
    TASK_LOAD_HISTORY h = History(0);
    EXPECT_EQ(h.NumSamples, 2u);
    EXPECT_EQ(h.Samples[0], c.Load);
    EXPECT_EQ(h.Samples[1], FirstLoad);
    EXPECT_EQ(Count(LogText(), "Negative execution time") - NumLogged, c.NumNegativeLogs);
  }
}

// A list of fewer ids than a reply holds names every task of the board.
TEST_F(PollCycle, TaskMissingFromACompleteListLeavesAtOnce) {
  TASK_REPLY a{0xA, 100, 10, "A"}, b{0xB, 100, 20, "B"};
  RunCycle(SYS_REPLY(), {a, b});
  // Taken while B is still in slot 1, to compare with its history after the move to slot 0.
  TASK_LOAD_HISTORY hb = History(1);
  b.TimeStamp += 1000;
  b.ExecTime += 500;
  RunCycle(SYS_REPLY(), {b});
  TARGET_SNAPSHOT t = Committed();
  ASSERT_EQ(t.NumTasks, 1);
  EXPECT_EQ(t.Tasks[0].Id, 0xBu) << "the later slot moves down";
  EXPECT_EQ(t.Tasks[0].NotReported, 0);
  EXPECT_EQ(t.Tasks[1].Id, 0u);
  TASK_LOAD_HISTORY hb2 = History(0);
  EXPECT_EQ(hb2.NumSamples, 2u);
  // 500 more execution in 1000 more time is 5000; the sample behind it is B's first load, 20 *
  // 10000 / 100 = 2000.
  EXPECT_EQ(hb2.Samples[0], 5000);
  EXPECT_EQ(hb2.Samples[1], hb.Samples[0]) << "the history moves with its slot";
  // The slot that B left must be cleared, not keep a copy of the history that moved.
  TASK_LOAD_HISTORY Empty = History(1);
  EXPECT_EQ(Empty.NumSamples, 0u);
  EXPECT_EQ(Empty.Samples[0], 0);

  // An empty task list commits at once: new system values, and no task is left.
  SYS_REPLY s;
  s.Ticks = 777;
  ASSERT_EQ(Reply(SysInfo(s)), RX_REPLY_DONE);
  ASSERT_EQ(Reply(TaskList({})), RX_CYCLE_DONE);
  EXPECT_EQ(TASK_GetStage(), STAGE_SYSINFO);
  t = Committed();
  EXPECT_EQ(t.Ticks, 777u);
  EXPECT_EQ(t.NumCycles, 3u);
  EXPECT_EQ(t.NumTasks, 0);
}

// A board of more tasks than a reply holds names a different part of them in each list.
// A task left out keeps its last values, marked as not reported, and its history gets a
// gap, so that sample i of every history is of the same cycle; after 21 such cycles in a
// row it leaves.
TEST_F(PollCycle, TaskMissingFromAFullListIsNotReportedAndLeavesAfter21Cycles) {
  std::vector<TASK_REPLY> Full;
  for (uint32_t Id = 1; Id <= TASK_MAX_LIST_IDS; Id++) {
    Full.push_back({Id, 1000, 0});
  }
  TASK_REPLY Gone{100, 1000, 250, "Gone"};
  Gone.Status = 0x10;
  // Also a full list: ids 2 and up, then Gone in place of task 1. So task 2 gets slot 0, Gone gets
  // slot TASK_MAX_LIST_IDS - 1, and task 1 enters behind it in the second cycle.
  std::vector<TASK_REPLY> First(Full.begin() + 1, Full.end());
  First.push_back(Gone);
  RunCycle(SYS_REPLY(), First);
  for (int Cycle = 1; Cycle <= 20; Cycle++) {
    for (TASK_REPLY& r : Full) {
      r.TimeStamp += 1000;
      // The step grows with the cycle, so the load differs from cycle to cycle and the newest
      // sample can be recognised: cycle 20 adds 200 in 1000, a load of 2000.
      r.ExecTime += 10 * (uint32_t)Cycle;
    }
    RunCycle(SYS_REPLY(), Full);
    TARGET_SNAPSHOT t = Committed();
    ASSERT_EQ(t.NumTasks, TASK_MAX_LIST_IDS + 1) << Cycle;
    const TASK_INFO& g = t.Tasks[TASK_MAX_LIST_IDS - 1];
    ASSERT_EQ(g.Id, 100u);
    EXPECT_EQ(g.NotReported, 1) << Cycle;
    EXPECT_EQ(g.Status, 0x10) << "its last state, not an invented one";
    EXPECT_EQ(g.Load, 2500) << "its last load";
    EXPECT_EQ(t.Tasks[0].NotReported, 0);
  }
  // One real sample and 20 gaps. Samples are newest first, so the real one sits at index 20.
  TASK_LOAD_HISTORY hGone = History(TASK_MAX_LIST_IDS - 1);
  EXPECT_EQ(hGone.NumSamples, 21u);
  EXPECT_EQ(hGone.NumMissed, 20u);
  for (int i = 0; i < 20; i++) {
    ASSERT_EQ(hGone.Samples[i], TASK_SAMPLE_GAP) << i;
  }
  EXPECT_EQ(hGone.Samples[20], 2500);
  EXPECT_EQ(History(0).NumSamples, 21u);
  EXPECT_EQ(History(TASK_MAX_LIST_IDS).NumSamples, 20u) << "task 1 joined in the second cycle";
  EXPECT_EQ(History(0).Samples[0], 2000) << "200 more in 1000";

  // The 21st cycle in a row without Gone removes it. Task 1 moves into its slot and brings 20
  // samples, to which this cycle adds one.
  RunCycle(SYS_REPLY(), Full);
  TARGET_SNAPSHOT t = Committed();
  ASSERT_EQ(t.NumTasks, TASK_MAX_LIST_IDS);
  EXPECT_EQ(t.Tasks[TASK_MAX_LIST_IDS - 1].Id, 1u) << "the later slot moves down";
  EXPECT_EQ(History(TASK_MAX_LIST_IDS - 1).NumSamples, 21u);
  EXPECT_EQ(History(TASK_MAX_LIST_IDS).NumSamples, 0u);
}

TEST_F(PollCycle, HistoryKeepsTheNewest2000Samples) {
  TASK_REPLY a{1, 0, 0};
  // Cycle n adds n to the execution time in 10000 of time, so its load is n. After 2005 cycles
  // sample 0 is 2005 and sample 1999 is 6; the first five have dropped out.
  for (int Cycle = 1; Cycle <= TASK_NUM_SAMPLES + 5; Cycle++) {
    a.TimeStamp += 10000;
    a.ExecTime += (uint32_t)(Cycle % 10000);
    RunCycle(SYS_REPLY(), {a});
  }
  TASK_LOAD_HISTORY h = History(0);
  ASSERT_EQ(h.NumSamples, 2000u);
  for (int i = 0; i < TASK_NUM_SAMPLES; i++) {
    ASSERT_EQ(h.Samples[i], TASK_NUM_SAMPLES + 5 - i) << "sample " << i;
  }
}

uint32_t _TestClockMs;
// Stands still while a cycle runs, so the time of the commit is known exactly.
uint32_t _TestClock(void) {
  return _TestClockMs;
}

// Each committed cycle keeps the host time of its commit beside the samples it pushed, so
// that sample i of every history has a time: the newest 2000, newest first, the first
// cycle's time kept as the session's start also after it left the window.
TEST_F(PollCycle, EveryCommittedCycleKeepsItsHostTime) {
  OS_SetTickSource(_TestClock);
  TASK_REPLY a{1, 0, 0};
  const uint32_t StartMs = 0xFFFFF000u; // the clock wraps during the run
  for (int Cycle = 0; Cycle < TASK_NUM_SAMPLES + 3; Cycle++) {
    // Steps alternate between 257 and 243 ms, so times worked out from an even spacing would not
    // pass. The start lies 4096 ms before the wrap, which cycle 17 passes with 4257 ms.
    _TestClockMs = StartMs + 250u * (uint32_t)Cycle + (Cycle % 2 ? 7u : 0u);
    a.TimeStamp += 10000;
    RunCycle(SYS_REPLY(), {a});
  }
  TASK_CYCLE_TIMES c;
  {
    TASK_READ_LOCK Read;
    c = Read.CycleTimes();
  }
  // Put back before the ASSERT below, which could leave the test early with the test clock still
  // installed.
  OS_SetTickSource(nullptr);
  EXPECT_EQ(c.NumTimes, (uint32_t)TASK_NUM_SAMPLES);
  EXPECT_EQ(c.FirstMs, StartMs);
  for (int i = 0; i < TASK_NUM_SAMPLES; i++) {
    // The last of the 2003 cycles is number 2002, so index 0 holds cycle 2002 and index 1999 holds
    // cycle 3. Cycle 0 has left the window and is known only through FirstMs.
    uint32_t Cycle = (uint32_t)(TASK_NUM_SAMPLES + 2 - i);
    ASSERT_EQ(c.aTimeMs[i], StartMs + 250u * Cycle + (Cycle % 2 ? 7u : 0u)) << i;
  }
  TASK_Init();
  TASK_READ_LOCK Read;
  EXPECT_EQ(Read.CycleTimes().NumTimes, 0u);
}

TEST_F(PollCycle, LongestTaskListAndAFullTable) {
  std::vector<TASK_REPLY> First, Second;
  for (uint32_t Id = 1; Id <= 63; Id++) {
    First.push_back({Id, 100, 1});
    Second.push_back({Id + 63, 100, 1});
  }
  // Starts from the two type bytes; 63 ids add 252 and the odd byte below makes 255. That byte is
  // no whole id and must not count as one.
  Bytes List = TaskList({});
  for (const TASK_REPLY& t : First) {
    Put32(List, t.Id);
  }
  List.push_back(0x55); // 255 bytes: still 63 ids
  ASSERT_EQ(List.size(), 255u);
  ASSERT_EQ(Reply(SysInfo(SYS_REPLY())), RX_REPLY_DONE);
  ASSERT_EQ(Reply(List), RX_REPLY_DONE);
  for (const TASK_REPLY& t : First) {
    ASSERT_EQ(Reply(TaskStatus(t)), t.Id < 63 ? RX_REPLY_DONE : RX_CYCLE_DONE);
  }
  EXPECT_EQ(Committed().NumTasks, 63);

  // Ids 64 to 100 take the last free slots; 101 to 126 find none.
  RunCycle(SYS_REPLY(), Second);
  // 63 slots were taken, so 37 of the 63 new tasks fit. The list was a full one, so the first
  // tasks are kept although it does not name them.
  TARGET_SNAPSHOT t = Committed();
  ASSERT_EQ(t.NumTasks, 100);
  for (int i = 0; i < TASK_MAX_TASKS; i++) {
    ASSERT_EQ(t.Tasks[i].Id, (uint32_t)i + 1);
  }
  // When the first 63 are removed, the rest get slots in the same cycle.
  for (int Cycle = 0; Cycle < 19; Cycle++) {
    RunCycle(SYS_REPLY(), Second);
    ASSERT_EQ(Committed().NumTasks, 100);
  }
  // The 21st cycle in a row without ids 1 to 63. They leave, ids 64 to 100 move down to slots 0 to
  // 36, and ids 101 to 126 take slots 37 to 62: 37 + 26 = 63 tasks.
  RunCycle(SYS_REPLY(), Second);
  t = Committed();
  ASSERT_EQ(t.NumTasks, 63);
  for (int i = 0; i < 63; i++) {
    ASSERT_EQ(t.Tasks[i].Id, (uint32_t)i + 64);
  }
  EXPECT_EQ(History(0).NumSamples, 21u);
  // Slot 37 holds id 101, which got its slot only in this cycle.
  EXPECT_EQ(History(37).NumSamples, 1u);
}

TEST_F(PollCycle, RejectedRepliesLeaveTheCommittedSnapshot) {
  TASK_REPLY a{0x1234ABCD, 1000, 100, "A"}, b{0x42, 1000, 100, "B"};
  RunCycle(SYS_REPLY(), {a, b});
  const TARGET_SNAPSHOT Before = Committed();

  SYS_REPLY Later;
  Later.Ticks = 999999;
  a.TimeStamp = b.TimeStamp = 2000;
  // A complete status with one byte behind its last field.
  Bytes Long = TaskStatus(b);
  Long.push_back(0);
  const struct {
    const char* pWhat;
    std::vector<Bytes> Replies; // the last one is rejected
    int Result;
    std::string LogLine;
  } aCase[] = {
      {"four-byte task reply",
       {SysInfo(Later), TaskList({a.Id, b.Id}), Bytes{0x74, 0, 0, 0}},
       RX_ERROR,
       "Invalid task reply (NAT ?) when reading task status of task 0 (of 2) with id 1234abcd"},
      {"four-byte reply for the second task",
       {SysInfo(Later), TaskList({a.Id, b.Id}), TaskStatus(a), Bytes{0x74, 1, 2, 3}},
       RX_ERROR,
       "Invalid task reply (NAT ?) when reading task status of task 1 (of 2) with id 42"},
      {"too much data",
       {SysInfo(Later), TaskList({a.Id, b.Id}), TaskStatus(a), Long},
       RX_TOO_MUCH_DATA,
       "TASK: Too much data received"},
      {"illegal task list",
       {SysInfo(Later), Bytes{0x6C, 0x73, 0, 0, 0, 1}},
       RX_ERROR,
       "Illegal task list reply"},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.pWhat);
    int NumLogged = Count(LogText(), c.LogLine);
    // These replies are accepted and carry new values, such as Ticks 999999, which must stay out
    // of the committed snapshot when the last reply fails.
    for (size_t i = 0; i + 1 < c.Replies.size(); i++) {
      ASSERT_EQ(Reply(c.Replies[i]), RX_REPLY_DONE);
    }
    EXPECT_EQ(Reply(c.Replies.back()), c.Result);
    EXPECT_EQ(Count(LogText(), c.LogLine), NumLogged + 1);
    TARGET_SNAPSHOT t = Committed();
    EXPECT_EQ(0, memcmp(&t, &Before, sizeof(t)));
    // The rejected reply leaves the cycle unfinished; without the reset the next case would not
    // start at system information.
    ResetLink();
  }
  // The next whole cycle commits again.
  RunCycle(Later, {a, b});
  EXPECT_EQ(Committed().Ticks, 999999u);
  // Only the first and this last cycle count; the rejected ones in between do not.
  EXPECT_EQ(Committed().NumCycles, 2u);
}

TEST_F(PollCycle, ForeignPacketInsteadOfSystemInformation) {
  EXPECT_EQ(Reply(TaskList({1})), RX_ERROR);
  EXPECT_NE(LogText().find("Expected sysinfo packet (type 73), received type 6c"),
            std::string::npos);
  EXPECT_FALSE(UnframedTransmit) << "one foreign packet is no evidence of a bare board";
  EXPECT_EQ(TASK_GetStage(), STAGE_SYSINFO);
}

TEST_F(PollCycle, ShortRepliesReadAsZero) {
  // Ends in the middle of the name. Fields behind the end read as 0, and the name keeps the two
  // characters that did arrive.
  Bytes Short{0x74};
  Put32(Short, 5000);
  Put8(Short, 3);
  Short.insert(Short.end(), {'a', 'b'}); // the name claims three characters
  ASSERT_EQ(Reply(SysInfo(SYS_REPLY())), RX_REPLY_DONE);
  ASSERT_EQ(Reply(TaskList({9})), RX_REPLY_DONE);
  ASSERT_EQ(Reply(Short), RX_CYCLE_DONE);
  TARGET_SNAPSHOT t = Committed();
  ASSERT_EQ(t.NumTasks, 1);
  EXPECT_EQ(t.Tasks[0].TimeStamp, 5000u);
  EXPECT_STREQ(t.Tasks[0].Name, "ab");
  EXPECT_EQ(t.Tasks[0].Prio, 0);
  EXPECT_EQ(t.Tasks[0].ExecTime, 0u);
  EXPECT_EQ(t.Tasks[0].TimeoutAux, 0u);
}

// Id 0 marks a free slot, so a task reported under it is not entered.
TEST_F(PollCycle, TaskIdZeroIsNotEntered) {
  // All three tasks are still polled in list order; only id 5 gets a slot, the first one, so the
  // zeros leave no hole.
  RunCycle(SYS_REPLY(), {{0, 100, 10}, {5, 100, 10}, {0, 100, 10}});
  TARGET_SNAPSHOT t = Committed();
  ASSERT_EQ(t.NumTasks, 1);
  EXPECT_EQ(t.Tasks[0].Id, 5u);
  EXPECT_EQ(t.Tasks[1].Id, 0u);
}

TEST_F(PollCycle, StepCommandInsertsTheStepStage) {
  // Must be set before the system information is evaluated, since that reply decides whether the
  // step stage or the task list comes next.
  PendingStepCmd = STEP_CMD_TICK;
  ASSERT_EQ(Reply(SysInfo(SYS_REPLY())), RX_REPLY_DONE);
  EXPECT_EQ(TASK_GetStage(), STAGE_STEP);
  // A reset before the answer keeps the command for the next cycle.
  ResetLink();
  EXPECT_EQ(PendingStepCmd, STEP_CMD_TICK);
  ASSERT_EQ(Reply(SysInfo(SYS_REPLY())), RX_REPLY_DONE);
  EXPECT_EQ(TASK_GetStage(), STAGE_STEP);
  // Terminal text is no answer; any other packet is, whatever it holds.
  ASSERT_EQ(Feed(Frame(Terminal("t")) + Frame(Bytes{0x99, 1, 2})), RX_REPLY_DONE);
  // The command is cleared by the answer, not by entering the stage, which is why it survived the
  // reset above.
  EXPECT_EQ(PendingStepCmd, STEP_CMD_NONE);
  EXPECT_EQ(TASK_GetStage(), STAGE_TASKLIST);
  EXPECT_EQ(TermText(), "t");
  ASSERT_EQ(Reply(TaskList({3})), RX_REPLY_DONE);
  ASSERT_EQ(Reply(TaskStatus({3, 100, 1})), RX_CYCLE_DONE);
  EXPECT_EQ(Committed().NumTasks, 1);

  ASSERT_EQ(Reply(SysInfo(SYS_REPLY())), RX_REPLY_DONE);
  EXPECT_EQ(TASK_GetStage(), STAGE_TASKLIST) << "no step stage without a command";
}

TEST_F(PollCycle, TerminalTextIsNoReplyInAnyStage) {
  const Bytes Term = Frame(Terminal("x"));
  PendingStepCmd = STEP_CMD_ON;
  // Runs parallel to aStage: reply i is the one that completes stage i. Two statuses are needed
  // because the list names two tasks.
  const Bytes aReply[] = {SysInfo(SYS_REPLY()), Bytes{0x53}, TaskList({1, 2}),
                          TaskStatus({1, 100, 1}), TaskStatus({2, 100, 1})};
  const int aStage[] = {STAGE_SYSINFO, STAGE_STEP, STAGE_TASKLIST, STAGE_TASKSTATUS,
                        STAGE_TASKSTATUS};
  for (size_t i = 0; i < 5; i++) {
    ASSERT_EQ(TASK_GetStage(), aStage[i]);
    // A terminal packet alone leaves the call waiting for a reply.
    EXPECT_EQ(FeedTerminal(Term), RX_WAIT);
    EXPECT_EQ(TASK_GetStage(), aStage[i]);
    ASSERT_EQ(Reply(aReply[i]), i < 4 ? RX_REPLY_DONE : RX_CYCLE_DONE);
  }
  // One character for each of the five stages visited, so no text was lost or taken twice.
  EXPECT_EQ(TermText(), "xxxxx");
  EXPECT_EQ(Committed().NumTasks, 2);
}

// The windows read while the protocol thread commits: under the lock a reader always sees
// whole slots with the histories that belong to them.
TEST_F(PollCycle, ReadersSeeOnlyWholeSlots) {
  std::atomic<bool> Done{false};
  std::atomic<int> NumFaults{0};
  std::atomic<int> NumReads{0};
  std::thread Reader([&] {
    while (!Done) {
      // Taken anew on each pass, so that the protocol side gets its turn to commit between two
      // reads.
      TASK_READ_LOCK Read;
      const TARGET_SNAPSHOT& t = Read.Snapshot();
      if (t.NumTasks < 0 || t.NumTasks > TASK_MAX_TASKS) {
        NumFaults++;
        continue;
      }
      for (int i = 0; i < TASK_MAX_TASKS; i++) {
        const TASK_INFO& s = t.Tasks[i];
        const TASK_LOAD_HISTORY& h = Read.History(i);
        bool Used = i < t.NumTasks;
        // The writer sets Prio to the id, so a mismatch shows a slot mixed from two tasks. The
        // newest sample must equal the slot's load, or be a gap if the last cycle missed the task;
        // a free slot must have neither id nor samples.
        bool Whole =
            Used ? (s.Id != 0 && s.Prio == (int32_t)(s.Id & 0xFF) &&
                    (h.NumMissed == 0 ? h.Samples[0] == s.Load : h.Samples[0] == TASK_SAMPLE_GAP))
                 : (s.Id == 0 && h.NumSamples == 0);
        NumFaults += !Whole;
      }
      NumReads++;
    }
  });
  for (int Cycle = 0; Cycle < 300; Cycle++) {
    std::vector<TASK_REPLY> Tasks;
    for (uint32_t Id = 1; Id <= 40; Id++) {
      // Tasks come and go, so slots are taken, aged and moved all the time.
      if ((Id * 7 + (uint32_t)Cycle / 25) % 3 != 0) {
        // Execution time grows by 37 * Id per 1000 of time, so the load is 370 * Id up to the
        // limit of 10000: 1110 for id 3. A history left behind in another task's slot would
        // therefore show.
        TASK_REPLY r{Id, 1000u * (uint32_t)Cycle, 37u * Id * (uint32_t)Cycle};
        r.Prio = (uint8_t)Id;
        Tasks.push_back(r);
      }
    }
    RunCycle(SYS_REPLY(), Tasks);
  }
  // Must come before join, or the reader would never end.
  Done = true;
  Reader.join();
  // Without a completed read the fault count of 0 would prove nothing.
  EXPECT_GT(NumReads, 0);
  EXPECT_EQ(NumFaults, 0);
}

} // namespace
