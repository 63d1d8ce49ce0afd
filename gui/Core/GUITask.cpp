/*
 * GUITask.cpp: the library lock. A task may take it again while it holds it; only the
 * outermost level touches the semaphore. Each drawing task has its own copy of the
 * drawing context, swapped in when the lock passes to a different task, so colours, font,
 * text position and window selection never leak from one task into another.
 */

#include "GUI_Private.h"

#include <atomic>
#include <string.h>

#if GUI_OS

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  U32 TaskID; /* 0: the slot is free */
  GUI_CONTEXT Context;
} GUITASK_SAVE;

/*********************************************************************
 *
 *       Static prototypes
 */
static int _GetTaskNo(void);

/*********************************************************************
 *
 *       Static data
 */
static GUITASK_SAVE _Save[GUI_MAXTASK];

/* Read by tasks that do not hold the lock: a holder stores _TaskIDLock before it raises
 * _EntranceCnt (release), so whoever sees a nonzero count (acquire) also sees the id of
 * the task that holds it. */
static std::atomic<int> _EntranceCnt{0};
static std::atomic<U32> _TaskIDLock{0};

/*********************************************************************
 *
 *       Public data
 */
void (*GUITASK_pfOnSwitch)(int TaskNo);
int GUITASK__CurrentTaskNo = -1;

/*********************************************************************
 *
 *       Public functions
 */
void GUI_Lock(void) {
  if (_EntranceCnt.load(std::memory_order_acquire) == 0) {
    GUI_X_Lock();
    _TaskIDLock.store(GUI_X_GetTaskId(), std::memory_order_relaxed);
  } else if (GUI_X_GetTaskId() != _TaskIDLock.load(std::memory_order_relaxed)) {
    GUI_X_Lock();
    _TaskIDLock.store(GUI_X_GetTaskId(), std::memory_order_relaxed);
  }
  if (_EntranceCnt.fetch_add(1, std::memory_order_release) == 0) {
    int TaskNo = _GetTaskNo();
    if (TaskNo != GUITASK__CurrentTaskNo) {
      if (GUITASK__CurrentTaskNo >= 0) {
        if (GUITASK_pfOnSwitch) { /* while the outgoing task's context is still the live one */
          GUITASK_pfOnSwitch(TaskNo);
        }
        memcpy(&_Save[GUITASK__CurrentTaskNo].Context, &GUI_Context, sizeof(GUI_Context));
        memcpy(&GUI_Context, &_Save[TaskNo].Context, sizeof(GUI_Context));
      }
      GUITASK__CurrentTaskNo = TaskNo;
    }
  }
}

void GUI_Unlock(void) {
  if (_EntranceCnt.fetch_sub(1, std::memory_order_release) == 1) {
    GUI_X_Unlock();
  }
}

/* Only a task that holds the lock can see its own id in _TaskIDLock with a nonzero count:
 * the id is stored before the count rises and stays after it falls. */
int GUITASK_IsLockedByMe(void) {
  return _EntranceCnt.load(std::memory_order_acquire) > 0 &&
         _TaskIDLock.load(std::memory_order_relaxed) == GUI_X_GetTaskId();
}

void GUITASK_Init(void) {
  GUITASK__CurrentTaskNo = -1;
  GUI_X_InitOS();
}

void GUITASK_CopyContext(void) {
  for (int i = 0; i < GUI_MAXTASK; i++) {
    memcpy(&_Save[i].Context, &GUI_Context, sizeof(GUI_Context));
    _Save[i].TaskID = 0;
  }
}

/*********************************************************************
 *
 *       Static functions
 */
/* Slots are handed out in order and kept for the whole run; a task beyond the last slot
 * shares slot 0 and with it that task's context. */
static int _GetTaskNo(void) {
  U32 TaskId = GUI_X_GetTaskId();
  for (int i = 0; i < GUI_MAXTASK; i++) {
    if (_Save[i].TaskID == TaskId) {
      return i;
    }
    if (_Save[i].TaskID == 0) {
      _Save[i].TaskID = TaskId;
      return i;
    }
  }
  return 0;
}

#endif /* GUI_OS */
