// Software timers on the target, driven by the board's millisecond tick.

#include "GUI_Protected.h"
#include "GUI_X.h"
#include "TARGET_Check.h"

namespace {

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
  return TARGET_Result("colour_timer");
}
