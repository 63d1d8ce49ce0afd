/*
 * Turns raw task values into the short texts of the task views. Each formatter is independent and
 * writes into the caller's buffer, which must hold FORMAT_TEXT_SIZE characters.
 */
#include "TaskFormat.h"

#include <cstdio>

#define _FIRST_SHOWN_ID 5
#define _STACK_BASE_NONE 0
#define _STACK_BASE_NO_ADDRESS 1

struct _STATE_NAME {
  int Status;
  const char* sName;
};

// Compared as whole values, not bit by bit, so a combination such as 0x09 needs its own entry.
static const _STATE_NAME _aStateName[] = {
    {0x00, "Ready"},   {0x01, "Sem"},           {0x02, "MBox"},         {0x04, "Q"},
    {0x08, "Suspend"}, {0x09, "Sem Suspend"},   {0x0A, "MBox Suspend"}, {0x0C, "Q Suspend"},
    {0x10, "Mutex"},   {0x18, "Mutex Suspend"}, {0x20, "EFLAGS"},       {0x28, "EFLAGS Suspend"},
    {0xF0, "DELAY"},   {0xF8, "DELAY Suspend"},
};

void FormatTaskId(char* s, uint32_t Id) {
  if (Id < _FIRST_SHOWN_ID) {
    s[0] = 0;
    return;
  }
  snprintf(s, FORMAT_TEXT_SIZE, "%04X", (unsigned)Id);
}

void FormatStackInfo(char* s, const STACK_INFO* pInfo) {
  if (pInfo->Base == _STACK_BASE_NONE) {
    snprintf(s, FORMAT_TEXT_SIZE, "n/a");
  } else if (pInfo->Base == _STACK_BASE_NO_ADDRESS) {
    snprintf(s, FORMAT_TEXT_SIZE, "%d/%d", (int)pInfo->Used, (int)pInfo->Size);
  } else {
    snprintf(s, FORMAT_TEXT_SIZE, "%d / %d @ %04X", (int)pInfo->Used, (int)pInfo->Size,
             (unsigned)pInfo->Base);
  }
}

void FormatLoad(char* s, int32_t Load, uint8_t Flags) {
  // Either of the two flag bits is enough. Load counts hundredths of a percent: 1234 gives
  // "12.34%".
  if (Flags & TASK_FLAGS_MEASURED) {
    snprintf(s, FORMAT_TEXT_SIZE, "%4.2f%%", Load * 0.01);
  } else {
    snprintf(s, FORMAT_TEXT_SIZE, "n/a");
  }
}

void FormatTaskState(char* s, int Status) {
  for (const _STATE_NAME& State : _aStateName) {
    if (State.Status == Status) {
      snprintf(s, FORMAT_TEXT_SIZE, "%s", State.sName);
      return;
    }
  }
  snprintf(s, FORMAT_TEXT_SIZE, "??? (0x%X)", (unsigned)Status);
}

void FormatVersion(char* s, unsigned Version) {
  // The remainder is padded to two digits, so 305 gives "3.05" and not "3.5".
  snprintf(s, FORMAT_TEXT_SIZE, "%d.%.2d", Version / 100, Version % 100);
}
