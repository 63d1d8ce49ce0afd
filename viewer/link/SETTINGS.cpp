#include "SETTINGS.h"

#include "SIO.h"

#include <cstddef>
#include <cstring>

// The record is stored as its own bytes, so its layout is the stored format.
static_assert(sizeof(SETTINGS) == SETTINGS_SIZE, "stored record size");
static_assert(sizeof(SETTINGS_RECT) == 16, "stored rectangle size");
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

SETTINGS Settings = _Defaults;

void SETTINGS_InitDefaults(SETTINGS* pSettings) {
  *pSettings = _Defaults;
}

void SETTINGS_Load(void) {
  SETTINGS_InitDefaults(&Settings);
  // Zero-filled, so a short stored value leaves the rest of the record 0.
  uint8_t abStored[SETTINGS_SIZE] = {};
  int NumBytes = SETTINGS_ReadStore(abStored, sizeof(abStored));
  uint32_t Version;
  if (NumBytes < (int)sizeof(Version)) {
    return;
  }
  memcpy(&Version, abStored, sizeof(Version));
  if (Version != SETTINGS_VERSION) {
    return;
  }
  memcpy(&Settings, abStored, sizeof(Settings));
  for (int32_t& Width : Settings.taskListColumnWidth) {
    if (Width < SETTINGS_COLUMN_WIDTH_MIN) {
      Width = SETTINGS_COLUMN_WIDTH_FALLBACK;
    } else if (Width > SETTINGS_COLUMN_WIDTH_MAX) {
      Width = SETTINGS_COLUMN_WIDTH_MAX;
    }
  }
  if (Settings.baudRate != 0) {
    SIO_SetBaudrate((int)Settings.baudRate);
  }
  if (Settings.comPort == SETTINGS_COMPORT_BOTH) {
    Settings.comPort = SETTINGS_COMPORT_COM1;
  }
  SIO_SetPortSelection((int)Settings.comPort);
}

int SETTINGS_Save(void) {
  Settings.baudRate = (uint32_t)SIO_GetBaudrate();
  Settings.comPort = (uint32_t)SIO_GetPortSelection();
  uint8_t abStored[SETTINGS_SIZE];
  memcpy(abStored, &Settings, sizeof(abStored));
  return SETTINGS_WriteStore(abStored, sizeof(abStored));
}
