/*
 * Maps trace event ids to names and parameter kinds, and keeps what the board last reported of its
 * trace and step mode. The event table begins as a copy of a constant table built from the
 * built-in list; TRACE_AddEvent changes the copy and TRACE_Init restores it. A menu command only
 * leaves a request in PendingTraceCode or PendingStepCmd. The state shown to the user changes when
 * TRACE_OnTraceReply, TRACE_OnNoReply or TRACE_OnStepReply reports the outcome, so the status text
 * follows the board and not the menu.
 */
#include "TRACE.h"

#include "TASK.h"

#include <atomic>
#include <cstdio>
#include <cstring>

struct TRACE_EVENT {
  char acName[TRACE_NAME_SIZE];
  uint32_t Kinds;
};

struct TRACE_BUILTIN {
  int Id;
  const char* pName;
  uint32_t Kinds;
};

// Read the kinds from the right: 0x21 is a pointer followed by an integer, 0x22 is two pointers.
static constexpr TRACE_BUILTIN _aBuiltIn[] = {
    {1, "Task deactivation", 0x00},   {2, "Task activation", 0x00},
    {3, "Timer callback", 0x00},      {10, "OS_Delay", 0x01},
    {11, "OS_DelayUntil", 0x01},      {12, "OS_SetPriority", 0x00},
    {13, "OS_WakeTask", 0x00},        {14, "OS_CreateTask", 0x02},
    {15, "OS_Terminate", 0x02},       {20, "OS_WaitEvent", 0x01},
    {21, "OS_WaitEvent_Timed", 0x01}, {22, "OS_SignalEvent", 0x01},
    {23, "OS_ClearEvents", 0x01},     {30, "OS_CreateMB", 0x02},
    {31, "OS_ClearMB", 0x02},         {32, "OS_DeleteMB", 0x02},
    {33, "OS_PutMail", 0x22},         {34, "OS_GetMail", 0x22},
    {35, "OS_PutMailCond", 0x22},     {36, "OS_GetMailCond", 0x22},
    {37, "OS_PutMailTimed", 0x02},    {38, "OS_GetMailTimed", 0x02},
    {40, "OS_PutMail1", 0x21},        {41, "OS_GetMail1", 0x02},
    {42, "OS_PutMailCond1", 0x02},    {43, "OS_GetMailCond1", 0x02},
    {44, "OS_PutMailTimed1", 0x02},   {45, "OS_GetMailTimed1", 0x02},
    {50, "OS_CreateSema", 0x00},      {51, "OS_Use", 0x00},
    {52, "OS_Unuse", 0x00},           {53, "OS_Request", 0x00},
    {54, "OS_GetSemaValue", 0x00},    {60, "OS_CreateCSema", 0x00},
    {61, "OS_DeleteCSema", 0x00},     {62, "OS_SignalCSema", 0x00},
    {63, "OS_WaitCSema", 0x00},       {64, "OS_WaitCSemaTimed", 0x00},
    {70, "OS_CreateTimer", 0x21},     {71, "OS_DeleteTimer", 0x02},
    {72, "OS_StartTimer", 0x02},      {73, "OS_StopTimer", 0x02},
    {74, "OS_RetriggerTimer", 0x02},  {75, "OS_SetTimerPeriod", 0x21},
};

struct TRACE_TABLE {
  TRACE_EVENT aEvent[TRACE_NUM_EVENTS];
};

// Built at compile time, so the table holds the built-in entries before any code runs and
// start-up order cannot matter.
static constexpr TRACE_TABLE _MakeBuiltInTable(void) {
  // The braces zero the whole table, so an id missing from the list has an empty name and no
  // kinds.
  TRACE_TABLE Table{};
  for (const TRACE_BUILTIN& e : _aBuiltIn) {
    // The result is a compile-time constant, so an id outside the table stops the build here.
    TRACE_EVENT& Entry = Table.aEvent[e.Id];
    // Ends after 79 characters at the latest, which leaves the last byte as the terminating zero.
    for (int i = 0; e.pName[i] != 0 && i < TRACE_NAME_SIZE - 1; i++) {
      Entry.acName[i] = e.pName[i];
    }
    Entry.Kinds = e.Kinds;
  }
  return Table;
}

static constexpr TRACE_TABLE _BuiltIn = _MakeBuiltInTable();
static TRACE_TABLE _Table = _BuiltIn;

// Written by the protocol thread, read by the user-interface thread.
static std::atomic<int> _TraceState{TRACE_STATE_UNKNOWN};
static std::atomic<int> _StepMode{-1};

void TRACE_AddEvent(int EventId, const char* pName, uint32_t Kinds) {
  if (EventId < 0 || EventId >= TRACE_NUM_EVENTS) {
    return;
  }
  TRACE_EVENT& Entry = _Table.aEvent[EventId];
  size_t Len = strnlen(pName, TRACE_NAME_SIZE - 1);
  memcpy(Entry.acName, pName, Len);
  // Ends the name and wipes what a longer earlier one left; Len is at most 79, so at least one
  // zero is written.
  memset(Entry.acName + Len, 0, sizeof(Entry.acName) - Len);
  Entry.Kinds = Kinds;
}

// Returns a pointer into the table: a later TRACE_AddEvent for the same id, or TRACE_Init, changes
// the text behind it.
const char* TRACE_GetName(int EventId) {
  if (EventId < 0 || EventId >= TRACE_NUM_EVENTS) {
    return "";
  }
  return _Table.aEvent[EventId].acName;
}

uint32_t TRACE_GetKinds(int EventId) {
  if (EventId < 0 || EventId >= TRACE_NUM_EVENTS) {
    return 0;
  }
  return _Table.aEvent[EventId].Kinds;
}

void TRACE_Init(void) {
  _Table = _BuiltIn;
  _TraceState = TRACE_STATE_UNKNOWN;
  _StepMode = -1;
}

TRACE_STATE TRACE_GetTraceState(void) {
  return (TRACE_STATE)_TraceState.load();
}

int TRACE_GetStepMode(void) {
  return _StepMode.load();
}

void TRACE_GetStatusText(char* pBuf, int SizeOfBuf) {
  // Indexed by TRACE_STATE, so the order must follow the enum and a new state needs a text here.
  static const char* const _asTrace[] = {"", "Trace on", "Trace off", "Trace: no reply"};
  const char* sTrace = _asTrace[_TraceState.load()];
  const char* sStep = _StepMode.load() == 1 ? "step mode" : "";
  // The comma appears only between two texts: "Trace on, step mode", but plain "step mode" while
  // the trace state is unknown.
  snprintf(pBuf, (size_t)SizeOfBuf, "%s%s%s", sTrace, (*sTrace && *sStep) ? ", " : "", sStep);
}

// A clear leaves the trace running or stopped as the board says.
void TRACE_OnTraceReply(int IsOn) {
  _TraceState = IsOn ? TRACE_STATE_ON : TRACE_STATE_OFF;
}

void TRACE_OnNoReply(void) {
  _TraceState = TRACE_STATE_NO_REPLY;
}

void TRACE_OnStepReply(uint8_t StepCmd) {
  // Other replies, such as the one to a single tick, leave the known mode as it was. The stored
  // value is the result of the comparison, 1 or 0, and not the command byte.
  if (StepCmd == STEP_CMD_ON || StepCmd == STEP_CMD_OFF) {
    _StepMode = StepCmd == STEP_CMD_ON;
  }
}

// Trace and step requests go to separate variables, so setting one leaves the other alone.
int TRACE_OnCommand(int CmdId) {
  switch (CmdId) {
  case TRACE_CMD_START:
    PendingTraceCode = TRACE_CODE_START;
    return 1;
  case TRACE_CMD_STOP:
    PendingTraceCode = TRACE_CODE_STOP;
    return 1;
  case TRACE_CMD_CLEAR:
    PendingTraceCode = TRACE_CODE_CLEAR;
    return 1;
  case TRACE_CMD_STEP_ON:
    PendingStepCmd = STEP_CMD_ON;
    return 1;
  case TRACE_CMD_STEP_OFF:
    PendingStepCmd = STEP_CMD_OFF;
    return 1;
  case TRACE_CMD_STEP_TICK:
    PendingStepCmd = STEP_CMD_TICK;
    return 1;
  default:
    return 0;
  }
}
