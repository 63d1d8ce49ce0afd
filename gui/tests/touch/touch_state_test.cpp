// The pointer state a touch driver stores, the cursor position, and the poll hook.

#include "GUI_Private.h"
#include "WM.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class PointerState : public ::testing::Test {
protected:
  void SetUp() override { GUI_Init(); }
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

#if GUI_OS
// An input thread stores while the library's task reads: every state read back must be
// one that was stored, never a mix of two.
TEST_F(PointerState, StatesStoredByAnotherThreadArriveWhole) {
  std::atomic<bool> stop{false};
  std::thread input([&stop] {
    for (int i = 0; !stop.load(std::memory_order_relaxed); i = (i + 1) % 100000) {
      const GUI_PID_STATE s = {i, -i, static_cast<U8>(i & 1)};
      GUI_PID_StoreState(&s);
    }
  });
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
#endif

} // namespace
