// Recording of a session into an SQLite database: every frame received and sent, every
// committed cycle with the system values and every task's values, the session's settings
// and the changes of the link's state. The schema is documented in docs/recording.md;
// PRAGMA user_version holds REC_SCHEMA_VERSION.
//
// Two layers. The writer (REC_WRITER) is a plain record with the time handed in, so that
// tests and the benchmark can write a session of any length without a board. The session
// recorder (REC_Start ... REC_Stop) owns one writer for the program: the protocol thread
// feeds it through the hooks below, the user-interface thread starts and stops it.
#pragma once

#include "LINK.h"
#include "TASK.h"

#include <cstdint>

#define REC_SCHEMA_VERSION 1
#define REC_APPLICATION_ID 0x4B56524B // "KVRK", so that no other database is taken for one
#define REC_ERROR_SIZE 320
// Frames wait in a fixed array for the commit of their cycle, so that one transaction
// writes a cycle and its frames. A cycle of 100 tasks has about 200 frames; a board that
// does not answer sends 5 requests a second. Fuller than this, or older than the flush
// period, the frames are written on their own.
#define REC_MAX_PENDING_FRAMES 1024
#define REC_FLUSH_PERIOD_US 1000000
#define REC_MAX_FRAME_SIZE 512 // the receive buffer: the most that is dropped at once

enum REC_DIR {
  REC_DIR_RX = 0, // a frame received and accepted by its checksum
  REC_DIR_TX,     // a frame (or a bare payload) sent
  REC_DIR_DROP,   // received bytes that the receive path dropped (noise, a bad frame)
  REC_NUM_DIRS
};

struct REC_FRAME {
  int64_t TimeUs;
  uint8_t Dir;
  uint16_t NumBytes;
  uint8_t aData[REC_MAX_FRAME_SIZE];
};

// The session's settings, kept once at the start of a recording.
struct REC_SESSION {
  int Baudrate;
  int UpdateDelayMs;
  int ReplyTimeoutMs;
  int PortSelection;
  const char* sPort;      // the path behind the port in use
  const char* sKarvelIni; // the text of Karvel.ini, NULL when there is none
  int64_t StartUnixUs;    // wall-clock time of the start
};

struct sqlite3;
struct sqlite3_stmt;

// One open recording being written. All members are the writer's.
struct REC_WRITER {
  sqlite3* pDb;
  sqlite3_stmt* pInsertFrame;
  sqlite3_stmt* pInsertCycle;
  sqlite3_stmt* pInsertTask;
  sqlite3_stmt* pInsertLink;
  sqlite3_stmt* pInsertSetting;
  char acError[REC_ERROR_SIZE]; // why the last call failed
};

// The writer. Each call returns 0, or -1 with the reason in pWriter->acError; after a
// failure the caller closes the writer. Create replaces nothing: an existing file is an error.
int REC_WriterCreate(REC_WRITER* pWriter, const char* sPath, const REC_SESSION* pSession);
// One transaction: the frames (in the order given), then the cycle (NULL: frames alone).
int REC_WriterCommit(REC_WRITER* pWriter, const REC_FRAME* paFrame, int NumFrames,
                     const TARGET_SNAPSHOT* pCycle, int64_t CycleTimeUs, LINK_STATE Link);
int REC_WriterAddLinkState(REC_WRITER* pWriter, int64_t TimeUs, LINK_STATE State);
int REC_WriterAddSetting(REC_WRITER* pWriter, int64_t TimeUs, const char* sName, int64_t Value);
void REC_WriterClose(REC_WRITER* pWriter);

// Opens a recording for reading. Refuses a file that is no recording and one of a newer
// schema than this program reads, with the reason in acError. Returns NULL on failure.
sqlite3* REC_OpenForReading(const char* sPath, char* acError, int SizeOfError);
// A setting of the session as it was at the start (Default when it was not kept).
int64_t REC_ReadSetting(sqlite3* pDb, const char* sName, int64_t Default);
// When the recording ended: its stop, or after a crash its last frame, cycle or state.
int64_t REC_ReadEndUs(sqlite3* pDb);

// Reading a recording's cycles while it is replayed: a connection of the reader's own, read
// only, so that the user-interface thread browses the file beside the protocol thread's
// replay (write-ahead-log mode lets both read at once). All members are the reader's.
struct REC_READER {
  sqlite3* pDb;
  sqlite3_stmt* pSpan;
  sqlite3_stmt* pLoads;
};

// One task's values in one cycle, as the diagram needs them; Slot is -1 for a cycle that
// had no tasks.
struct REC_LOAD_ROW {
  int64_t TimeUs;
  int64_t Cycle;
  int Slot;
  int32_t Prio;
  int32_t Load;
  bool NotReported;
  char Name[TASK_NAME_SIZE];
};

// 0, or -1 with the reason in acError (as REC_OpenForReading). Any one thread per reader.
int REC_ReaderOpen(REC_READER* pReader, const char* sPath, char* acError, int SizeOfError);
void REC_ReaderClose(REC_READER* pReader);
// The times of the first and the last committed cycle; -1 when there is none.
int REC_ReaderGetCycleSpan(REC_READER* pReader, int64_t* pFirstUs, int64_t* pLastUs);
// The cycles from FromUs to ToUs at a resolution of StepUs: of the cycles committed within
// one step (counted from time 0) only the first, so that a view reads at most one cycle a
// column through the index on the cycles' times. Then NextLoad gives their tasks' rows in
// the order of the cycles and slots: 1 for a row, 0 at the end.
int REC_ReaderQueryLoads(REC_READER* pReader, int64_t FromUs, int64_t ToUs, int64_t StepUs);
int REC_ReaderNextLoad(REC_READER* pReader, REC_LOAD_ROW* pRow);

// The session recorder. Start (user-interface thread, or the CLI before the protocol thread
// runs) creates the file and keeps the session's settings; NULL, or the reason. From then on
// the hooks write; a failure (a full disk) stops the recording with one log line
// "Recording stopped: ..." and the link goes on. Stop writes what waits and closes the file.
const char* REC_Start(const char* sPath);
void REC_Stop(void);
int REC_IsRecording(void);
// How often a recording stopped on its own (a cheap check for a window's timer), and why
// the last one did. Any thread.
int REC_GetNumFailures(void);
void REC_GetStopReason(char* pBuf, int SizeOfBuf);

// Hooks. NoteFrame: the packet layer, where a frame is sent (any thread, under the transmit
// lock) and where received bytes are accepted or dropped (protocol thread). The commits and
// the link's states come through LINK's observers, which REC_Start registers.
#if KARVEL_HAVE_RECORDING
void REC_NoteFrame(REC_DIR Dir, const uint8_t* pData, int NumBytes);
#else
// A build without SQLite (the Windows cross build) records nothing.
inline void REC_NoteFrame(REC_DIR, const uint8_t*, int) {}
#endif
