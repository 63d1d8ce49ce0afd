// Stack alarms over committed snapshots: the share in use, the highest seen, and one log line
// the first time a task rises above the threshold.
#include "LOG.h"
#include "STACKALARM.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void SetTask(TARGET_SNAPSHOT* s, int Slot, uint32_t Id, const char* sName, uint32_t Size,
             uint32_t Used) {
  TASK_INFO& t = s->Tasks[Slot];
  t.Id = Id;
  snprintf(t.Name, sizeof(t.Name), "%s", sName);
  t.Stack = {0x20001000, Size, Used};
  s->NumTasks = s->NumTasks > Slot ? s->NumTasks : Slot + 1;
}

int CountInLog(const std::string& What) {
  static char ac[LOG_TEXT_SIZE + 1];
  LOG_CopyText(ac, sizeof(ac));
  int n = 0;
  for (const char* p = strstr(ac, What.c_str()); p; p = strstr(p + 1, What.c_str())) {
    n++;
  }
  return n;
}

} // namespace

TEST(StackAlarm, PercentAndThreshold) {
  const struct {
    uint32_t Base, Size, Used;
    int Percent;
    bool Above80;
  } aCase[] = {
      {0x2000, 1000, 800, 80, false}, // 80 % is not more than 80 %
      {0x2000, 1000, 801, 80, true},
      {0x2000, 1024, 1024, 100, true},
      {1, 512, 100, 19, false},
      {0, 512, 500, -1, true}, // no stack information: no percentage to show
      {0x2000, 0, 0, -1, false},
      {0x2000, 0xFFFFFFFF, 0xFFFFFFFE, 99, true},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.Used);
    EXPECT_EQ(STACKALARM_GetPercent(c.Base, c.Size, c.Used), c.Percent);
    EXPECT_EQ(STACKALARM_IsAbove(c.Size, c.Used, 80), c.Above80);
  }
}

// A task that rises above the threshold is logged once, however long it stays there or
// however often it rises again; the maximum keeps the highest share seen, also after the use
// fell, and follows the task by its id into another slot.
TEST(StackAlarm, CrossingLogsOncePerTaskAndTheMaximumStays) {
  LOG_Init();
  STACKALARM a;
  STACKALARM_Init(&a);
  TARGET_SNAPSHOT s = {};
  SetTask(&s, 0, 0x10, "Deep", 1000, 500);
  SetTask(&s, 1, 0x20, "Flat", 2000, 100);
  EXPECT_EQ(STACKALARM_Check(&a, s, 80), 0);
  s.Tasks[0].Stack.Used = 900;
  EXPECT_EQ(STACKALARM_Check(&a, s, 80), 1);
  EXPECT_EQ(CountInLog("Stack alarm: task Deep (id 10) uses 900 of 1000 bytes of its stack (90%), "
                       "more than 80%"),
            1);
  EXPECT_EQ(STACKALARM_Check(&a, s, 80), 0);
  s.Tasks[0].Stack.Used = 300;
  EXPECT_EQ(STACKALARM_Check(&a, s, 80), 0);
  s.Tasks[0].Stack.Used = 950;
  EXPECT_EQ(STACKALARM_Check(&a, s, 80), 0);
  EXPECT_EQ(CountInLog("Stack alarm: task Deep"), 1);
  s.Tasks[0].Stack.Used = 200;
  STACKALARM_Check(&a, s, 80);
  const STACKALARM_TASK* pDeep = STACKALARM_Find(&a, 0x10);
  ASSERT_NE(pDeep, nullptr);
  EXPECT_EQ(pDeep->MaxUsed, 950u);
  EXPECT_EQ(pDeep->Size, 1000u);
  // Flat moves to slot 0 when Deep leaves, and crosses there.
  TARGET_SNAPSHOT t = {};
  SetTask(&t, 0, 0x20, "Flat", 2000, 1700);
  EXPECT_EQ(STACKALARM_Check(&a, t, 80), 1);
  EXPECT_EQ(STACKALARM_Find(&a, 0x20)->MaxUsed, 1700u);
  EXPECT_EQ(CountInLog("Stack alarm: task Flat (id 20)"), 1);
  EXPECT_EQ(STACKALARM_Find(&a, 0x30), nullptr);
}

// Tasks without stack information, or not reported by the cycle, raise nothing.
TEST(StackAlarm, NoInformationNoAlarm) {
  STACKALARM a;
  STACKALARM_Init(&a);
  TARGET_SNAPSHOT s = {};
  SetTask(&s, 0, 0x10, "NoInfo", 512, 512);
  s.Tasks[0].Stack.Base = 0;
  SetTask(&s, 1, 0x20, "Stale", 512, 512);
  s.Tasks[1].NotReported = 1;
  EXPECT_EQ(STACKALARM_Check(&a, s, 80), 0);
  EXPECT_EQ(STACKALARM_Find(&a, 0x10), nullptr);
}

// With more tasks seen in a session than entries, those that left make room.
TEST(StackAlarm, TasksThatLeftMakeRoom) {
  STACKALARM a;
  STACKALARM_Init(&a);
  for (uint32_t Round = 0; Round < 3; Round++) {
    TARGET_SNAPSHOT s = {};
    for (int i = 0; i < TASK_MAX_TASKS; i++) {
      SetTask(&s, i, 1 + Round * 1000 + uint32_t(i), "T", 100, 90);
    }
    EXPECT_EQ(STACKALARM_Check(&a, s, 80), TASK_MAX_TASKS) << Round;
  }
}
