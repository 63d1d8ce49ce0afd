// Software timers on the target, driven by the board's millisecond tick.

#include "GUI_Protected.h"
#include "GUI_X.h"
#include "TARGET_Check.h"

#include <string.h>

namespace {

constexpr int FILL_SIZE = 4; /* small: the pool runs out of handles before it runs out of bytes */

int _NumCalls;
GUI_TIMER_HANDLE _hPeriodic;
U32 _aOrder[4];

void _cbCount(GUI_TIMER_MESSAGE* pTM) {
  if (_NumCalls < 4) {
    _aOrder[_NumCalls] = pTM->Context;
  }
  _NumCalls++;
}

void _cbPeriodic(GUI_TIMER_MESSAGE* pTM) {
  _cbCount(pTM);
  GUI_TIMER_Restart(0);
}

void _Tick(int n) {
  while (n-- > 0) {
    GUI_X_TickMs();
  }
}

/* A release build has no debug checks: a handle kept after its timer was deleted must
 * still name nothing once the pool has handed every block handle out again, so the blocks
 * that took them over keep what their owners wrote. */
void _CheckStaleHandle() {
  static GUI_HMEM ahFill[GUI_ALLOC_SIZE / 8];
  const U8 Pattern = 0xA5;
  GUI_TIMER_HANDLE hStale = GUI_TIMER_Create(_cbCount, 0, 7, 0);
  GUI_TIMER_SetPeriod(hStale, 1000);
  GUI_TIMER_Delete(hStale);
  int NumFill = 0;
  GUI_HMEM hFill;
  while (NumFill < static_cast<int>(sizeof(ahFill) / sizeof(ahFill[0])) &&
         (hFill = GUI_ALLOC_AllocNoInit(FILL_SIZE)) != 0) {
    memset(GUI_ALLOC_h2p(hFill), Pattern, FILL_SIZE);
    ahFill[NumFill++] = hFill;
  }
  TARGET_CHECK(NumFill > 0);
  GUI_TIMER_Restart(hStale);
  GUI_TIMER_SetPeriod(hStale, 5);
  GUI_TIMER_SetTime(hStale, 5);
  GUI_TIMER_SetDelay(hStale, 5);
  GUI_TIMER_Delete(hStale);
  int NumChanged = 0;
  for (int i = 0; i < NumFill; i++) {
    const U8* p = static_cast<const U8*>(GUI_ALLOC_h2p(ahFill[i]));
    for (int b = 0; b < FILL_SIZE; b++) {
      NumChanged += p == nullptr || p[b] != Pattern;
    }
    GUI_ALLOC_Free(ahFill[i]);
  }
  TARGET_CHECK_EQ_INT(NumChanged, 0);
  TARGET_CHECK_EQ_INT(GUI_TIMER_Exec(), 0);
}

} // namespace

int main() {
  GUI_Init();
  TARGET_CHECK_EQ_INT(GUI_TIMER_Exec(), 0);
  // Before any callback has run, handle 0 names no timer: a waiting timer stays as it is.
  GUI_TIMER_HANDLE hWaiting = GUI_TIMER_Create(_cbCount, 0, 9, 0);
  GUI_TIMER_SetDelay(hWaiting, GUI_GetTime() + 50);
  GUI_TIMER_Restart(0);
  TARGET_CHECK_EQ_INT(GUI_TIMER_Exec(), 0);
  GUI_TIMER_Delete(hWaiting);
  GUI_TIMER_HANDLE hLate = GUI_TIMER_Create(_cbCount, 0, 2, 0);
  GUI_TIMER_HANDLE hEarly = GUI_TIMER_Create(_cbCount, 0, 1, 0);
  TARGET_CHECK(hLate != 0 && hEarly != 0);
  TARGET_CHECK(GUI_pfTimerExec == GUI_TIMER_Exec);
  GUI_TIMER_SetDelay(hLate, GUI_GetTime() + 20);
  GUI_TIMER_SetDelay(hEarly, GUI_GetTime() + 10);
  _Tick(9);
  TARGET_CHECK_EQ_INT(GUI_TIMER_Exec(), 0);
  _Tick(11);
  TARGET_CHECK_EQ_INT(GUI_pfTimerExec(), 1);
  TARGET_CHECK_EQ_INT(_NumCalls, 2);
  TARGET_CHECK_EQ_INT(_aOrder[0], 1);
  TARGET_CHECK_EQ_INT(_aOrder[1], 2);

  _NumCalls = 0;
  _hPeriodic = GUI_TIMER_Create(_cbPeriodic, 0, 3, 0);
  GUI_TIMER_SetPeriod(_hPeriodic, 5);
  GUI_TIMER_SetDelay(_hPeriodic, GUI_GetTime());
  for (int i = 0; i < 25; i++) {
    GUI_TIMER_Exec();
    _Tick(1);
  }
  TARGET_CHECK_EQ_INT(_NumCalls, 5);
  GUI_TIMER_Delete(_hPeriodic);
  GUI_TIMER_Delete(hLate);
  GUI_TIMER_Delete(hEarly);
  _Tick(100);
  TARGET_CHECK_EQ_INT(GUI_TIMER_Exec(), 0);
  _CheckStaleHandle();
  return TARGET_Result("colour_timer");
}
