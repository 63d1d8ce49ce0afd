// The glue for a preemptive kernel (OS/GUI_X_Rtos.cpp) over a kernel that this test plays
// with host threads: its mutex is a standard mutex that also checks that it excludes, its
// tasks are threads numbered as they first ask, its tick is a counter that the test moves
// (a delay moves it on), so nothing here waits for real time.

#include "GUI_X_Rtos.h"

#include "HARNESS.h"
#include "HARNESS_Task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "GUI_Private.h"

namespace {

std::mutex _Mutex;
std::atomic<int> _NumCreated{0};
std::atomic<int> _NumHolders{0}, _MaxHolders{0};
std::atomic<U32> _LastTaskId{0};
thread_local U32 _TaskId;
std::atomic<U32> _TickMs{0};
std::atomic<int> _DelayedMs{0};

} // namespace

extern "C" {
void GUI_X_RTOS_CreateMutex(void) {
  _NumCreated++;
}
void GUI_X_RTOS_TakeMutex(void) {
  _Mutex.lock();
  int n = ++_NumHolders;
  int Max = _MaxHolders.load();
  while (n > Max && !_MaxHolders.compare_exchange_weak(Max, n)) {
  }
}
void GUI_X_RTOS_GiveMutex(void) {
  --_NumHolders;
  _Mutex.unlock();
}
U32 GUI_X_RTOS_GetTaskId(void) {
  if (_TaskId == 0) {
    _TaskId = ++_LastTaskId;
  }
  return _TaskId;
}
void GUI_X_RTOS_Delay(int ms) {
  _DelayedMs += ms;
  _TickMs += static_cast<U32>(ms);
  std::this_thread::yield();
}
U32 GUI_X_RTOS_GetTickMs(void) {
  return _TickMs.load();
}
}

namespace {

class Rtos : public ::testing::Test {
protected:
  void SetUp() override {
    _TickMs = 0xFFFFFF00u; // the tick wraps while the tests run
    ASSERT_EQ(HARNESS_Init(), 0);
    GUI_SetBkColor(GUI_WHITE);
    GUI_Clear();
  }
  void TearDown() override { EXPECT_TRUE(HARNESS_GuardsIntact()); }
};

constexpr int NUM_ROUNDS = 12;

// One round of a task's drawing in its half of the display: a filled bar, an antialiased
// circle and line, and a number. Each call sets what it uses, so a round looks the same
// whichever task ran before it.
void DrawRound(int Half, int Round) {
  int x0 = Half * LCD_XSIZE / 2, y = 10 + Round * 18;
  GUI_SetColor(Half ? GUI_BLUE : GUI_RED);
  GUI_FillRect(x0 + 4, y, x0 + 40, y + 6);
  GUI_AA_FillCircle(x0 + 60, y + 6, 7);
  GUI_AA_DrawLine(x0 + 80, y, x0 + 140, y + 12);
  GUI_SetTextMode(GUI_TM_TRANS);
  GUI_GotoXY(x0 + 4, y + 8);
  GUI_DispDec(Round * 1000 + Half, 4);
  GUI_X_Delay(1);
}

// Two tasks draw at the same time, each into its own half; the picture must be the one
// they draw one after the other, and the kernel's mutex must never have had two holders.
TEST_F(Rtos, TwoTasksDrawAtOnce) {
  EXPECT_EQ(_NumCreated.load(), 1) << "GUI_Init creates the mutex once";
  HARNESS_Task a, b;
  auto Draw = [](int Half) {
    return [Half] {
      for (int i = 0; i < NUM_ROUNDS; i++) {
        DrawRound(Half, i);
      }
    };
  };
  a.Run(Draw(0));
  b.Run(Draw(1));
  std::vector<LCD_COLOR> aAlone = HARNESS_Picture();
  GUI_RECT Screen = HARNESS_Screen();
  ASSERT_GT(HARNESS_CountColor(Screen, GUI_RED), 0);
  ASSERT_GT(HARNESS_CountColor(Screen, GUI_BLUE), 0);
  GUI_Clear();
  GUI_Lock();
  U32 NumTakes = GUI_X_NumSemTakes;
  GUI_Unlock();
  a.Start(Draw(0));
  b.Start(Draw(1));
  a.Wait();
  b.Wait();
  HARNESS_WritePng("os_rtos_two_tasks");
  EXPECT_TRUE(HARNESS_Picture() == aAlone);
  EXPECT_EQ(_MaxHolders.load(), 1);
  GUI_Lock();
  EXPECT_GT(GUI_X_NumSemTakes, NumTakes);
  GUI_Unlock();
}

// The library's clock is the kernel's tick from GUI_Init on, across the tick's wrap, and
// the software timers run by it; a delay goes to the kernel.
TEST_F(Rtos, ClockIsTheKernelTickAndDelayIsTheKernels) {
  EXPECT_EQ(GUI_GetTime(), 0);
  _TickMs += 0x180; // past the wrap
  EXPECT_EQ(GUI_GetTime(), 0x180);
  static int NumFired;
  NumFired = 0;
  GUI_TIMER_HANDLE h = GUI_TIMER_Create([](GUI_TIMER_MESSAGE*) { NumFired++; }, 0, 0, 0);
  GUI_TIMER_SetDelay(h, GUI_GetTime() + 10);
  _TickMs += 9;
  EXPECT_EQ(GUI_TIMER_Exec(), 0);
  int Delayed = _DelayedMs;
  GUI_X_Delay(1);
  GUI_X_Delay(0);
  GUI_X_Delay(-5);
  EXPECT_EQ(_DelayedMs - Delayed, 1);
  EXPECT_EQ(GUI_TIMER_Exec(), 1);
  EXPECT_EQ(NumFired, 1);
  GUI_TIMER_Delete(h);
}

// Each task has its own identity and with it its own context.
TEST_F(Rtos, TasksKeepTheirOwnContexts) {
  HARNESS_Task a, b;
  U32 IdA = 0, IdB = 0;
  a.Run([&IdA] {
    IdA = GUI_X_GetTaskId();
    GUI_SetColor(GUI_RED);
  });
  b.Run([&IdB] {
    IdB = GUI_X_GetTaskId();
    GUI_SetColor(GUI_BLUE);
  });
  EXPECT_NE(IdA, 0u);
  EXPECT_NE(IdB, 0u);
  EXPECT_NE(IdA, IdB);
  GUI_COLOR ColorA = 0;
  a.Run([&ColorA] { ColorA = GUI_GetColor(); });
  EXPECT_EQ(ColorA, GUI_RED);
}

} // namespace
