// The viewer's settings: one record, stored unchanged as 884 little-endian bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#define SETTINGS_VERSION 10
#define SETTINGS_SIZE 884
#define SETTINGS_NUM_FILTER_TASKS 5
#define SETTINGS_FILTER_TASK_SIZE 80
#define SETTINGS_NUM_SYSVARS_COLUMNS 2
#define SETTINGS_NUM_TASKLIST_COLUMNS 12
#define SETTINGS_COLUMN_WIDTH_MIN 5
#define SETTINGS_COLUMN_WIDTH_MAX 1000 // a task list column as wide as a large window
#define SETTINGS_COLUMN_WIDTH_FALLBACK 50

// What the Setup dialog can set; a stored value outside it takes its default at load.
#define SETTINGS_NUM_BAUDRATES 8
#define SETTINGS_DELAY_STEP_MS 200
#define SETTINGS_DELAY_MAX_MS 2000
// The largest stored value that is read, so that a record of another version can be kept.
#define SETTINGS_MAX_STORED_SIZE 65536
#define SETTINGS_ERROR_SIZE 160

#define SETTINGS_COMPORT_BOTH 0
#define SETTINGS_COMPORT_COM1 1
#define SETTINGS_COMPORT_COM2 2

struct SETTINGS_RECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// The field order and every gap are the stored layout; the reserved bytes belong to other
// versions of the program and are written back as they were read.
struct SETTINGS {
  uint32_t version;
  uint32_t comPort;
  uint32_t baudRate;
  uint8_t reserved00C[4];
  uint8_t mainMaximized;
  uint8_t alwaysOnTop;
  uint8_t cpuUseFilter;
  uint8_t cpuShowTotal;
  uint8_t cpuIgnoreLowestPrio;
  char cpuFilterTask[SETTINGS_NUM_FILTER_TASKS][SETTINGS_FILTER_TASK_SIZE];
  uint8_t reserved1A5[3];
  int32_t updateDelayMs;
  uint8_t reserved1AC[1];
  uint8_t reserved1AD[80];
  uint8_t reserved1FD[128];
  uint8_t logShowCommInfo;
  uint8_t logShowAppLog;
  uint8_t doNotCommunicate;
  SETTINGS_RECT mainRect;
  uint8_t reserved290[4];
  SETTINGS_RECT sysVarsRect;
  uint32_t sysVarsOpen;
  int32_t sysVarsColumnWidth[SETTINGS_NUM_SYSVARS_COLUMNS];
  SETTINGS_RECT taskListRect;
  uint32_t taskListOpen;
  int32_t taskListColumnWidth[SETTINGS_NUM_TASKLIST_COLUMNS];
  SETTINGS_RECT cpuLoadRect;
  uint32_t cpuLoadOpen;
  uint8_t reserved308[64];
  uint8_t reserved348[4];
  SETTINGS_RECT terminalRect;
  uint32_t terminalOpen;
  SETTINGS_RECT logRect;
  uint32_t logOpen;
};

// The one record of the program. The user-interface thread owns it; the protocol thread
// reads updateDelayMs, doNotCommunicate and logShowCommInfo, through the accessors below
// only.
extern SETTINGS Settings;

// The baud rates the Setup dialog offers, lowest first.
extern const uint32_t SETTINGS_aBaudrate[SETTINGS_NUM_BAUDRATES];

void SETTINGS_InitDefaults(SETTINGS* pSettings);

// Loads the stored record into Settings and hands port selection and baud rate to the
// serial module. Creates the store's key (directory) when it does not exist. A field
// outside what the Setup dialog can set takes its default, and the log says so. A stored
// value of another version (or longer than the record) is kept beside the record, as
// "Settings.v9" for version 9, so that saving this version's record does not destroy it.
void SETTINGS_Load(void);

// Writes Settings with the serial module's port selection and baud rate. Returns 0 when
// the record was stored; on failure the previously stored record is left as it was, and
// the log and SETTINGS_GetSaveError say why.
int SETTINGS_Save(void);
const char* SETTINGS_GetSaveError(void);

// The fields shared with the protocol thread. Each is read and written as a whole, so a
// reader sees either the old or the new value.
inline int32_t SETTINGS_GetUpdateDelayMs(void) {
  return __atomic_load_n(&Settings.updateDelayMs, __ATOMIC_RELAXED);
}
inline void SETTINGS_SetUpdateDelayMs(int32_t ms) {
  __atomic_store_n(&Settings.updateDelayMs, ms, __ATOMIC_RELAXED);
}
inline uint8_t SETTINGS_GetDoNotCommunicate(void) {
  return __atomic_load_n(&Settings.doNotCommunicate, __ATOMIC_RELAXED);
}
inline void SETTINGS_SetDoNotCommunicate(uint8_t on) {
  __atomic_store_n(&Settings.doNotCommunicate, on, __ATOMIC_RELAXED);
}
// While set, the log gets a line for every request sent and every reply evaluated.
inline uint8_t SETTINGS_GetShowCommInfo(void) {
  return __atomic_load_n(&Settings.logShowCommInfo, __ATOMIC_RELAXED);
}
inline void SETTINGS_SetShowCommInfo(uint8_t on) {
  __atomic_store_n(&Settings.logShowCommInfo, on, __ATOMIC_RELAXED);
}

// The store, one back end per platform. SETTINGS_ReadStore reads the stored value into
// pBuf and returns its length (0 to size), or -1 when there is none, it is longer than
// size, or it cannot be read. SETTINGS_WriteStore returns 0 when the value is stored.
int SETTINGS_ReadStore(uint8_t* pBuf, size_t size);
int SETTINGS_WriteStore(const uint8_t* pData, size_t size);
// Stores a value beside the record, under the record's name followed by sSuffix (".v9").
// A value kept there before is replaced. Returns 0 when it is stored.
int SETTINGS_WriteStoreBeside(const char* sSuffix, const uint8_t* pData, size_t size);

// Profiles: each keeps a record and its files of its own (POSIX: the folder
// profiles/NAME below the directory of the stored record; Windows: the key Profiles\NAME
// below the record's key), so viewers of different boards keep their settings apart.
#define SETTINGS_PROFILE_SIZE 65 // 64 characters and the zero
#define SETTINGS_PROFILES_FOLDER "profiles"
// A name becomes a folder name: ASCII letters, digits, '-', '_' and '.', not starting with
// '.', 1 to SETTINGS_PROFILE_SIZE - 1 characters. Returns whether sName is one.
bool SETTINGS_IsProfileName(const char* sName);
// Chooses the profile; set it once at start, before the protocol thread runs. Returns 0,
// or -1 (and nothing changes) when sName is no profile name.
int SETTINGS_SetProfile(const char* sName);
const char* SETTINGS_GetProfile(void); // "" when none was chosen

#ifndef _WIN32
// Directory of the stored record ($XDG_CONFIG_HOME/Trelmark/KarvelView_V310d, with
// ~/.config when the variable is unset, and profiles/NAME below it with a profile); other
// per-user files of the viewer live beside it. Returns 0 and the path, or -1 when no home directory
// is known or pBuf is too small.
int SETTINGS_GetDirectory(char* pBuf, size_t size);
#endif
