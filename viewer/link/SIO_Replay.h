// A recording played back as a port: paths "replay:FILE" (after SIO_ReplayRegister) give
// the received frames of FILE to the packet layer as a board would, so that they go
// through PROT_Receive, EvaRx and the task model like live data.
//
// The replay follows the viewer's requests: each request the viewer sends is looked up
// among the recorded requests that follow, and the frames received after that one are
// handed out, paced by their recorded time stamps. The link's clock (OS_GetTickMs) runs on
// the recording's time while a replay is open, so that a reply that came late, or not at
// all, times out as it did, at any speed; a recorded request that the replay's viewer does
// not send (a step command of the user) is passed over with its replies.
#pragma once

#include <cstdint>

#define SIO_REPLAY_SCHEME "replay:"
#define SIO_REPLAY_FASTEST 0     // speed: as fast as the link takes the frames
#define SIO_REPLAY_MAX_SPEED 100 // times the recorded pace
#define SIO_REPLAY_ERROR_SIZE 320

// What a start needs to know of a recording before it opens it as a port.
struct SIO_REPLAY_INFO {
  int Baudrate;
  int ReplyTimeoutMs;
  int64_t EndUs; // the recording's length
};

// Registers the scheme with the serial module. Any thread, before the port opens.
void SIO_ReplayRegister(void);
// Reads the session's settings; NULL, or why the file cannot be replayed (no recording, a
// newer schema version). Any thread.
const char* SIO_ReplayReadInfo(const char* sPath, SIO_REPLAY_INFO* pInfo);

// Speed (any thread, at any time): SIO_REPLAY_FASTEST, or 1 to SIO_REPLAY_MAX_SPEED.
void SIO_ReplaySetSpeed(int Speed);
int SIO_ReplayGetSpeed(void);
// One cycle at a time: while on, the protocol thread waits after each commit until
// SIO_ReplayStep lets the next cycle run (or the thread is asked to stop).
void SIO_ReplaySetStepping(int IsOn);
void SIO_ReplayStep(void);

// Where the replay is, in the recording's microseconds; 0 while no replay is open.
int64_t SIO_ReplayGetTimeUs(void);
int64_t SIO_ReplayGetEndUs(void);
// Moves the replay to a time (any thread; the protocol thread carries it out at its next
// step, through the frames' time index). The frames up to the first request at or after it
// are passed over; the viewer's outstanding request then times out and its next cycle
// starts there.
void SIO_ReplaySeek(int64_t TimeUs);
// Whether the open replay has handed out the whole recording and its time reached the end.
int SIO_ReplayIsOver(void);
