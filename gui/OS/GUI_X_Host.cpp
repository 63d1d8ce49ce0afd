/*
 * GUI_X_Host.cpp: the port for a hosted build. Every thread is a task; the library
 * semaphore is a standard mutex, which suffices because GUI_Lock counts the nesting and
 * the thread that takes the semaphore is always the one that gives it back.
 */

#include "GUI.h"
#include "GUI_X.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

/*********************************************************************
 *
 *       Static data
 */
static std::mutex _Semaphore;
static std::atomic<U32> _LastTaskId{0};
static thread_local U32 _TaskId;
static std::atomic<long long> _StartMs{0};

U32 GUI_X_NumSemTakes;

/*********************************************************************
 *
 *       Static prototypes
 */
static long long _NowMs(void);

/*********************************************************************
 *
 *       Public functions
 */
void GUI_X_Init(void) {
  _StartMs.store(_NowMs(), std::memory_order_relaxed);
}

void GUI_X_InitOS(void) {}

void GUI_X_Lock(void) {
  _Semaphore.lock();
  GUI_X_NumSemTakes++;
}

void GUI_X_Unlock(void) {
  _Semaphore.unlock();
}

U32 GUI_X_GetTaskId(void) {
  if (_TaskId == 0) {
    _TaskId = _LastTaskId.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  return _TaskId;
}

int GUI_X_GetTime(void) {
  /* Wraps in 32 bits like a target's tick counter; callers compare differences only. */
  return static_cast<int>(static_cast<U32>(_NowMs() - _StartMs.load(std::memory_order_relaxed)));
}

/* The host's clock runs by itself. */
void GUI_X_TickMs(void) {}

GUI_TIMER_TIME GUI_GetTime(void) {
  return GUI_X_GetTime();
}

void GUI_X_Delay(int ms) {
  if (ms > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

/*********************************************************************
 *
 *       Static functions
 */
static long long _NowMs(void) {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
