// The trace event table and the Trace menu's commands.
#pragma once

#include <cstdint>

#define TRACE_NUM_EVENTS 256
#define TRACE_NAME_SIZE 80

// Parameter kinds, four bits a parameter, the last parameter in the low four bits.
#define TRACE_KIND_INT 1
#define TRACE_KIND_PTR 2
#define TRACE_KIND_BITS 4

// Command numbers of the Trace menu and keys.
#define TRACE_CMD_START 32792
#define TRACE_CMD_STOP 32793
#define TRACE_CMD_CLEAR 32794
#define TRACE_CMD_STEP_ON 32795
#define TRACE_CMD_STEP_OFF 32796
#define TRACE_CMD_STEP_TICK 32797

// Enters or replaces the entry of EventId (0 to 255; others are ignored). Names longer
// than the entry holds are cut.
void TRACE_AddEvent(int EventId, const char* pName, uint32_t Kinds);

// Name (empty for an id without an event) and parameter kinds of an entry.
const char* TRACE_GetName(int EventId);
uint32_t TRACE_GetKinds(int EventId);

// Back to the built-in entries of program start.
void TRACE_Init(void);

// What the board last said of its trace and its tick-step mode.
enum TRACE_STATE {
  TRACE_STATE_UNKNOWN = 0, // no trace reply yet
  TRACE_STATE_ON,
  TRACE_STATE_OFF,
  TRACE_STATE_NO_REPLY, // the last trace request was not answered
};
#define TRACE_STATUS_TEXT_SIZE 48

TRACE_STATE TRACE_GetTraceState(void);
int TRACE_GetStepMode(void); // 1 on, 0 off, -1 not known
// "Trace on", "Trace off", "Trace: no reply", with ", step mode" while that is on; empty
// while nothing is known.
void TRACE_GetStatusText(char* pBuf, int SizeOfBuf);

// The protocol thread's reports: the reply to a trace request (the board's trace
// state), a trace request that timed out, the reply to a step request.
void TRACE_OnTraceReply(int IsOn);
void TRACE_OnNoReply(void);
void TRACE_OnStepReply(uint8_t StepCmd);

// Carries out a Trace command: sets PendingStepCmd or PendingTraceCode. Returns 1 for the
// commands above, 0 for any other number.
int TRACE_OnCommand(int CmdId);
