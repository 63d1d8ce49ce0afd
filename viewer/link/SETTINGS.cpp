/*
 * Turns a stored byte value into the global Settings record and back, with checks on the way in.
 * SETTINGS_Load starts from the defaults, reads the store and either sets a foreign value aside
 * through _KeepForeign or copies the bytes over Settings, corrects them field by field and passes
 * port and rate to the serial module. SETTINGS_Save goes the other way, taking port and rate back
 * from the serial module first. The two share _IsForeignUnkept: a load that could not set a
 * foreign value aside makes later saves refuse, until another load clears it.
 */
#include "SETTINGS.h"

#include "LOG.h"
#include "SIO.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

// The record is stored as its own bytes, so its layout is the stored format.
static_assert(sizeof(SETTINGS) == SETTINGS_SIZE, "stored record size");
static_assert(sizeof(SETTINGS_RECT) == 16, "stored rectangle size");
// These offsets catch a field inserted, resized or padded by mistake. For example, cpuFilterTask
// starts at 0x015 and takes 5 * 80 = 0x190 bytes, ending at 0x1A5; three reserved bytes then bring
// updateDelayMs to the aligned offset 0x1A8. The last field, logOpen at 0x370, ends at 0x374 =
// 884.
static_assert(offsetof(SETTINGS, version) == 0x000, "version");
static_assert(offsetof(SETTINGS, comPort) == 0x004, "comPort");
static_assert(offsetof(SETTINGS, baudRate) == 0x008, "baudRate");
static_assert(offsetof(SETTINGS, reserved00C) == 0x00C, "reserved00C");
static_assert(offsetof(SETTINGS, mainMaximized) == 0x010, "mainMaximized");
static_assert(offsetof(SETTINGS, alwaysOnTop) == 0x011, "alwaysOnTop");
static_assert(offsetof(SETTINGS, cpuUseFilter) == 0x012, "cpuUseFilter");
static_assert(offsetof(SETTINGS, cpuShowTotal) == 0x013, "cpuShowTotal");
static_assert(offsetof(SETTINGS, cpuIgnoreLowestPrio) == 0x014, "cpuIgnoreLowestPrio");
static_assert(offsetof(SETTINGS, cpuFilterTask) == 0x015, "cpuFilterTask");
static_assert(offsetof(SETTINGS, reserved1A5) == 0x1A5, "reserved1A5");
static_assert(offsetof(SETTINGS, updateDelayMs) == 0x1A8, "updateDelayMs");
static_assert(offsetof(SETTINGS, reserved1AC) == 0x1AC, "reserved1AC");
static_assert(offsetof(SETTINGS, reserved1AD) == 0x1AD, "reserved1AD");
static_assert(offsetof(SETTINGS, reserved1FD) == 0x1FD, "reserved1FD");
static_assert(offsetof(SETTINGS, logShowCommInfo) == 0x27D, "logShowCommInfo");
static_assert(offsetof(SETTINGS, logShowAppLog) == 0x27E, "logShowAppLog");
static_assert(offsetof(SETTINGS, doNotCommunicate) == 0x27F, "doNotCommunicate");
static_assert(offsetof(SETTINGS, mainRect) == 0x280, "mainRect");
static_assert(offsetof(SETTINGS, reserved290) == 0x290, "reserved290");
static_assert(offsetof(SETTINGS, sysVarsRect) == 0x294, "sysVarsRect");
static_assert(offsetof(SETTINGS, sysVarsOpen) == 0x2A4, "sysVarsOpen");
static_assert(offsetof(SETTINGS, sysVarsColumnWidth) == 0x2A8, "sysVarsColumnWidth");
static_assert(offsetof(SETTINGS, taskListRect) == 0x2B0, "taskListRect");
static_assert(offsetof(SETTINGS, taskListOpen) == 0x2C0, "taskListOpen");
static_assert(offsetof(SETTINGS, taskListColumnWidth) == 0x2C4, "taskListColumnWidth");
static_assert(offsetof(SETTINGS, cpuLoadRect) == 0x2F4, "cpuLoadRect");
static_assert(offsetof(SETTINGS, cpuLoadOpen) == 0x304, "cpuLoadOpen");
static_assert(offsetof(SETTINGS, reserved308) == 0x308, "reserved308");
static_assert(offsetof(SETTINGS, reserved348) == 0x348, "reserved348");
static_assert(offsetof(SETTINGS, terminalRect) == 0x34C, "terminalRect");
static_assert(offsetof(SETTINGS, terminalOpen) == 0x35C, "terminalOpen");
static_assert(offsetof(SETTINGS, logRect) == 0x360, "logRect");
static_assert(offsetof(SETTINGS, logOpen) == 0x370, "logOpen");
// The stored integers are little-endian; the record is copied as it is, so the host must be.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "stored record is little-endian");

#define SETTINGS_DEFAULT_BAUDRATE 38400
#define SETTINGS_DEFAULT_UPDATE_DELAY_MS 200
#define SETTINGS_RESERVED_FILL 3
#define SETTINGS_SUFFIX_SIZE 16 // ".v" and the digits of a 32-bit version

const uint32_t SETTINGS_aBaudrate[SETTINGS_NUM_BAUDRATES] = {1200,  2400,  4800,  9600,
                                                             19200, 38400, 57600, 115200};

// Evaluated at compile time. Fields not named here, among them the other reserved bytes, are 0
// from the empty initializer.
static constexpr SETTINGS _MakeDefaults(void) {
  SETTINGS s{};
  s.version = SETTINGS_VERSION;
  s.comPort = SETTINGS_COMPORT_BOTH;
  s.baudRate = SETTINGS_DEFAULT_BAUDRATE;
  s.updateDelayMs = SETTINGS_DEFAULT_UPDATE_DELAY_MS;
  s.reserved1AC[0] = SETTINGS_RESERVED_FILL;
  for (uint8_t& b : s.reserved1FD) {
    b = SETTINGS_RESERVED_FILL;
  }
  // Rectangles are left, top, right, bottom, not width and height: sysVarsRect is 220 wide and 200
  // high, and cpuLoadRect begins at its right edge, 220.
  s.mainRect = {0, 0, 640, 480};
  s.sysVarsRect = {0, 110, 220, 310};
  s.sysVarsOpen = 1;
  s.sysVarsColumnWidth[0] = 100;
  s.sysVarsColumnWidth[1] = 100;
  s.taskListRect = {0, 0, 630, 110};
  s.taskListOpen = 1;
  const int32_t aTaskListWidth[SETTINGS_NUM_TASKLIST_COLUMNS] = {30,  40, 90, 60, 40, 80,
                                                                 100, 60, 60, 60, 60, 60};
  for (int i = 0; i < SETTINGS_NUM_TASKLIST_COLUMNS; i++) {
    s.taskListColumnWidth[i] = aTaskListWidth[i];
  }
  s.cpuLoadRect = {220, 110, 630, 310};
  s.cpuLoadOpen = 1;
  s.terminalRect = {0, 310, 630, 470};
  s.terminalOpen = 1;
  s.logRect = {0, 0, 0, 0};
  s.logOpen = 0;
  return s;
}

static constexpr SETTINGS _Defaults = _MakeDefaults();

// Initialized from a constant, so the record already holds the defaults before any code of the
// program runs.
SETTINGS Settings = _Defaults;

void SETTINGS_InitDefaults(SETTINGS* pSettings) {
  *pSettings = _Defaults;
}

// Set when a stored value of another version could not be kept: saving would destroy it.
static bool _IsForeignUnkept;
static char _acSaveError[SETTINGS_ERROR_SIZE];

static void _KeepForeign(const uint8_t* pStored, int NumBytes);
static void _CheckRanges(SETTINGS* pSettings);
static void _CorrectColumnWidths(SETTINGS* pSettings);

void SETTINGS_Load(void) {
  SETTINGS_InitDefaults(&Settings);
  _IsForeignUnkept = false;
  // The log's clock starts with its first user; the settings are loaded before the log is.
  LOG_Init();
  // Zero-filled, so a short stored value leaves the rest of the record 0.
  static uint8_t _abStored[SETTINGS_MAX_STORED_SIZE];
  // The buffer is static, so without this a second load would find the tail of an earlier, longer
  // value behind a short one.
  memset(_abStored, 0, sizeof(_abStored));
  int NumBytes = SETTINGS_ReadStore(_abStored, sizeof(_abStored));
  uint32_t Version;
  // The cast matters: sizeof is unsigned, and a result of -1 compared with it directly would count
  // as a huge length. No value, or one too short to hold a version, leaves the defaults in use and
  // the serial module as it is.
  if (NumBytes < (int)sizeof(Version)) {
    return;
  }
  memcpy(&Version, _abStored, sizeof(Version));
  // A shorter value of this version is accepted. Its missing fields arrive as 0 and then pass
  // through the corrections below, so a missing task list width becomes 50 and a missing sysVars
  // width 100.
  if (Version != SETTINGS_VERSION || NumBytes > SETTINGS_SIZE) {
    _KeepForeign(_abStored, NumBytes);
    return;
  }
  memcpy(&Settings, _abStored, sizeof(Settings));
  _CorrectColumnWidths(&Settings);
  _CheckRanges(&Settings);
  // A rate of 0 stays in the record until SETTINGS_Save replaces it with the serial module's own
  // rate.
  if (Settings.baudRate != 0) {
    SIO_SetBaudrate((int)Settings.baudRate);
  }
  // Has to follow _CheckRanges, whose default for the port is SETTINGS_COMPORT_BOTH: a stored 7
  // becomes 0 there and 1 here.
  if (Settings.comPort == SETTINGS_COMPORT_BOTH) {
    Settings.comPort = SETTINGS_COMPORT_COM1;
  }
  SIO_SetPortSelection((int)Settings.comPort);
}

int SETTINGS_Save(void) {
  // The serial module holds the current rate and selection; the record's fields are only copies,
  // refreshed here even when the save then fails.
  Settings.baudRate = (uint32_t)SIO_GetBaudrate();
  Settings.comPort = (uint32_t)SIO_GetPortSelection();
  if (_IsForeignUnkept) {
    snprintf(_acSaveError, sizeof(_acSaveError),
             "Settings not saved: the stored settings of another version could not be kept");
    LOG_AddLine(_acSaveError);
    return -1;
  }
  uint8_t abStored[SETTINGS_SIZE];
  memcpy(abStored, &Settings, sizeof(abStored));
  // Cleared so that an old error is not reported as the cause; a store that fails without setting
  // errno gets the fixed text below.
  errno = 0;
  if (SETTINGS_WriteStore(abStored, sizeof(abStored)) != 0) {
    // Taken at once, because later library calls may change errno.
    int Error = errno;
    snprintf(_acSaveError, sizeof(_acSaveError), "Settings not saved: %s",
             Error ? strerror(Error) : "no configuration directory");
    LOG_AddLine(_acSaveError);
    return -1;
  }
  _acSaveError[0] = 0;
  return 0;
}

// The text is that of the last save: empty after a success and before the first save. The pointer
// is to a static buffer that the next failing save overwrites.
const char* SETTINGS_GetSaveError(void) {
  return _acSaveError;
}

// A value that is not this version's record belongs to another version of the program
// (older or newer); it stays in the store under a name of its own.
static void _KeepForeign(const uint8_t* pStored, int NumBytes) {
  uint32_t Version;
  memcpy(&Version, pStored, sizeof(Version));
  char acSuffix[SETTINGS_SUFFIX_SIZE];
  // The longest suffix, ".v4294967295", takes 13 bytes with its zero. A value that is too long but
  // carries version 10 is kept as Settings.v10.
  snprintf(acSuffix, sizeof(acSuffix), ".v%u", (unsigned)Version);
  if (SETTINGS_WriteStoreBeside(acSuffix, pStored, (size_t)NumBytes) != 0) {
    _IsForeignUnkept = true;
    LOG_AddLineF("Settings of version %u (%d bytes) could not be kept as Settings%s; they are "
                 "not overwritten",
                 (unsigned)Version, NumBytes, acSuffix);
    return;
  }
  LOG_AddLineF("Settings of version %u (%d bytes) kept as Settings%s; defaults in use",
               (unsigned)Version, NumBytes, acSuffix);
}

// The task list's widths are corrected, not reset: a narrow column becomes readable, a
// wide one the widest allowed.
static void _CorrectColumnWidths(SETTINGS* pSettings) {
  // Examples: 4 becomes 50, 5 stays, 1500 becomes 1000.
  for (int32_t& Width : pSettings->taskListColumnWidth) {
    if (Width < SETTINGS_COLUMN_WIDTH_MIN) {
      Width = SETTINGS_COLUMN_WIDTH_FALLBACK;
    } else if (Width > SETTINGS_COLUMN_WIDTH_MAX) {
      Width = SETTINGS_COLUMN_WIDTH_MAX;
    }
  }
}

// The caller works out IsInRange before the call. The line is logged before the assignment, while
// the field still holds the rejected value; the casts let one format serve every integer type used
// here.
template <typename T>
static void _Reset(T* pField, const T& Default, bool IsInRange, const char* sName) {
  if (IsInRange) {
    return;
  }
  LOG_AddLineF("Stored setting %s (%lld) out of range, default %lld used", sName,
               (long long)*pField, (long long)Default);
  *pField = Default;
}

// A switch of the record: 0 or 1.
template <typename T> struct _FLAG {
  T* pField;
  T Default;
  const char* sName;
};

// The fields are unsigned, so a single comparison with 1 covers the whole range.
template <typename T, size_t N> static void _CheckFlags(const _FLAG<T> (&aFlag)[N]) {
  for (const _FLAG<T>& Flag : aFlag) {
    _Reset(Flag.pField, Flag.Default, *Flag.pField <= 1, Flag.sName);
  }
}

static bool _IsStoredBaudrate(uint32_t Baudrate) {
  if (Baudrate == 0) {
    return true; // leaves the serial module's rate as it is
  }
  for (uint32_t Offered : SETTINGS_aBaudrate) {
    if (Baudrate == Offered) {
      return true;
    }
  }
  return false;
}

// Every field against what the Setup dialog and the windows can set. Rectangles are any
// four numbers here; each window bounds its own to the screens when it opens.
static void _CheckRanges(SETTINGS* p) {
  const SETTINGS& d = _Defaults;
  _Reset(&p->comPort, d.comPort, p->comPort <= SETTINGS_COMPORT_COM2, "comPort");
  _Reset(&p->baudRate, d.baudRate, _IsStoredBaudrate(p->baudRate), "baudRate");
  // Allows 0, 200, 400 and so on up to 2000; a stored 300 fails the step test and becomes 200.
  _Reset(&p->updateDelayMs, d.updateDelayMs,
         p->updateDelayMs >= 0 && p->updateDelayMs <= SETTINGS_DELAY_MAX_MS &&
             p->updateDelayMs % SETTINGS_DELAY_STEP_MS == 0,
         "updateDelayMs");
  // The switches come in two tables because the record stores some as one byte and others as four,
  // and a table has one field type. The pointers lead into the record itself, so a reset changes
  // it directly.
  const _FLAG<uint8_t> aFlag[] = {
      {&p->mainMaximized, d.mainMaximized, "mainMaximized"},
      {&p->alwaysOnTop, d.alwaysOnTop, "alwaysOnTop"},
      {&p->cpuUseFilter, d.cpuUseFilter, "cpuUseFilter"},
      {&p->cpuShowTotal, d.cpuShowTotal, "cpuShowTotal"},
      {&p->cpuIgnoreLowestPrio, d.cpuIgnoreLowestPrio, "cpuIgnoreLowestPrio"},
      {&p->logShowCommInfo, d.logShowCommInfo, "logShowCommInfo"},
      {&p->logShowAppLog, d.logShowAppLog, "logShowAppLog"},
      {&p->doNotCommunicate, d.doNotCommunicate, "doNotCommunicate"}};
  _CheckFlags(aFlag);
  const _FLAG<uint32_t> aOpen[] = {{&p->sysVarsOpen, d.sysVarsOpen, "sysVarsOpen"},
                                   {&p->taskListOpen, d.taskListOpen, "taskListOpen"},
                                   {&p->cpuLoadOpen, d.cpuLoadOpen, "cpuLoadOpen"},
                                   {&p->terminalOpen, d.terminalOpen, "terminalOpen"},
                                   {&p->logOpen, d.logOpen, "logOpen"}};
  _CheckFlags(aOpen);
  // Unlike the task list's widths, these go back to their defaults: a stored 3 or 1500 becomes
  // 100.
  for (int i = 0; i < SETTINGS_NUM_SYSVARS_COLUMNS; i++) {
    int32_t& Width = p->sysVarsColumnWidth[i];
    _Reset(&Width, d.sysVarsColumnWidth[i],
           Width >= SETTINGS_COLUMN_WIDTH_MIN && Width <= SETTINGS_COLUMN_WIDTH_MAX,
           "sysVarsColumnWidth");
  }
  for (char* sTask : p->cpuFilterTask) {
    // The search stays within the entry's 80 bytes, so a zero in a later entry does not count as
    // its end. A name of 79 characters with its zero in the last byte is kept.
    if (memchr(sTask, 0, SETTINGS_FILTER_TASK_SIZE) == nullptr) {
      LOG_AddLine("Stored setting cpuFilterTask without its end, emptied");
      memset(sTask, 0, SETTINGS_FILTER_TASK_SIZE);
    }
  }
}
