/*
 * WM_SetpfPollPID.cpp: the setter of the window manager's poll hook for the pointer
 * device.
 */

#include "GUI_Private.h"
#include "WM.h"

#if GUI_WINSUPPORT

/*********************************************************************
 *
 *       Public functions
 */
/* No lock: a single pointer store, and the hook is meant to be set once at start-up. */
WM_tfPollPID* WM_SetpfPollPID(WM_tfPollPID* pf) {
  WM_tfPollPID* pfPrev = WM_pfPollPID;
  WM_pfPollPID = pf;
  return pfPrev;
}

#endif /* GUI_WINSUPPORT */
