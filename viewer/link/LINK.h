// The link's state as the user sees it, the pace of committed cycles, and the "cycle
// committed" notice for the front ends (the CLI, a recorder). The protocol thread writes
// all of it; any thread reads it.
#pragma once

#include <cstdint>

#define LINK_MAX_OBSERVERS 4
#define LINK_PACE_WINDOW 8   // commits whose spacing gives the cycles per second
#define LINK_STALE_PERIODS 2 // values are stale after this many periods plus the deadline
#define LINK_STATUS_TEXT_SIZE 84

enum LINK_STATE {
  LINK_NO_PORT = 0, // no selected port is open
  LINK_PORT_LOST,   // a port went away and is not back yet
  LINK_WAITING,     // requests go out, the first reply is still awaited
  LINK_NO_REPLY,    // a request timed out and nothing has answered since
  LINK_CONNECTED,   // replies arrive
  LINK_UNFRAMED,    // replies arrive to requests sent without framing
  LINK_NUM_STATES
};

typedef void (*LINK_PF_ON_COMMIT)(void);
typedef void (*LINK_PF_ON_STATE)(LINK_STATE State);

// Readers, any thread.
LINK_STATE LINK_GetState(void);
const char* LINK_GetStateName(LINK_STATE State); // "connected", "waiting", ... (the CLI's)
const char* LINK_GetStateText(LINK_STATE State); // "Connected", "Waiting for a reply", ...
double LINK_GetCyclesPerSecond(void);            // over the last commits; 0 before one
uint32_t LINK_GetLastCommitMs(void);             // OS_GetTickMs of the last commit
uint32_t LINK_GetNumCommitted(void);             // commits since LINK_Init
// Whether shown values are older than LINK_STALE_PERIODS cycle periods plus the reply
// deadline (a cycle period is at least the update delay). False before the first commit.
int LINK_IsStale(uint32_t NowMs);
// "Connected, 12.3 cycles/s", "No reply", ... for the status bar.
void LINK_GetStatusText(char* pBuf, int SizeOfBuf);

// Front ends: OnCommit runs on the protocol thread right after every commit, outside the
// task lock; it may read the committed snapshot and may block to slow the cycles down.
// Returns 0, or -1 when all LINK_MAX_OBSERVERS places are taken.
int LINK_AddCommitObserver(LINK_PF_ON_COMMIT pfOnCommit);
void LINK_RemoveCommitObserver(LINK_PF_ON_COMMIT pfOnCommit);
// OnState runs on the protocol thread whenever LINK_GetState changes, in the order of the
// commits (the first call gives the state at the protocol thread's first step). Same rules
// and results as the commit observers.
int LINK_AddStateObserver(LINK_PF_ON_STATE pfOnState);
void LINK_RemoveStateObserver(LINK_PF_ON_STATE pfOnState);
// Blocks until more than NumSeen commits have happened or TimeoutMs passed; returns the
// number of commits then.
uint32_t LINK_WaitCommitted(uint32_t NumSeen, int TimeoutMs);

// The protocol thread's side: the state of the replies (waiting, no reply, connected or
// unframed); LINK_GetState puts the ports' state before it. Called at every step, it tells
// the state observers of a change.
void LINK_SetState(LINK_STATE State);
void LINK_OnCycleCommitted(void);

// The reply time-out of the Setup dialog, kept in the file "link" beside the stored
// settings (one line "replyTimeoutMs=200"). Load sets PROT_SetReplyTimeout from it; a
// missing file leaves the default, a value out of range is logged and left out. Save
// replaces the file atomically and returns 0 when it is written. (Windows: not kept.)
void LINK_LoadReplyTimeout(void);
int LINK_SaveReplyTimeout(void);

// Back to the state of program start (waiting, nothing committed); observers stay.
void LINK_Init(void);
