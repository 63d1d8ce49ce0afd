/*
 * GUITimer.cpp: one-shot software timers. The timers wait in one list sorted by due time,
 * so GUI_TIMER_Exec only ever looks at the head. A timer leaves the list when it fires;
 * its owner re-arms it (mostly from the callback) or deletes it.
 */

#include "GUI_Protected.h"

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  GUI_TIMER_CALLBACK* cb;
  GUI_TIMER_HANDLE hNext; /* 0 at the end of the list */
  int Flags;
  U32 Context;           /* handed back to the callback */
  GUI_TIMER_TIME t0;     /* due time */
  GUI_TIMER_TIME Period; /* interval of GUI_TIMER_Restart */
} GUI_TIMER_Obj;

/*********************************************************************
 *
 *       Static prototypes
 */
static GUI_TIMER_Obj* _h2p(GUI_TIMER_HANDLE hObj);
static int _TimeDiff(GUI_TIMER_TIME a, GUI_TIMER_TIME b);
static void _Link(GUI_TIMER_HANDLE hObj);
static void _Unlink(GUI_TIMER_HANDLE hObj);
static void _Relink(GUI_TIMER_HANDLE hObj);

/*********************************************************************
 *
 *       Static data
 */
static GUI_TIMER_HANDLE hFirstTimer;
static GUI_TIMER_HANDLE _hActiveTimer; /* the timer whose callback ran last */

/*********************************************************************
 *
 *       Public functions
 */
GUI_TIMER_HANDLE GUI_TIMER_Create(GUI_TIMER_CALLBACK* cb, int Time, U32 Context, int Flags) {
  GUI_TIMER_HANDLE hObj;
  GUI_TIMER_Obj* pObj;
  /* A new timer is due at once; its owner sets the due time with GUI_TIMER_SetDelay. */
  (void)Time;
  (void)Flags;
  GUI_LOCK();
  GUI_pfTimerExec = GUI_TIMER_Exec;
  hObj = GUI_ALLOC_AllocZero(sizeof(GUI_TIMER_Obj));
  pObj = _h2p(hObj);
  if (pObj) {
    pObj->cb = cb;
    pObj->Context = Context;
    _Link(hObj);
  }
  GUI_UNLOCK();
  return hObj;
}

void GUI_TIMER_Delete(GUI_TIMER_HANDLE hObj) {
  GUI_LOCK();
  if (_h2p(hObj)) {
    _Unlink(hObj);
    GUI_ALLOC_Free(hObj);
  }
  GUI_UNLOCK();
}

void GUI_TIMER_SetPeriod(GUI_TIMER_HANDLE hObj, GUI_TIMER_TIME Period) {
  GUI_TIMER_Obj* pObj;
  GUI_LOCK();
  pObj = _h2p(hObj);
  if (pObj) {
    pObj->Period = Period;
  }
  GUI_UNLOCK();
}

/* Leaves the list as it is: a listed timer moved earlier waits behind the timers before
 * it, one moved later holds up those behind it. */
void GUI_TIMER_SetTime(GUI_TIMER_HANDLE hObj, GUI_TIMER_TIME Time) {
  GUI_TIMER_Obj* pObj;
  GUI_LOCK();
  pObj = _h2p(hObj);
  if (pObj) {
    pObj->t0 = Time;
  }
  GUI_UNLOCK();
}

/* Delay is the due time itself, not an interval from now. */
void GUI_TIMER_SetDelay(GUI_TIMER_HANDLE hObj, GUI_TIMER_TIME Delay) {
  GUI_TIMER_Obj* pObj;
  GUI_LOCK();
  pObj = _h2p(hObj);
  if (pObj) {
    pObj->t0 = Delay;
    _Relink(hObj);
  }
  GUI_UNLOCK();
}

/* Handle 0 names the timer whose callback ran last, so a callback re-arms its own timer
 * without knowing its handle. */
void GUI_TIMER_Restart(GUI_TIMER_HANDLE hObj) {
  GUI_TIMER_Obj* pObj;
  GUI_LOCK();
  if (hObj == 0) {
    hObj = _hActiveTimer;
  }
  pObj = _h2p(hObj);
  if (pObj) {
    pObj->t0 = (GUI_TIMER_TIME)((U32)GUI_GetTime() + (U32)pObj->Period);
    _Relink(hObj);
  }
  GUI_UNLOCK();
}

int GUI_TIMER_Exec(void) {
  GUI_TIMER_TIME t = GUI_GetTime();
  int r = 0;
  GUI_LOCK();
  while (hFirstTimer) {
    GUI_TIMER_Obj* pObj = _h2p(hFirstTimer);
    GUI_TIMER_MESSAGE tm;
    GUI_TIMER_CALLBACK* cb;
    if (_TimeDiff(pObj->t0, t) > 0) {
      break;
    }
    tm.Time = t;
    tm.Context = pObj->Context;
    cb = pObj->cb;
    _hActiveTimer = hFirstTimer;
    /* Out of the list before the callback runs: the callback may re-arm, delete or create
     * timers, so nothing of this timer is touched afterwards. */
    hFirstTimer = pObj->hNext;
    if (cb) {
      cb(&tm);
    }
    r = 1;
  }
  GUI_UNLOCK();
  return r;
}

/*********************************************************************
 *
 *       Static functions
 */
/* Null for handle 0 and for a deleted timer, which makes every operation on them a no-op
 * as long as the pool has not given the deleted timer's handle to a new block: it hands out
 * every other free handle first, but a handle kept long after its timer was deleted may
 * name another object by then. */
static GUI_TIMER_Obj* _h2p(GUI_TIMER_HANDLE hObj) {
  return (GUI_TIMER_Obj*)GUI_ALLOC_h2p(hObj);
}

/* Times are compared by their difference in wrapping 32-bit arithmetic, so the order
 * survives the overflow of the clock. */
static int _TimeDiff(GUI_TIMER_TIME a, GUI_TIMER_TIME b) {
  return (int)((U32)a - (U32)b);
}

/* Before the first timer due at the same time or later: of timers due together, the one
 * inserted last runs first. */
static void _Link(GUI_TIMER_HANDLE hObj) {
  GUI_TIMER_Obj* pObj = _h2p(hObj);
  GUI_TIMER_HANDLE hPrev;
  GUI_TIMER_Obj* pPrev;
  if (hFirstTimer == 0 || _TimeDiff(pObj->t0, _h2p(hFirstTimer)->t0) <= 0) {
    pObj->hNext = hFirstTimer;
    hFirstTimer = hObj;
    return;
  }
  hPrev = hFirstTimer;
  pPrev = _h2p(hPrev);
  while (pPrev->hNext && _TimeDiff(pObj->t0, _h2p(pPrev->hNext)->t0) > 0) {
    hPrev = pPrev->hNext;
    pPrev = _h2p(hPrev);
  }
  pObj->hNext = pPrev->hNext;
  pPrev->hNext = hObj;
}

static void _Unlink(GUI_TIMER_HANDLE hObj) {
  GUI_TIMER_HANDLE h;
  if (hFirstTimer == hObj) {
    hFirstTimer = _h2p(hObj)->hNext;
    return;
  }
  for (h = hFirstTimer; h; h = _h2p(h)->hNext) {
    GUI_TIMER_Obj* p = _h2p(h);
    if (p->hNext == hObj) {
      p->hNext = _h2p(hObj)->hNext;
      return;
    }
  }
}

static void _Relink(GUI_TIMER_HANDLE hObj) {
  _Unlink(hObj);
  _Link(hObj);
}
