// Software timers: order of the list, re-arming and deleting from callbacks, wrap-safe
// times, allocation failure, handle 0 and handles of deleted timers.
//
// The clock is the test's own (GUI_GetTime is wrapped at link time): the timers read the
// time themselves, and the real clock would take 49 days to reach its wrap-around.

#include "GUI_Protected.h"

#include <gtest/gtest.h>

#include <limits.h>

#include <vector>

extern "C" int __wrap_GUI_GetTime(void);

namespace {

int _Now;

constexpr int MAX_FIRED = 64;
constexpr int MAX_TIMERS = 32;

struct FIRED {
  U32 Context;
  int Time;
};

FIRED _aFired[MAX_FIRED];
int _NumFired;

void _Record(GUI_TIMER_MESSAGE* pTM) {
  ASSERT_LT(_NumFired, MAX_FIRED);
  _aFired[_NumFired].Context = pTM->Context;
  _aFired[_NumFired].Time = pTM->Time;
  _NumFired++;
}

void _cbRecord(GUI_TIMER_MESSAGE* pTM) {
  _Record(pTM);
}

class Timer : public ::testing::Test {
protected:
  void SetUp() override {
    _Now = 0;
    _NumFired = 0;
    _NumTimers = 0;
  }
  void TearDown() override {
    for (int i = 0; i < _NumTimers; i++) {
      GUI_TIMER_Delete(_ahTimer[i]);
    }
    // Nothing may be left in the list for the next test.
    _Now = INT_MAX / 2;
    _NumFired = 0;
    EXPECT_EQ(GUI_TIMER_Exec(), 0);
  }
  GUI_TIMER_HANDLE Create(U32 Context, GUI_TIMER_CALLBACK* cb = _cbRecord) {
    GUI_TIMER_HANDLE h = GUI_TIMER_Create(cb, 0, Context, 0);
    EXPECT_NE(h, 0);
    if (_NumTimers < MAX_TIMERS) {
      _ahTimer[_NumTimers++] = h;
    }
    return h;
  }
  GUI_TIMER_HANDLE CreateAt(U32 Context, int t0, GUI_TIMER_CALLBACK* cb = _cbRecord) {
    GUI_TIMER_HANDLE h = Create(Context, cb);
    GUI_TIMER_SetDelay(h, t0);
    return h;
  }
  static std::vector<U32> Fired() {
    std::vector<U32> v;
    for (int i = 0; i < _NumFired; i++) {
      v.push_back(_aFired[i].Context);
    }
    return v;
  }
  GUI_TIMER_HANDLE _ahTimer[MAX_TIMERS];
  int _NumTimers;
};

TEST_F(Timer, NewTimerIsDueAtTimeZeroAndFiresOnce) {
  GUI_pfTimerExec = nullptr;
  EXPECT_EQ(GUI_TIMER_Exec(), 0);
  Create(7);
  EXPECT_EQ(GUI_pfTimerExec, &GUI_TIMER_Exec);
  _Now = 5;
  EXPECT_EQ(GUI_pfTimerExec(), 1);
  ASSERT_EQ(_NumFired, 1);
  EXPECT_EQ(_aFired[0].Context, 7u);
  EXPECT_EQ(_aFired[0].Time, 5);
  EXPECT_EQ(GUI_TIMER_Exec(), 0);
  EXPECT_EQ(_NumFired, 1);
}

TEST_F(Timer, RunsInOrderOfDueTimeAndOnlyWhenDue) {
  CreateAt(1, 300);
  CreateAt(2, 100);
  CreateAt(3, 200);
  CreateAt(4, 250);
  _Now = 99;
  EXPECT_EQ(GUI_TIMER_Exec(), 0);
  _Now = 200;
  EXPECT_EQ(GUI_TIMER_Exec(), 1);
  EXPECT_EQ(Fired(), (std::vector<U32>{2, 3}));
  _Now = 1000;
  EXPECT_EQ(GUI_TIMER_Exec(), 1);
  EXPECT_EQ(Fired(), (std::vector<U32>{2, 3, 4, 1}));
  for (int i = 0; i < _NumFired; i++) {
    EXPECT_EQ(_aFired[i].Time, i < 2 ? 200 : 1000);
  }
}

TEST_F(Timer, SameDueTimeRunsTheLastInsertedFirst) {
  CreateAt(1, 50);
  CreateAt(2, 50);
  CreateAt(3, 10);
  CreateAt(4, 50);
  _Now = 50;
  EXPECT_EQ(GUI_TIMER_Exec(), 1);
  EXPECT_EQ(Fired(), (std::vector<U32>{3, 4, 2, 1}));
}

TEST_F(Timer, SetDelayIsAnAbsoluteTimeAndRearmsAFiredTimer) {
  GUI_TIMER_HANDLE h = Create(1);
  _Now = 400;
  GUI_TIMER_SetDelay(h, 500);
  EXPECT_EQ(GUI_TIMER_Exec(), 0);
  _Now = 499;
  EXPECT_EQ(GUI_TIMER_Exec(), 0);
  _Now = 500;
  EXPECT_EQ(GUI_TIMER_Exec(), 1);
  GUI_TIMER_SetDelay(h, 600);
  _Now = 600;
  EXPECT_EQ(GUI_TIMER_Exec(), 1);
  EXPECT_EQ(Fired(), (std::vector<U32>{1, 1}));
}

TEST_F(Timer, RestartUsesTheCurrentTimePlusThePeriod) {
  GUI_TIMER_HANDLE h = CreateAt(1, 100);
  GUI_TIMER_SetPeriod(h, 30);
  _Now = 100;
  EXPECT_EQ(GUI_TIMER_Exec(), 1);
  _Now = 110;
  GUI_TIMER_Restart(h);
  _Now = 139;
  EXPECT_EQ(GUI_TIMER_Exec(), 0);
  _Now = 140;
  EXPECT_EQ(GUI_TIMER_Exec(), 1);
  EXPECT_EQ(_NumFired, 2);
}

// A listed timer moved earlier by SetTime stays where it is: the head, not yet due, holds
// it up until the head's own time.
TEST_F(Timer, SetTimeDoesNotReorderTheList) {
  CreateAt(1, 200);
  GUI_TIMER_HANDLE h2 = CreateAt(2, 300);
  GUI_TIMER_SetTime(h2, 50);
  _Now = 100;
  EXPECT_EQ(GUI_TIMER_Exec(), 0);
  _Now = 200;
  EXPECT_EQ(GUI_TIMER_Exec(), 1);
  EXPECT_EQ(Fired(), (std::vector<U32>{1, 2}));
}

// Callbacks re-arm, delete and create timers while GUI_TIMER_Exec walks the list.
GUI_TIMER_HANDLE _hOther;
GUI_TIMER_HANDLE _hSelf;
int _NumRestarts;

void _cbRestartOnce(GUI_TIMER_MESSAGE* pTM) {
  _Record(pTM);
  if (_NumRestarts++ == 0) {
    GUI_TIMER_Restart(0);
  }
}

void _cbDeleteSelf(GUI_TIMER_MESSAGE* pTM) {
  _Record(pTM);
  GUI_TIMER_Delete(_hSelf);
}

void _cbDeleteOther(GUI_TIMER_MESSAGE* pTM) {
  _Record(pTM);
  GUI_TIMER_Delete(_hOther);
}

void _cbCreate(GUI_TIMER_MESSAGE* pTM) {
  _Record(pTM);
  _hOther = GUI_TIMER_Create(_cbRecord, 0, 99, 0);
}

TEST_F(Timer, RestartFromTheCallbackWithPeriodZeroRunsAgainInTheSamePass) {
  _NumRestarts = 0;
  CreateAt(1, 10, _cbRestartOnce);
  CreateAt(2, 20);
  _Now = 20;
  EXPECT_EQ(GUI_TIMER_Exec(), 1);
  EXPECT_EQ(Fired(), (std::vector<U32>{1, 1, 2}));
}

TEST_F(Timer, RestartFromTheCallbackArmsItsOwnTimer) {
  _NumRestarts = 0;
  GUI_TIMER_HANDLE h = CreateAt(1, 10, _cbRestartOnce);
  GUI_TIMER_SetPeriod(h, 100);
  _Now = 10;
  EXPECT_EQ(GUI_TIMER_Exec(), 1);
  EXPECT_EQ(_NumFired, 1);
  _Now = 109;
  EXPECT_EQ(GUI_TIMER_Exec(), 0);
  _Now = 110;
  EXPECT_EQ(GUI_TIMER_Exec(), 1);
  EXPECT_EQ(_NumFired, 2);
}

TEST_F(Timer, DeletingFromTheCallbackLeavesTheListIntact) {
  CreateAt(1, 10);
  _hSelf = GUI_TIMER_Create(_cbDeleteSelf, 0, 2, 0);
  GUI_TIMER_SetDelay(_hSelf, 20);
  CreateAt(3, 30);
  _Now = 30;
  EXPECT_EQ(GUI_TIMER_Exec(), 1);
  EXPECT_EQ(Fired(), (std::vector<U32>{1, 2, 3}));
  EXPECT_EQ(GUI_ALLOC_h2p(_hSelf), nullptr);
}

TEST_F(Timer, ACallbackCanDeleteTheNextTimer) {
  CreateAt(1, 10, _cbDeleteOther);
  _hOther = GUI_TIMER_Create(_cbRecord, 0, 2, 0);
  GUI_TIMER_SetDelay(_hOther, 20);
  CreateAt(3, 30);
  _Now = 30;
  EXPECT_EQ(GUI_TIMER_Exec(), 1);
  EXPECT_EQ(Fired(), (std::vector<U32>{1, 3}));
  EXPECT_EQ(GUI_ALLOC_h2p(_hOther), nullptr);
}

TEST_F(Timer, ACallbackCanCreateATimerThatRunsInTheSamePass) {
  CreateAt(1, 10, _cbCreate);
  _Now = 10;
  EXPECT_EQ(GUI_TIMER_Exec(), 1);
  EXPECT_EQ(Fired(), (std::vector<U32>{1, 99}));
  GUI_TIMER_Delete(_hOther);
}

// Due times on both sides of the clock's wrap-around keep their order, for the signed
// (INT_MAX to INT_MIN) and the unsigned (-1 to 0) wrap alike.
TEST_F(Timer, OrderSurvivesTheWrapOfTheClock) {
  const int aBase[] = {INT_MAX, -1};
  for (int Base : aBase) {
    SCOPED_TRACE(Base);
    auto At = [Base](int d) {
      return static_cast<int>(static_cast<U32>(Base) + static_cast<U32>(d));
    };
    _NumFired = 0;
    _Now = At(-20);
    CreateAt(2, At(5));
    CreateAt(1, At(-5));
    CreateAt(3, At(15));
    GUI_TIMER_HANDLE hRestart = CreateAt(4, At(-10));
    GUI_TIMER_SetPeriod(hRestart, 30);
    _Now = At(-10);
    EXPECT_EQ(GUI_TIMER_Exec(), 1);
    GUI_TIMER_Restart(hRestart); // due at At(20), beyond the wrap
    _Now = At(-5);
    EXPECT_EQ(GUI_TIMER_Exec(), 1);
    _Now = At(4);
    EXPECT_EQ(GUI_TIMER_Exec(), 0);
    _Now = At(15);
    EXPECT_EQ(GUI_TIMER_Exec(), 1);
    _Now = At(19);
    EXPECT_EQ(GUI_TIMER_Exec(), 0);
    _Now = At(20);
    EXPECT_EQ(GUI_TIMER_Exec(), 1);
    EXPECT_EQ(Fired(), (std::vector<U32>{4, 1, 2, 3, 4}));
  }
}

TEST_F(Timer, HandleZeroNamesNoTimer) {
  GUI_TIMER_SetPeriod(0, 5);
  GUI_TIMER_SetTime(0, 5);
  GUI_TIMER_SetDelay(0, 5);
  GUI_TIMER_Restart(0); // before any callback has run
  GUI_TIMER_Delete(0);
  _Now = 100;
  EXPECT_EQ(GUI_TIMER_Exec(), 0);
  // Restart(0) names the timer that ran last; once that one is deleted it does nothing.
  GUI_TIMER_HANDLE hLast = CreateAt(2, 10);
  EXPECT_EQ(GUI_TIMER_Exec(), 1);
  GUI_TIMER_Delete(hLast);
  _ahTimer[--_NumTimers] = 0;
  GUI_TIMER_Restart(0);
  EXPECT_EQ(GUI_TIMER_Exec(), 0);
  EXPECT_EQ(_NumFired, 1);
}

// A handle kept after its timer was deleted, once the pool has handed every block handle
// out again: it then names a block that belongs to someone else. Each operation on it is
// a misuse that the debug check stops before anything is written.
using TimerDeathTest = Timer;
TEST_F(TimerDeathTest, StaleHandleIsCaughtWhenItsBlockIsReused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct CASE {
    const char* pName;
    void (*pfUse)(GUI_TIMER_HANDLE h);
  };
  static const CASE aCase[] = {
      {"Restart", [](GUI_TIMER_HANDLE h) { GUI_TIMER_Restart(h); }},
      {"SetPeriod", [](GUI_TIMER_HANDLE h) { GUI_TIMER_SetPeriod(h, 5); }},
      {"SetTime", [](GUI_TIMER_HANDLE h) { GUI_TIMER_SetTime(h, 5); }},
      {"SetDelay", [](GUI_TIMER_HANDLE h) { GUI_TIMER_SetDelay(h, 5); }},
      {"Delete", [](GUI_TIMER_HANDLE h) { GUI_TIMER_Delete(h); }},
  };
  GUI_TIMER_HANDLE hStale = GUI_TIMER_Create(_cbRecord, 0, 1, 0);
  ASSERT_NE(hStale, 0);
  GUI_TIMER_Delete(hStale);
  static GUI_HMEM ahFill[GUI_ALLOC_SIZE / 8];
  int NumFill = 0;
  GUI_HMEM hFill;
  while (NumFill < static_cast<int>(sizeof(ahFill) / sizeof(ahFill[0])) &&
         (hFill = GUI_ALLOC_AllocZero(sizeof(U32))) != 0) {
    ahFill[NumFill++] = hFill;
  }
  for (const CASE& Case : aCase) {
    SCOPED_TRACE(Case.pName);
    EXPECT_DEATH(Case.pfUse(hStale), "deleted timer");
  }
  for (int i = 0; i < NumFill; i++) {
    GUI_ALLOC_Free(ahFill[i]);
  }
}

TEST_F(Timer, FailedAllocationGivesHandleZeroAndLinksNothing) {
  CreateAt(1, 50);
  // Fill the pool: large blocks first, then whatever small ones still fit.
  static GUI_HMEM ahFill[GUI_ALLOC_SIZE / 8];
  int NumFill = 0;
  for (GUI_ALLOC_DATATYPE Size = 1024; Size >= 1; Size /= 2) {
    GUI_HMEM hFill;
    while (NumFill < static_cast<int>(sizeof(ahFill) / sizeof(ahFill[0])) &&
           (hFill = GUI_ALLOC_AllocNoInit(Size)) != 0) {
      ahFill[NumFill++] = hFill;
    }
  }
  GUI_pfTimerExec = nullptr;
  EXPECT_EQ(GUI_TIMER_Create(_cbRecord, 0, 2, 0), 0);
  for (int i = 0; i < NumFill; i++) {
    GUI_ALLOC_Free(ahFill[i]);
  }
  _Now = 100;
  EXPECT_EQ(GUI_TIMER_Exec(), 1);
  EXPECT_EQ(Fired(), (std::vector<U32>{1}));
}

} // namespace

extern "C" int __wrap_GUI_GetTime(void) {
  return _Now;
}
