// The pointer state a touch driver stores, the cursor position, and the poll hook.

#include "GUI_Private.h"
#include "WM.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

class PointerState : public ::testing::Test {
protected:
  void SetUp() override {
    GUI_Init();
    const GUI_PID_STATE Released = {0, 0, 0};
    GUI_PID_StoreState(&Released);
  }
};

TEST_F(PointerState, StoredStateIsReadBackWithPressedAsZeroOrOne) {
  const struct {
    int x, y;
    U8 pressed, expected;
  } cases[] = {{10, 20, 1, 1}, {-5, 400, 0, 0}, {7, 8, 200, 1}};
  for (const auto& c : cases) {
    const GUI_PID_STATE s = {c.x, c.y, c.pressed};
    GUI_PID_StoreState(&s);
    GUI_PID_STATE got = {1, 1, 1};
    EXPECT_EQ(GUI_PID_GetState(&got), c.expected);
    EXPECT_EQ(got.x, c.x);
    EXPECT_EQ(got.y, c.y);
    EXPECT_EQ(got.Pressed, c.expected);
    EXPECT_EQ(GUI_PID_GetState(nullptr), c.expected);
  }
}

TEST_F(PointerState, CursorKeepsItsPosition) {
  GUI_CURSOR_SetPosition(-3, 250);
  int x = 0, y = 0;
  GUI_CURSOR_GetPosition(&x, &y);
  EXPECT_EQ(x, -3);
  EXPECT_EQ(y, 250);
}

int g_polls;
void PollA() {
  g_polls += 1;
}
void PollB() {
  g_polls += 10;
}

TEST_F(PointerState, PollHookSetterReturnsThePreviousHook) {
  WM_tfPollPID* pfStart = WM_SetpfPollPID(PollA);
  EXPECT_EQ(WM_pfPollPID, &PollA);
  EXPECT_EQ(WM_SetpfPollPID(PollB), &PollA);
  g_polls = 0;
  WM_pfPollPID();
  EXPECT_EQ(g_polls, 10);
  EXPECT_EQ(WM_SetpfPollPID(pfStart), &PollB);
  EXPECT_EQ(WM_pfPollPID, pfStart);
}

// An input thread stores while the library's task reads: every state read back must be
// one that was stored, never a mix of two.
TEST_F(PointerState, StatesStoredByAnotherThreadArriveWhole) {
  std::atomic<bool> stop{false};
  std::thread input([&stop] {
    for (int i = 1; !stop.load(std::memory_order_relaxed); i = i % 100000 + 1) {
      const GUI_PID_STATE s = {i, -i, static_cast<U8>(i & 1)};
      GUI_PID_StoreState(&s);
    }
  });
  GUI_PID_STATE first;
  do {
    GUI_PID_GetState(&first);
  } while (first.x == 0); // reading starts with the stores
  int torn = 0;
  for (int n = 0; n < 200000; n++) {
    GUI_PID_STATE s;
    int pressed = GUI_PID_GetState(&s);
    torn += s.y != -s.x || s.Pressed != (s.x & 1) || pressed != s.Pressed;
  }
  stop = true;
  input.join();
  EXPECT_EQ(torn, 0);
}

#if GUI_OS
// The producer plays the touch interrupt: it stores while the library's task holds the
// lock, which an interrupt handler cannot wait for. Each store must finish with the lock
// still held, and the holder reads every state whole and in order. The wait for the
// producer is only a guard against a store that blocks, which would otherwise hang.
TEST_F(PointerState, ProducerStoresWhileTheLockIsHeld) {
  constexpr int NUM_STORES = 20000;
  std::promise<void> done;
  std::future<void> stored = done.get_future();
  GUI_Lock();
  std::thread producer([&done] {
    for (int i = 1; i <= NUM_STORES; i++) {
      const GUI_PID_STATE s = {i, 2 * i, static_cast<U8>(i % 3 == 1)};
      GUI_PID_StoreState(&s);
    }
    done.set_value();
  });
  auto Ready = [&stored] {
    return stored.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int torn = 0, backwards = 0, xLast = 0;
  while (!Ready() && std::chrono::steady_clock::now() < deadline) {
    GUI_PID_STATE s;
    GUI_PID_GetState(&s);
    torn += s.y != 2 * s.x || s.Pressed != (s.x % 3 == 1);
    backwards += s.x < xLast;
    xLast = s.x;
  }
  bool finished = Ready();
  bool StoredUnderLock = finished;
  GUI_Unlock();
  producer.join();
  EXPECT_TRUE(StoredUnderLock) << "the producer could not store while the lock was held";
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(backwards, 0);
  GUI_PID_STATE s;
  EXPECT_EQ(GUI_PID_GetState(&s), 0);
  EXPECT_EQ(s.x, NUM_STORES);
  EXPECT_EQ(s.y, 2 * NUM_STORES);
}
#endif

} // namespace
