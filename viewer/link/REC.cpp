// The writer of recordings and the session recorder. SQLite in write-ahead-log mode with
// one transaction per committed cycle: a program killed in the middle of a recording
// leaves a file that opens, with every cycle whole and at most the last one missing. The
// synchronous level NORMAL keeps that promise against a crash of the program (not of the
// machine) without a flush to the disk at every commit.
#include "REC.h"

#include "INI.h"
#include "LINK.h"
#include "LOG.h"
#include "OS.h"
#include "PROT.h"
#include "SETTINGS.h"
#include "SIO.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/resource.h>

#define _BUSY_TIMEOUT_MS 1000 // a reader (sqlite3 in a shell) may hold the file briefly
#define _INI_TEXT_SIZE (INI_MAX_FILE_SIZE + 1)

static const char _sPragmas[] = "PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;";
// The value column of settings has no type, so numbers and texts are kept as they are bound. The
// table has no key either: a name may come back with a later t_us when the setting changes during
// the recording.
static const char _sSchema[] =
    "CREATE TABLE settings(t_us INTEGER NOT NULL, name TEXT NOT NULL, value);"
    "CREATE TABLE frames(id INTEGER PRIMARY KEY, t_us INTEGER NOT NULL,"
    " dir TEXT NOT NULL CHECK (dir IN ('rx','tx','drop')), type INTEGER, data BLOB NOT NULL);"
    "CREATE INDEX frames_t ON frames(t_us);"
    "CREATE TABLE cycles(cycle INTEGER PRIMARY KEY, t_us INTEGER NOT NULL, link TEXT NOT NULL,"
    " version INTEGER, cpu TEXT, num_tasks INTEGER, flags INTEGER, ticks INTEGER,"
    " current_task INTEGER, int_stack_base INTEGER, int_stack_size INTEGER);"
    "CREATE INDEX cycles_t ON cycles(t_us);"
    "CREATE TABLE tasks(cycle INTEGER NOT NULL REFERENCES cycles, slot INTEGER NOT NULL,"
    " id INTEGER NOT NULL, name TEXT, prio INTEGER, status INTEGER, data INTEGER,"
    " timeout INTEGER, timeout_aux INTEGER, exec_time INTEGER, time_stamp INTEGER,"
    " load INTEGER, context_switches INTEGER, stack_base INTEGER, stack_size INTEGER,"
    " stack_used INTEGER, not_reported INTEGER, PRIMARY KEY (cycle, slot)) WITHOUT ROWID;"
    "CREATE TABLE link_states(t_us INTEGER NOT NULL, state TEXT NOT NULL);";

// Indexed by REC_DIR. The names must stay those that the CHECK on frames.dir lists, or the insert
// fails.
static const char* const _asDir[] = {"rx", "tx", "drop"};
static_assert(sizeof(_asDir) / sizeof(_asDir[0]) == REC_NUM_DIRS, "one name a direction");
static_assert(REC_MAX_FRAME_SIZE >= PROT_RX_BUFFER_SIZE, "a whole receive buffer can drop");
static_assert(REC_MAX_FRAME_SIZE >= PROT_MAX_FRAME_SIZE, "the longest frame fits");
static_assert(REC_MAX_FRAME_SIZE <= UINT16_MAX, "NumBytes holds the size");

// The session recorder: under _Lock, whichever thread the hook runs on.
static std::mutex _Lock;
// Written under _Lock only; atomic so that REC_NoteFrame and REC_IsRecording can look at it
// without the lock.
static std::atomic<bool> _IsActive{false};
static REC_WRITER _Writer;
// The first _NumPending entries wait, oldest first, so entry 0 tells how long the array has been
// filling.
static REC_FRAME _aPending[REC_MAX_PENDING_FRAMES];
static int _NumPending;
// Time zero of the recording. A steady clock keeps the times rising when the wall clock is set.
static std::chrono::steady_clock::time_point _Start;
// Stays filled after _Close, as REC_Stop logs it after closing.
static char _acPath[SIO_PATH_SIZE];
static char _acStopReason[REC_ERROR_SIZE];
static std::atomic<int> _NumFailures{0};
// The values last written to the settings table, against which _NoteSettingChanges compares at
// each commit.
static int _LastBaudrate;
static int _LastUpdateDelayMs;
static int _LastReplyTimeoutMs;

static int _Fail(REC_WRITER* pWriter, const char* sWhat);
static int _Exec(REC_WRITER* pWriter, const char* sSql);
static int _Prepare(REC_WRITER* pWriter, const char* sSql, sqlite3_stmt** ppStmt);
static int _Step(REC_WRITER* pWriter, sqlite3_stmt* pStmt);
static int _AddFrame(REC_WRITER* pWriter, const REC_FRAME* pFrame);
static int _AddCycle(REC_WRITER* pWriter, const TARGET_SNAPSHOT* pSnap, int64_t TimeUs,
                     LINK_STATE Link);
static int _AddTask(REC_WRITER* pWriter, uint32_t Cycle, int Slot, const TASK_INFO* pTask);
static int _AddSessionSettings(REC_WRITER* pWriter, const REC_SESSION* pSession);
static int _AddText(REC_WRITER* pWriter, const char* sName, const char* sText);
static const char* _Open(const char* sPath);
static int64_t _ReadInt(sqlite3* pDb, const char* sSql, const char* sParam, int64_t Default);
static int64_t _NowUs(void);
static void _ReadKarvelIni(char* pBuf, int SizeOfBuf, bool* pIsThere);
static void _OnCommit(void);
static void _OnLinkState(LINK_STATE State);
static int _NoteSettingChanges(int64_t TimeUs);
static void _StopOnFailure(void);
static void _Close(void);

// On failure the writer may be half built: the caller reads acError and calls REC_WriterClose,
// which copes with missing members.
int REC_WriterCreate(REC_WRITER* pWriter, const char* sPath, const REC_SESSION* pSession) {
  *pWriter = REC_WRITER();
  int Flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE;
  // SQLITE_OPEN_CREATE opens a file that is already there without complaint, so its presence is
  // tested first.
  FILE* pExisting = fopen(sPath, "rb");
  if (pExisting) {
    fclose(pExisting);
    snprintf(pWriter->acError, sizeof(pWriter->acError), "%s exists already", sPath);
    return -1;
  }
  // A failed open usually still leaves a handle that carries the error. _Fail reads it, and
  // REC_WriterClose releases it later.
  if (sqlite3_open_v2(sPath, &pWriter->pDb, Flags, nullptr) != SQLITE_OK) {
    return _Fail(pWriter, "open");
  }
  sqlite3_busy_timeout(pWriter->pDb, _BUSY_TIMEOUT_MS);
  char acVersion[96];
  snprintf(acVersion, sizeof(acVersion), "PRAGMA application_id=%d;PRAGMA user_version=%d;",
           REC_APPLICATION_ID, REC_SCHEMA_VERSION);
  // The chain stops at the first step that fails, with that step's reason in acError. The schema
  // and the two identifying numbers share one transaction, so a file cut short here has neither
  // and REC_OpenForReading refuses it. The inserts are prepared last because their tables must
  // exist.
  if (_Exec(pWriter, _sPragmas) || _Exec(pWriter, "BEGIN") || _Exec(pWriter, _sSchema) ||
      _Exec(pWriter, acVersion) || _Exec(pWriter, "COMMIT") ||
      _Prepare(pWriter, "INSERT INTO frames(t_us,dir,type,data) VALUES(?,?,?,?)",
               &pWriter->pInsertFrame) ||
      _Prepare(pWriter, "INSERT INTO cycles VALUES(?,?,?,?,?,?,?,?,?,?,?)",
               &pWriter->pInsertCycle) ||
      _Prepare(pWriter, "INSERT INTO tasks VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
               &pWriter->pInsertTask) ||
      _Prepare(pWriter, "INSERT INTO link_states VALUES(?,?)", &pWriter->pInsertLink) ||
      _Prepare(pWriter, "INSERT INTO settings VALUES(?,?,?)", &pWriter->pInsertSetting) ||
      _AddSessionSettings(pWriter, pSession)) {
    return -1;
  }
  return 0;
}

int REC_WriterCommit(REC_WRITER* pWriter, const REC_FRAME* paFrame, int NumFrames,
                     const TARGET_SNAPSHOT* pCycle, int64_t CycleTimeUs, LINK_STATE Link) {
  if (_Exec(pWriter, "BEGIN")) {
    return -1;
  }
  for (int i = 0; i < NumFrames; i++) {
    if (_AddFrame(pWriter, &paFrame[i])) {
      _Exec(pWriter, "ROLLBACK");
      return -1;
    }
  }
  if (pCycle && _AddCycle(pWriter, pCycle, CycleTimeUs, Link)) {
    _Exec(pWriter, "ROLLBACK");
    return -1;
  }
  return _Exec(pWriter, "COMMIT");
}

int REC_WriterAddLinkState(REC_WRITER* pWriter, int64_t TimeUs, LINK_STATE State) {
  sqlite3_stmt* p = pWriter->pInsertLink;
  sqlite3_bind_int64(p, 1, TimeUs);
  // SQLITE_STATIC hands over the pointer without a copy. The text has to live until _Step has run,
  // and the next insert binds every parameter anew.
  sqlite3_bind_text(p, 2, LINK_GetStateName(State), -1, SQLITE_STATIC);
  return _Step(pWriter, p);
}

// Joins a transaction that is open, as in _AddSessionSettings; without one the row is committed on
// its own, as for _NoteSettingChanges.
int REC_WriterAddSetting(REC_WRITER* pWriter, int64_t TimeUs, const char* sName, int64_t Value) {
  sqlite3_stmt* p = pWriter->pInsertSetting;
  sqlite3_bind_int64(p, 1, TimeUs);
  sqlite3_bind_text(p, 2, sName, -1, SQLITE_STATIC);
  sqlite3_bind_int64(p, 3, Value);
  return _Step(pWriter, p);
}

void REC_WriterClose(REC_WRITER* pWriter) {
  sqlite3_stmt* apStmt[] = {pWriter->pInsertFrame, pWriter->pInsertCycle, pWriter->pInsertTask,
                            pWriter->pInsertLink, pWriter->pInsertSetting};
  // Statements go before the connection, since sqlite3_close refuses to close while one is left.
  // Both calls accept NULL, which makes this work after a create that failed half way.
  for (sqlite3_stmt* p : apStmt) {
    sqlite3_finalize(p);
  }
  sqlite3_close(pWriter->pDb);
  char acError[REC_ERROR_SIZE];
  // The reason outlives the reset of the writer, so it can still be logged after the close.
  memcpy(acError, pWriter->acError, sizeof(acError));
  *pWriter = REC_WRITER();
  memcpy(pWriter->acError, acError, sizeof(acError));
}

sqlite3* REC_OpenForReading(const char* sPath, char* acError, int SizeOfError) {
  sqlite3* pDb = nullptr;
  sqlite3_stmt* pStmt = nullptr;
  if (sqlite3_open_v2(sPath, &pDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(pDb, "SELECT * FROM pragma_application_id, pragma_user_version", -1,
                         &pStmt, nullptr) != SQLITE_OK ||
      sqlite3_step(pStmt) != SQLITE_ROW) {
    // The message belongs to the connection, so it is copied out before the close.
    snprintf(acError, (size_t)SizeOfError, "%s: cannot be read as a recording (%s)", sPath,
             pDb ? sqlite3_errmsg(pDb) : "out of memory");
    sqlite3_finalize(pStmt);
    sqlite3_close(pDb);
    return nullptr;
  }
  int Id = sqlite3_column_int(pStmt, 0);
  int Version = sqlite3_column_int(pStmt, 1);
  sqlite3_finalize(pStmt);
  // An ordinary SQLite database has 0 for both numbers unless someone set them, and is turned away
  // here.
  if (Id != REC_APPLICATION_ID || Version < 1) {
    snprintf(acError, (size_t)SizeOfError, "%s is no KarvelView recording", sPath);
  } else if (Version > REC_SCHEMA_VERSION) {
    snprintf(acError, (size_t)SizeOfError,
             "%s was recorded by a newer KarvelView (schema version %d; this one reads up to %d)",
             sPath, Version, REC_SCHEMA_VERSION);
  } else {
    sqlite3_busy_timeout(pDb, _BUSY_TIMEOUT_MS);
    return pDb;
  }
  sqlite3_close(pDb);
  return nullptr;
}

// The observers are registered outside the recorder's lock: LINK calls them with its own
// lock held, and they take the recorder's.
int64_t REC_ReadSetting(sqlite3* pDb, const char* sName, int64_t Default) {
  // Time 0 marks the rows that _AddSessionSettings wrote; later changes carry the time of their
  // cycle. A setting kept as text, such as "port", gives Default, because _ReadInt takes integers
  // only.
  return _ReadInt(pDb, "SELECT value FROM settings WHERE t_us = 0 AND name = ?", sName, Default);
}

int64_t REC_ReadEndUs(sqlite3* pDb) {
  // The stopped_us row wins when REC_Stop wrote one. Otherwise the latest time of the three tables
  // counts: last frame at 5000, last cycle at 4900 and no link state give 5000. The inner ifnull
  // calls are needed because max() with several arguments is NULL as soon as one of them is. An
  // empty recording gives 0.
  return _ReadInt(pDb,
                  "SELECT ifnull((SELECT max(value) FROM settings WHERE name = ?), max("
                  "ifnull((SELECT max(t_us) FROM frames), 0),"
                  "ifnull((SELECT max(t_us) FROM cycles), 0),"
                  "ifnull((SELECT max(t_us) FROM link_states), 0)))",
                  "stopped_us", 0);
}

int REC_ReaderOpen(REC_READER* pReader, const char* sPath, char* acError, int SizeOfError) {
  *pReader = REC_READER();
  pReader->pDb = REC_OpenForReading(sPath, acError, SizeOfError);
  if (!pReader->pDb) {
    return -1;
  }
  if (sqlite3_prepare_v2(pReader->pDb, "SELECT min(t_us), max(t_us) FROM cycles", -1,
                         &pReader->pSpan, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(pReader->pDb,
                         "SELECT c.t_us, c.cycle, t.slot, t.prio, t.load, t.not_reported, t.name"
                         " FROM (SELECT min(cycle) AS cycle, t_us FROM cycles"
                         " WHERE t_us BETWEEN ?1 AND ?2 GROUP BY t_us / ?3) c"
                         " LEFT JOIN tasks t ON t.cycle = c.cycle ORDER BY c.cycle, t.slot",
                         -1, &pReader->pLoads, nullptr) != SQLITE_OK) {
    snprintf(acError, (size_t)SizeOfError, "%s: %s", sPath, sqlite3_errmsg(pReader->pDb));
    // Comes after the message is copied, since the close frees it. Statements that were not
    // prepared are NULL, which finalize accepts.
    REC_ReaderClose(pReader);
    return -1;
  }
  return 0;
}

void REC_ReaderClose(REC_READER* pReader) {
  sqlite3_finalize(pReader->pSpan);
  sqlite3_finalize(pReader->pLoads);
  sqlite3_close(pReader->pDb);
  *pReader = REC_READER();
}

int REC_ReaderGetCycleSpan(REC_READER* pReader, int64_t* pFirstUs, int64_t* pLastUs) {
  sqlite3_stmt* p = pReader->pSpan;
  sqlite3_reset(p);
  // An aggregate over an empty table still returns one row, with NULL in it, so the type of the
  // column decides and not the presence of a row.
  bool IsThere = sqlite3_step(p) == SQLITE_ROW && sqlite3_column_type(p, 0) == SQLITE_INTEGER;
  *pFirstUs = IsThere ? sqlite3_column_int64(p, 0) : -1;
  *pLastUs = IsThere ? sqlite3_column_int64(p, 1) : -1;
  sqlite3_reset(p); // a statement left open would keep the reader's snapshot of the file
  return IsThere ? 0 : -1;
}

int REC_ReaderQueryLoads(REC_READER* pReader, int64_t FromUs, int64_t ToUs, int64_t StepUs) {
  sqlite3_stmt* p = pReader->pLoads;
  // Parameters cannot be bound while the statement is in the middle of its rows, which happens
  // when the caller left the previous query early.
  sqlite3_reset(p);
  // A step of 0 would make SQLite divide by zero, which gives NULL and would put every cycle into
  // one group. A step of 1 groups by the single microsecond instead.
  return sqlite3_bind_int64(p, 1, FromUs) == SQLITE_OK &&
                 sqlite3_bind_int64(p, 2, ToUs) == SQLITE_OK &&
                 sqlite3_bind_int64(p, 3, StepUs > 0 ? StepUs : 1) == SQLITE_OK
             ? 0
             : -1;
}

// Call it until it returns 0: the reset at the end releases the reader's snapshot of the file. A
// call after that would run the same query from its start. An error while stepping also ends the
// rows with 0.
int REC_ReaderNextLoad(REC_READER* pReader, REC_LOAD_ROW* pRow) {
  sqlite3_stmt* p = pReader->pLoads;
  if (sqlite3_step(p) != SQLITE_ROW) {
    sqlite3_reset(p);
    return 0;
  }
  // tasks.slot is NOT NULL, so a NULL here can only come from the LEFT JOIN. Prio and Load then
  // read as 0.
  bool HasTask = sqlite3_column_type(p, 2) != SQLITE_NULL;
  // The text belongs to the statement and is gone at the next step, hence the copy into the row
  // below.
  const char* sName = (const char*)sqlite3_column_text(p, 6);
  pRow->TimeUs = sqlite3_column_int64(p, 0);
  pRow->Cycle = sqlite3_column_int64(p, 1);
  pRow->Slot = HasTask ? sqlite3_column_int(p, 2) : -1;
  pRow->Prio = sqlite3_column_int(p, 3);
  pRow->Load = sqlite3_column_int(p, 4);
  pRow->NotReported = sqlite3_column_int(p, 5) != 0;
  snprintf(pRow->Name, sizeof(pRow->Name), "%s", sName ? sName : "");
  return 1;
}

const char* REC_Start(const char* sPath) {
  const char* sError = _Open(sPath);
  if (sError) {
    return sError;
  }
  // A recording that stopped on its own leaves its observers registered, as _StopOnFailure only
  // closes the file. They are taken off first so that a new start does not add them a second time.
  LINK_RemoveCommitObserver(_OnCommit);
  LINK_RemoveStateObserver(_OnLinkState);
  LINK_AddCommitObserver(_OnCommit);
  LINK_AddStateObserver(_OnLinkState);
  LOG_AddLineF("Recording to %s", sPath);
  return nullptr;
}

void REC_Stop(void) {
  LINK_RemoveCommitObserver(_OnCommit);
  LINK_RemoveStateObserver(_OnLinkState);
  std::lock_guard<std::mutex> Guard(_Lock);
  // The recording may have stopped on a failure before, with the file closed by then.
  if (!_IsActive.load()) {
    return;
  }
  // The waiting frames go first, then the stopped_us row that REC_ReadEndUs looks for. With no
  // cycle given, the 0 and LINK_NO_PORT are only fillers. A failure here is logged, and the file
  // is closed all the same.
  if (REC_WriterCommit(&_Writer, _aPending, _NumPending, nullptr, 0, LINK_NO_PORT) != 0 ||
      REC_WriterAddSetting(&_Writer, _NowUs(), "stopped_us", _NowUs()) != 0) {
    LOG_AddLineF("Recording to %s: %s", _acPath, _Writer.acError);
  }
  _Close();
  LOG_AddLineF("Recording to %s ended", _acPath);
}

int REC_IsRecording(void) {
  return _IsActive.load();
}

int REC_GetNumFailures(void) {
  return _NumFailures.load();
}

void REC_GetStopReason(char* pBuf, int SizeOfBuf) {
  std::lock_guard<std::mutex> Guard(_Lock);
  snprintf(pBuf, (size_t)SizeOfBuf, "%s", _acStopReason);
}

void REC_NoteFrame(REC_DIR Dir, const uint8_t* pData, int NumBytes) {
  // A cheap way out while nothing is recorded. The test is repeated under the lock, because the
  // recording may end between the two.
  if (!_IsActive.load(std::memory_order_relaxed) || NumBytes <= 0) {
    return;
  }
  std::lock_guard<std::mutex> Guard(_Lock);
  if (!_IsActive.load()) {
    return;
  }
  int64_t Now = _NowUs();
  // Space is made before the new frame is stored, so the index below stays in the array. With the
  // oldest frame at 2000000, one that arrives at 3000000 or later first has the waiting ones
  // written and then waits itself. The age is looked at only when a frame comes; on a quiet link
  // the rest waits for the next commit, state change or stop.
  if (_NumPending == REC_MAX_PENDING_FRAMES ||
      (_NumPending > 0 && Now - _aPending[0].TimeUs >= REC_FLUSH_PERIOD_US)) {
    if (REC_WriterCommit(&_Writer, _aPending, _NumPending, nullptr, 0, LINK_NO_PORT) != 0) {
      _StopOnFailure();
      return;
    }
    _NumPending = 0;
  }
  REC_FRAME* pFrame = &_aPending[_NumPending++];
  // Longer data is cut to the size of the array; the static_assert above keeps the result within
  // uint16_t.
  int n = NumBytes < REC_MAX_FRAME_SIZE ? NumBytes : REC_MAX_FRAME_SIZE;
  pFrame->TimeUs = Now;
  pFrame->Dir = (uint8_t)Dir;
  pFrame->NumBytes = (uint16_t)n;
  memcpy(pFrame->aData, pData, (size_t)n);
}

// SQLite reports a write cut short by a full disk as SQLITE_FULL, and one that the system
// refused as a disk I/O error; the system's code is not kept by then, but a file-size limit
// (the usual cause besides a failing disk) is told with its size.
static int _Fail(REC_WRITER* pWriter, const char* sWhat) {
  sqlite3* pDb = pWriter->pDb;
  // The connection reports extended codes, whose low byte is the primary one: SQLITE_IOERR_WRITE
  // is 778, and 778 & 0xFF is 10, SQLITE_IOERR.
  int Code = pDb ? sqlite3_errcode(pDb) & 0xFF : SQLITE_NOMEM; // the primary code
  const char* sReason = pDb ? sqlite3_errmsg(pDb) : "out of memory";
  struct rlimit Limit = {};
  if (Code == SQLITE_FULL) {
    sReason = "the disk is full";
  } else if (Code == SQLITE_IOERR && getrlimit(RLIMIT_FSIZE, &Limit) == 0 &&
             Limit.rlim_cur != RLIM_INFINITY) {
    snprintf(pWriter->acError, sizeof(pWriter->acError),
             "%s failed: %s (the file-size limit is %llu bytes)", sWhat, sReason,
             (unsigned long long)Limit.rlim_cur);
    return -1;
  }
  snprintf(pWriter->acError, sizeof(pWriter->acError), "%s failed: %s", sWhat, sReason);
  return -1;
}

static const char* _Open(const char* sPath) {
  // The caller gets a pointer to this buffer, and the next start that fails overwrites it.
  static char _acError[REC_ERROR_SIZE];
  std::lock_guard<std::mutex> Guard(_Lock);
  if (_IsActive.load()) {
    snprintf(_acError, sizeof(_acError), "a recording is running already (%s)", _acPath);
    return _acError;
  }
  static char _acIni[_INI_TEXT_SIZE];
  bool HaveIni = false;
  _ReadKarvelIni(_acIni, sizeof(_acIni), &HaveIni);
  char acPort[SIO_PATH_SIZE];
  int PortSelection = SIO_GetPortSelection();
  // Any selection other than 2 is recorded with the path of port 1.
  SIO_GetPortPath(PortSelection == 2 ? 2 : 1, acPort, sizeof(acPort));
  // Read once and used both for the file and for the later comparison, so that the first commit
  // notes a change only against what the file says.
  _LastBaudrate = SIO_GetBaudrate();
  _LastUpdateDelayMs = SETTINGS_GetUpdateDelayMs();
  _LastReplyTimeoutMs = PROT_GetReplyTimeout();
  // Holds pointers to the local acPort and to _acIni, which are needed only while REC_WriterCreate
  // runs. StartUnixUs ties the recording to the wall clock: a row at t_us 2500000 belongs 2.5
  // seconds after it.
  REC_SESSION Session = {
      _LastBaudrate,
      _LastUpdateDelayMs,
      _LastReplyTimeoutMs,
      PortSelection,
      acPort,
      HaveIni ? _acIni : nullptr,
      std::chrono::duration_cast<std::chrono::microseconds>(
          std::chrono::system_clock::now().time_since_epoch())
          .count(),
  };
  _Start = std::chrono::steady_clock::now();
  if (REC_WriterCreate(&_Writer, sPath, &Session) != 0) {
    snprintf(_acError, sizeof(_acError), "%s", _Writer.acError);
    REC_WriterClose(&_Writer);
    return _acError;
  }
  snprintf(_acPath, sizeof(_acPath), "%s", sPath);
  _NumPending = 0;
  // Set last, when the file, the path and the empty array are ready for the hooks.
  _IsActive.store(true);
  return nullptr;
}

// One integer of a query with one text parameter.
static int64_t _ReadInt(sqlite3* pDb, const char* sSql, const char* sParam, int64_t Default) {
  // Value keeps Default unless every step succeeds and the column is an integer; a missing row, a
  // NULL and a failed query all end the same way.
  sqlite3_stmt* pStmt = nullptr;
  int64_t Value = Default;
  if (sqlite3_prepare_v2(pDb, sSql, -1, &pStmt, nullptr) == SQLITE_OK &&
      sqlite3_bind_text(pStmt, 1, sParam, -1, SQLITE_STATIC) == SQLITE_OK &&
      sqlite3_step(pStmt) == SQLITE_ROW && sqlite3_column_type(pStmt, 0) == SQLITE_INTEGER) {
    Value = sqlite3_column_int64(pStmt, 0);
  }
  sqlite3_finalize(pStmt);
  return Value;
}

static int _Exec(REC_WRITER* pWriter, const char* sSql) {
  return sqlite3_exec(pWriter->pDb, sSql, nullptr, nullptr, nullptr) == SQLITE_OK
             ? 0
             : _Fail(pWriter, "write");
}

static int _Prepare(REC_WRITER* pWriter, const char* sSql, sqlite3_stmt** ppStmt) {
  // The persistent flag tells SQLite that the statement will be kept and reused for long. On
  // failure *ppStmt is NULL, so REC_WriterClose can still finalize it.
  return sqlite3_prepare_v3(pWriter->pDb, sSql, -1, SQLITE_PREPARE_PERSISTENT, ppStmt, nullptr) ==
                 SQLITE_OK
             ? 0
             : _Fail(pWriter, "prepare");
}

static int _Step(REC_WRITER* pWriter, sqlite3_stmt* pStmt) {
  int r = sqlite3_step(pStmt);
  // Without the reset the next bind on this statement would be refused. It repeats the error of a
  // failed step, so _Fail still finds the code.
  sqlite3_reset(pStmt);
  return r == SQLITE_DONE ? 0 : _Fail(pWriter, "write");
}

// The type is the first payload byte: behind the two delimiters and the length of a frame,
// at the front of a bare payload; bytes dropped have none.
static int _AddFrame(REC_WRITER* pWriter, const REC_FRAME* pFrame) {
  sqlite3_stmt* p = pWriter->pInsertFrame;
  const uint8_t* d = pFrame->aData;
  int n = pFrame->NumBytes;
  // The length is tested first, since a short entry may have bytes of an earlier frame behind its
  // end. A frame with 10 payload bytes has d[2] = 10 and is 10 + PROT_FRAME_OVERHEAD bytes long.
  bool IsFramed = n >= PROT_FRAME_OVERHEAD + 1 && d[2] == n - PROT_FRAME_OVERHEAD &&
                  ((d[0] == PROT_RX_START1 && d[1] == PROT_RX_START2) ||
                   (d[0] == PROT_TX_START1 && d[1] == PROT_TX_START2));
  sqlite3_bind_int64(p, 1, pFrame->TimeUs);
  sqlite3_bind_text(p, 2, _asDir[pFrame->Dir], -1, SQLITE_STATIC);
  if (pFrame->Dir != REC_DIR_DROP && IsFramed) {
    sqlite3_bind_int(p, 3, d[3]);
  } else if (pFrame->Dir == REC_DIR_TX) {
    // There is a first byte to read because REC_NoteFrame turns away empty data.
    sqlite3_bind_int(p, 3, d[0]);
  } else {
    sqlite3_bind_null(p, 3);
  }
  sqlite3_bind_blob(p, 4, d, n, SQLITE_STATIC);
  return _Step(pWriter, p);
}

static int _AddCycle(REC_WRITER* pWriter, const TARGET_SNAPSHOT* pSnap, int64_t TimeUs,
                     LINK_STATE Link) {
  sqlite3_stmt* p = pWriter->pInsertCycle;
  // The cycle number is the primary key, so it must not come twice in one recording: the second
  // insert would fail.
  sqlite3_bind_int64(p, 1, pSnap->NumCycles);
  sqlite3_bind_int64(p, 2, TimeUs);
  sqlite3_bind_text(p, 3, LINK_GetStateName(Link), -1, SQLITE_STATIC);
  sqlite3_bind_int(p, 4, pSnap->Version);
  // strnlen bounds the read for a name that fills its field without a terminating zero.
  sqlite3_bind_text(p, 5, pSnap->CpuName, (int)strnlen(pSnap->CpuName, TASK_NAME_SIZE),
                    SQLITE_STATIC);
  sqlite3_bind_int(p, 6, pSnap->NumTasks);
  sqlite3_bind_int(p, 7, pSnap->Flags);
  sqlite3_bind_int64(p, 8, pSnap->Ticks);
  sqlite3_bind_int64(p, 9, pSnap->CurrentTask);
  sqlite3_bind_int64(p, 10, pSnap->IntStack.Base);
  sqlite3_bind_int64(p, 11, pSnap->IntStack.Size);
  if (_Step(pWriter, p)) {
    return -1;
  }
  // Slot is the position in the snapshot. The second bound keeps the loop inside the array should
  // NumTasks exceed it; the num_tasks column still shows the number as reported.
  for (int i = 0; i < pSnap->NumTasks && i < TASK_MAX_TASKS; i++) {
    if (_AddTask(pWriter, pSnap->NumCycles, i, &pSnap->Tasks[i])) {
      return -1;
    }
  }
  return 0;
}

static int _AddTask(REC_WRITER* pWriter, uint32_t Cycle, int Slot, const TASK_INFO* t) {
  sqlite3_stmt* p = pWriter->pInsertTask;
  // The order is that of the columns of tasks, and entry i goes to parameter i + 1: Prio is entry
  // 4 and becomes parameter 5, the prio column. The 0 in fourth place keeps the later entries
  // aligned until the name replaces it. A new column needs its place in the schema, in the insert
  // and here.
  const int64_t aValue[] = {Cycle,
                            Slot,
                            t->Id,
                            0, // the name, bound below
                            t->Prio,
                            t->Status,
                            t->Data,
                            t->Timeout,
                            t->TimeoutAux,
                            t->ExecTime,
                            t->TimeStamp,
                            t->Load,
                            t->NumContextSwitches,
                            t->Stack.Base,
                            t->Stack.Size,
                            t->Stack.Used,
                            t->NotReported};
  static_assert(sizeof(aValue) / sizeof(aValue[0]) == 17, "one value a column of tasks");
  for (int i = 0; i < (int)(sizeof(aValue) / sizeof(aValue[0])); i++) {
    sqlite3_bind_int64(p, i + 1, aValue[i]);
  }
  sqlite3_bind_text(p, 4, t->Name, (int)strnlen(t->Name, TASK_NAME_SIZE), SQLITE_STATIC);
  return _Step(pWriter, p);
}

static int _AddSessionSettings(REC_WRITER* pWriter, const REC_SESSION* s) {
  const struct {
    const char* sName;
    int64_t Value;
  } aSetting[] = {
      {"baud_rate", s->Baudrate},
      {"update_delay_ms", s->UpdateDelayMs},
      {"reply_timeout_ms", s->ReplyTimeoutMs},
      {"port_selection", s->PortSelection},
      {"started_unix_us", s->StartUnixUs},
  };
  // One transaction for all the settings. A failure returns with it open, and the rollback comes
  // with the close that the caller owes after a failed create.
  if (_Exec(pWriter, "BEGIN")) {
    return -1;
  }
  for (const auto& Setting : aSetting) {
    if (REC_WriterAddSetting(pWriter, 0, Setting.sName, Setting.Value)) {
      return -1;
    }
  }
  // Without an ini text no karvel_ini row is written, which a reader can tell from an empty text.
  if (_AddText(pWriter, "port", s->sPort) ||
      (s->sKarvelIni && _AddText(pWriter, "karvel_ini", s->sKarvelIni))) {
    return -1;
  }
  return _Exec(pWriter, "COMMIT");
}

// Shares the insert with REC_WriterAddSetting and differs only in binding the value as text.
static int _AddText(REC_WRITER* pWriter, const char* sName, const char* sText) {
  sqlite3_stmt* p = pWriter->pInsertSetting;
  sqlite3_bind_int64(p, 1, 0);
  sqlite3_bind_text(p, 2, sName, -1, SQLITE_STATIC);
  sqlite3_bind_text(p, 3, sText, -1, SQLITE_STATIC);
  return _Step(pWriter, p);
}

static int64_t _NowUs(void) {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               _Start)
      .count();
}

// The text the session ran with, as INI_Read takes it: a regular file, whole or not at all.
static void _ReadKarvelIni(char* pBuf, int SizeOfBuf, bool* pIsThere) {
  FILE* f = OS_OpenRegularFile(INI_FILE_NAME);
  *pIsThere = false;
  if (!f) {
    return;
  }
  // The buffer is one byte longer than the largest file allowed. A file of exactly
  // INI_MAX_FILE_SIZE bytes leaves room for the closing zero; a longer one fills the buffer and
  // counts as not there.
  size_t n = fread(pBuf, 1, (size_t)SizeOfBuf, f);
  fclose(f);
  if (n < (size_t)SizeOfBuf) {
    pBuf[n] = 0;
    *pIsThere = true;
  }
}

// Protocol thread, after each commit: the cycle and the frames that led to it, at once.
static void _OnCommit(void) {
  static TARGET_SNAPSHOT _Snap; // the protocol thread's alone
  {
    // The copy is made in a block of its own, so that the tasks' lock is free again before the
    // recorder's lock is taken and the disk is written.
    TASK_READ_LOCK Lock;
    _Snap = Lock.Snapshot();
  }
  LINK_STATE Link = LINK_GetState();
  std::lock_guard<std::mutex> Guard(_Lock);
  if (!_IsActive.load()) {
    return;
  }
  // One time for both, so a changed setting carries the same t_us as the cycle at which it was
  // noticed.
  int64_t Now = _NowUs();
  if (_NoteSettingChanges(Now) != 0 ||
      REC_WriterCommit(&_Writer, _aPending, _NumPending, &_Snap, Now, Link) != 0) {
    _StopOnFailure();
    return;
  }
  _NumPending = 0;
}

static void _OnLinkState(LINK_STATE State) {
  std::lock_guard<std::mutex> Guard(_Lock);
  if (!_IsActive.load()) {
    return;
  }
  // Taken before the waiting frames are written, so the time of the state does not include the
  // time for the disk.
  int64_t Now = _NowUs();
  if (REC_WriterCommit(&_Writer, _aPending, _NumPending, nullptr, 0, State) != 0 ||
      REC_WriterAddLinkState(&_Writer, Now, State) != 0) {
    _StopOnFailure();
    return;
  }
  _NumPending = 0;
}

// The Setup dialog may change these while a recording runs.
static int _NoteSettingChanges(int64_t TimeUs) {
  // A change from 115200 to 57600 baud adds one baud_rate row at the next commit. A value changed
  // and set back between two commits leaves no row.
  struct {
    const char* sName;
    int* pLast;
    int Now;
  } aSetting[] = {
      {"baud_rate", &_LastBaudrate, SIO_GetBaudrate()},
      {"update_delay_ms", &_LastUpdateDelayMs, SETTINGS_GetUpdateDelayMs()},
      {"reply_timeout_ms", &_LastReplyTimeoutMs, PROT_GetReplyTimeout()},
  };
  for (auto& Setting : aSetting) {
    if (Setting.Now == *Setting.pLast) {
      continue;
    }
    *Setting.pLast = Setting.Now;
    if (REC_WriterAddSetting(&_Writer, TimeUs, Setting.sName, Setting.Now) != 0) {
      return -1;
    }
  }
  return 0;
}

// Called with _Lock held. The reason is stored before the count goes up, so whoever sees a new
// count finds the reason that belongs to it. The observers stay registered and return at their
// _IsActive test.
static void _StopOnFailure(void) {
  snprintf(_acStopReason, sizeof(_acStopReason), "%s", _Writer.acError);
  LOG_AddLineF("Recording stopped: %s (%s)", _acStopReason, _acPath);
  _Close();
  _NumFailures.fetch_add(1);
}

// Needs _Lock held. Frames still waiting are discarded, so REC_Stop writes them beforehand.
static void _Close(void) {
  REC_WriterClose(&_Writer);
  _NumPending = 0;
  _IsActive.store(false);
}
