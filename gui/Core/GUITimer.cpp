/*
 * GUITimer.cpp: one-shot software timers. The timers wait in one list sorted by due time,
 * so GUI_TIMER_Exec only ever looks at the head. A timer leaves the list when it fires;
 * its owner re-arms it (mostly from the callback) or deletes it.
 *
 * A timer's handle is its memory block's handle with a generation number above it. The
 * pool gives a freed block's handle to a new block sooner or later, so a handle kept after
 * its timer was deleted would otherwise name whatever lives there now; every timer is
 * also kept in a second list of all timers, and a handle counts only if it names a block
 * of that list whose timer carries the same generation.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
/* The pool's block handles fit below the generation: GUI_ALLOC_NUMBLOCKS is GUI_ALLOC_SIZE
 * / 24, so 10 bits serve pools up to 24 KB. A block handle beyond them gets no timer. */
#define TIMER_BLOCK_BITS 10
#define TIMER_BLOCK_MASK ((1 << TIMER_BLOCK_BITS) - 1)
#define TIMER_NUM_GENERATIONS (1 << (15 - TIMER_BLOCK_BITS)) /* handles stay positive */

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  GUI_TIMER_CALLBACK* cb;
  GUI_TIMER_HANDLE hNext; /* 0 at the end of the list */
  int Flags;
  U32 Context;               /* handed back to the callback */
  GUI_TIMER_TIME t0;         /* due time */
  GUI_TIMER_TIME Period;     /* interval of GUI_TIMER_Restart */
  GUI_TIMER_HANDLE hSelf;    /* the handle given out, generation included */
  GUI_TIMER_HANDLE hNextAll; /* the next of all timers, listed or not; 0 at the end */
} GUI_TIMER_Obj;

static_assert(TIMER_NUM_GENERATIONS >= 2,
              "a deleted timer's handle must differ from its successor's");
static_assert(((TIMER_NUM_GENERATIONS - 1) << TIMER_BLOCK_BITS | TIMER_BLOCK_MASK) <= 0x7FFF,
              "timer handles are positive 16-bit");

/*********************************************************************
 *
 *       Static prototypes
 */
static GUI_TIMER_Obj* _h2p(GUI_TIMER_HANDLE hObj);
static GUI_TIMER_Obj* _Validate(GUI_TIMER_HANDLE hObj);
static int _TimeDiff(GUI_TIMER_TIME a, GUI_TIMER_TIME b);
static void _Link(GUI_TIMER_HANDLE hObj);
static void _Unlink(GUI_TIMER_HANDLE hObj);
static void _Relink(GUI_TIMER_HANDLE hObj);
static void _UnlinkAll(GUI_TIMER_HANDLE hObj);

/*********************************************************************
 *
 *       Static data
 */
static GUI_TIMER_HANDLE hFirstTimer;
static GUI_TIMER_HANDLE _hActiveTimer; /* the timer whose callback ran last */
static GUI_TIMER_HANDLE _hFirstAll;    /* every timer that exists */
static int _Generation;                /* of the timer created last */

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
  GUI_HMEM hBlock = GUI_ALLOC_AllocZero(sizeof(GUI_TIMER_Obj));
  if (hBlock & ~TIMER_BLOCK_MASK) {
    GUI_ALLOC_Free(hBlock);
    hBlock = 0;
  }
  hObj = 0;
  pObj = _h2p(hBlock);
  if (pObj) {
    _Generation = (_Generation + 1) % TIMER_NUM_GENERATIONS;
    hObj = (GUI_TIMER_HANDLE)(hBlock | (_Generation << TIMER_BLOCK_BITS));
    pObj->cb = cb;
    pObj->Context = Context;
    pObj->hSelf = hObj;
    pObj->hNextAll = _hFirstAll;
    _hFirstAll = hObj;
    _Link(hObj);
  }
  GUI_UNLOCK();
  return hObj;
}

void GUI_TIMER_Delete(GUI_TIMER_HANDLE hObj) {
  GUI_LOCK();
  if (_Validate(hObj)) {
    _Unlink(hObj);
    _UnlinkAll(hObj);
    if (_hActiveTimer == hObj) {
      _hActiveTimer = 0; /* Restart(0) names no timer now */
    }
    GUI_ALLOC_Free((GUI_HMEM)(hObj & TIMER_BLOCK_MASK));
  }
  GUI_UNLOCK();
}

void GUI_TIMER_SetPeriod(GUI_TIMER_HANDLE hObj, GUI_TIMER_TIME Period) {
  GUI_TIMER_Obj* pObj;
  GUI_LOCK();
  pObj = _Validate(hObj);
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
  pObj = _Validate(hObj);
  if (pObj) {
    pObj->t0 = Time;
  }
  GUI_UNLOCK();
}

/* Delay is the due time itself, not an interval from now. */
void GUI_TIMER_SetDelay(GUI_TIMER_HANDLE hObj, GUI_TIMER_TIME Delay) {
  GUI_TIMER_Obj* pObj;
  GUI_LOCK();
  pObj = _Validate(hObj);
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
  pObj = _Validate(hObj);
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
/* For handles that the list gave: valid ones. */
static GUI_TIMER_Obj* _h2p(GUI_TIMER_HANDLE hObj) {
  return (GUI_TIMER_Obj*)GUI_ALLOC_h2p((GUI_HMEM)(hObj & TIMER_BLOCK_MASK));
}

/* For handles from outside: null for handle 0, and for a handle whose timer was deleted,
 * whatever its block holds now, which a debug build reports. */
static GUI_TIMER_Obj* _Validate(GUI_TIMER_HANDLE hObj) {
  GUI_DEBUG_ASSERT_LOCKED();
  if (hObj == 0) {
    return nullptr;
  }
  for (GUI_TIMER_HANDLE h = _hFirstAll; h; h = _h2p(h)->hNextAll) {
    if (h == hObj) {
      return _h2p(h);
    }
  }
  GUI_DEBUG_ASSERT(!"a handle of a deleted timer");
  return nullptr;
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

static void _UnlinkAll(GUI_TIMER_HANDLE hObj) {
  GUI_TIMER_HANDLE* phLink = &_hFirstAll;
  while (*phLink != hObj) {
    phLink = &_h2p(*phLink)->hNextAll;
  }
  *phLink = _h2p(hObj)->hNextAll;
}
