/*
 * GUI_PID.cpp: the state of the pointer input device. A touch driver (an interrupt
 * handler's task, a polling loop, a simulation's mouse) stores what the device reports;
 * the window manager's dispatch reads it back and turns changes into messages.
 */

#include "GUI_Protected.h"

/*********************************************************************
 *
 *       Static data
 */
static GUI_PID_STATE _State;

/*********************************************************************
 *
 *       Public functions
 */
int GUI_PID_GetState(GUI_PID_STATE* pState) {
  GUI_LOCK();
  int r = _State.Pressed;
  if (pState) {
    *pState = _State;
  }
  GUI_UNLOCK();
  return r;
}

/* Pressed is kept as 0 or 1: the dispatch compares pressed states by value, and a driver
 * that reports its pressure level must not look like a new press with every change. */
void GUI_PID_StoreState(const GUI_PID_STATE* pState) {
  if (pState == nullptr) {
    return;
  }
  GUI_LOCK();
  _State.x = pState->x;
  _State.y = pState->y;
  _State.Pressed = static_cast<U8>(pState->Pressed != 0);
  GUI_UNLOCK();
}
