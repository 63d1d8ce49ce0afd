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

// Carries out a Trace command: sets PendingStepCmd or PendingTraceCode. Returns 1 for the
// commands above, 0 for any other number.
int TRACE_OnCommand(int CmdId);
