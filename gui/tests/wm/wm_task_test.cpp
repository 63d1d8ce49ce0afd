// The library lock with real threads: per-task contexts, slot sharing beyond four tasks,
// nesting without extra semaphore takes, and mutual exclusion under contention.

#include "GUI_Protected.h"
#include "GUI_X.h"
#include "WM.h"
#include "Driver/LCD_FrameBuffer.h"

#include <gtest/gtest.h>

#include "HARNESS_Task.h"

#include <mutex>
#include <thread>
#include <vector>

namespace {

using Task = HARNESS_Task;

GUI_COLOR LockedGetColor() {
  GUI_Lock();
  GUI_COLOR c = GUI_GetColor();
  GUI_Unlock();
  return c;
}

void LockedSetColor(GUI_COLOR c) {
  GUI_Lock();
  GUI_SetColor(c);
  GUI_Unlock();
}

class TaskLock : public ::testing::Test {
protected:
  void SetUp() override { GUI_Init(); }
};

TEST_F(TaskLock, NestedLockTakesTheSemaphoreOnce) {
  Task t;
  U32 during = 0, before = 0, after = 0;
  t.Run([&] {
    GUI_Lock();
    before = GUI_X_NumSemTakes;
    GUI_Unlock();
    GUI_Lock();
    GUI_Lock();
    GUI_Lock();
    during = GUI_X_NumSemTakes;
    GUI_Unlock();
    GUI_Unlock();
    GUI_Unlock();
    GUI_Lock();
    after = GUI_X_NumSemTakes;
    GUI_Unlock();
  });
  EXPECT_EQ(during, before + 1);
  EXPECT_EQ(after, before + 2);
}

TEST_F(TaskLock, EachTaskKeepsItsOwnColour) {
  Task a, b;
  a.Run([] { LockedSetColor(GUI_RED); });
  GUI_COLOR seenByB = 0;
  b.Run([&] { seenByB = LockedGetColor(); });
  EXPECT_EQ(seenByB, GUI_WHITE);
  b.Run([] { LockedSetColor(GUI_BLUE); });
  GUI_COLOR seenByA = 0;
  a.Run([&] { seenByA = LockedGetColor(); });
  EXPECT_EQ(seenByA, GUI_RED);
  b.Run([&] { seenByB = LockedGetColor(); });
  EXPECT_EQ(seenByB, GUI_BLUE);
}

// Between start-up and the first lock the live context may still change; the first task
// to lock takes it over as it is.
TEST_F(TaskLock, FirstTaskToLockAdoptsTheLiveContext) {
  // Start-up itself locks (the window manager allocates); a second start finds every slot
  // free, as at power-up, whatever earlier tests left behind.
  GUI_Init();
  GUI_Context.TextStyle = GUI_TS_OVERLINE;
  Task t;
  U8 seen = 0;
  t.Run([&] {
    GUI_Lock();
    seen = GUI_Context.TextStyle;
    GUI_Unlock();
  });
  EXPECT_EQ(seen, GUI_TS_OVERLINE);
}

TEST_F(TaskLock, FifthTaskSharesTheContextOfSlotZero) {
  Task t[5];
  for (Task& task : t) {
    task.Run([] { LockedGetColor(); }); // the first four take slots 0 to 3 in this order
  }
  t[0].Run([] { LockedSetColor(GUI_RED); });
  t[3].Run([] { LockedSetColor(GUI_GREEN); });
  GUI_COLOR seen = 0;
  t[4].Run([&] { seen = LockedGetColor(); });
  EXPECT_EQ(seen, GUI_RED);
  t[4].Run([] { LockedSetColor(GUI_BLUE); });
  t[0].Run([&] { seen = LockedGetColor(); });
  EXPECT_EQ(seen, GUI_BLUE);
  t[3].Run([&] { seen = LockedGetColor(); });
  EXPECT_EQ(seen, GUI_GREEN);
}

TEST_F(TaskLock, StartUpGivesEveryTaskAFreshContext) {
  Task a, b;
  a.Run([] { LockedSetColor(GUI_RED); });
  b.Run([] { LockedSetColor(GUI_GREEN); });
  GUI_Init();
  GUI_COLOR seenA = 0, seenB = 0;
  b.Run([&] { seenB = LockedGetColor(); });
  a.Run([&] { seenA = LockedGetColor(); });
  EXPECT_EQ(seenA, GUI_WHITE);
  EXPECT_EQ(seenB, GUI_WHITE);
}

// Four tasks hammer the lock at once: each must always find its own context, and the
// shared counter must see every increment exactly once.
TEST_F(TaskLock, ContendedLockKeepsContextsApartAndExcludes) {
  constexpr int kTasks = GUI_MAXTASK;
  constexpr int kRounds = 2000;
  const GUI_COLOR colours[kTasks] = {GUI_RED, GUI_GREEN, GUI_BLUE, GUI_YELLOW};
  long shared = 0;
  int mismatches[kTasks] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < kTasks; i++) {
    threads.emplace_back([&, i] {
      GUI_Lock();
      GUI_SetColor(colours[i]);
      GUI_Context.DispPosX = static_cast<I16>(i);
      GUI_Unlock();
      for (int r = 0; r < kRounds; r++) {
        GUI_Lock();
        GUI_Lock();
        if (GUI_GetColor() != colours[i] || GUI_Context.DispPosX != i) {
          mismatches[i]++;
        }
        long v = shared;
        std::this_thread::yield();
        shared = v + 1;
        GUI_Unlock();
        GUI_Unlock();
      }
    });
  }
  for (std::thread& t : threads) {
    t.join();
  }
  EXPECT_EQ(shared, long{kTasks} * kRounds);
  for (int i = 0; i < kTasks; i++) {
    EXPECT_EQ(mismatches[i], 0) << "task " << i;
  }
}

// Each task selects its own window; when another task deletes it, the first one's context
// still names it, and drawing there must come to nothing.
TEST_F(TaskLock, WindowDeletedByAnotherTaskIsNotDrawnInto) {
  Task a, b;
  WM_HWIN w = WM_CreateWindow(10, 10, 40, 40, WM_CF_SHOW, nullptr, 0);
  ASSERT_NE(w, 0);
  a.Run([&] {
    GUI_Lock();
    WM_SelectWindow(w);
    GUI_SetBkColor(GUI_RED);
    GUI_Unlock();
  });
  // The handle comes back as some other block that happens to look like a window.
  std::vector<GUI_HMEM> blocks;
  b.Run([&] {
    WM_DeleteWindow(w);
    GUI_Lock();
    // Handles are handed out in turn, so asking often enough brings w round again.
    for (int i = 0; i < 0x8000 && (blocks.empty() || blocks.back() != w); i++) {
      GUI_HMEM h = GUI_ALLOC_AllocZero(sizeof(WM_Obj));
      if (h == w) {
        WM_Obj* pFake = WM_H2P(h);
        pFake->Rect = {0, 0, 319, 239};
        pFake->Status = WM_SF_ISVIS;
        blocks.push_back(h);
      } else {
        GUI_ALLOC_Free(h);
      }
    }
    GUI_Unlock();
  });
  ASSERT_EQ(blocks.size(), 1u) << "the handle was not handed out again";
  LCD_PIXELINDEX before = LCD_FrameBuffer.aPixel[20][20];
  a.Run([] { GUI_ClearRect(0, 0, 39, 39); });
  EXPECT_EQ(LCD_FrameBuffer.aPixel[20][20], before);
  EXPECT_NE(before, static_cast<LCD_PIXELINDEX>(LCD_Color2Index(GUI_RED)));
  for (GUI_HMEM h : blocks) {
    GUI_ALLOC_Free(h);
  }
}

TEST(TaskClock, TimeIsInMillisecondsAndAdvances) {
  GUI_X_Init();
  int t0 = GUI_GetTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  int dt = GUI_GetTime() - t0;
  EXPECT_GE(dt, 30);
}

WM_HWIN g_hRed;

void cbFillOwn(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId == WM_PAINT) {
    GUI_SetBkColor(pMsg->hWin == g_hRed ? GUI_RED : GUI_BLUE);
    GUI_Clear();
  }
}

// One task moves windows while another repaints them: the lock keeps each walk and each
// paint whole, the painting task keeps its own colour, and once both are done the picture
// has no stale pixel.
TEST_F(TaskLock, OneTaskRepaintsWhileAnotherMovesWindows) {
  WM_SetDesktopColor(GUI_BLACK);
  g_hRed = WM_CreateWindow(10, 10, 60, 40, WM_CF_SHOW, cbFillOwn, 0);
  WM_HWIN hBlue = WM_CreateWindow(100, 60, 50, 50, WM_CF_SHOW, cbFillOwn, 0);
  Task mover, painter;
  GUI_COLOR colourAfter = 0;
  mover.Start([&] {
    for (int i = 0; i < 300; i++) {
      int d = (i / 40) % 2 ? -3 : 3;
      WM_MoveWindow(i % 2 ? g_hRed : hBlue, d, i % 3 - 1);
    }
  });
  painter.Start([&] {
    LockedSetColor(GUI_YELLOW);
    for (int i = 0; i < 300; i++) {
      WM_Exec();
    }
    colourAfter = LockedGetColor();
  });
  mover.Wait();
  painter.Wait();
  painter.Run([] {
    while (WM_Exec()) {
    }
  });
  EXPECT_EQ(colourAfter, GUI_YELLOW);
  GUI_RECT red, blue;
  WM_GetWindowRectEx(g_hRed, &red);
  WM_GetWindowRectEx(hBlue, &blue);
  auto In = [](const GUI_RECT& r, int x, int y) {
    return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
  };
  int wrong = 0;
  for (int y = 0; y < LCD_FB_YSIZE; y++) {
    for (int x = 0; x < LCD_FB_XSIZE; x++) {
      GUI_COLOR want = In(blue, x, y) ? GUI_BLUE : In(red, x, y) ? GUI_RED : GUI_BLACK;
      wrong += LCD_FrameBuffer.aPixel[y][x] != LCD_Color2Index(want);
    }
  }
  EXPECT_EQ(wrong, 0);
  WM_DeleteWindow(g_hRed);
  WM_DeleteWindow(hBlue);
  WM_SetDesktopColor(GUI_INVALID_COLOR);
}

} // namespace
