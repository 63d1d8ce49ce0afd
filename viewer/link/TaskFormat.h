// Value formatters of the task views, shared by the task list, the system variables window
// and karvelview-cli.
#pragma once

#include "TASK.h"

#include <cstdint>

#define FORMAT_TEXT_SIZE 48 // enough for every text below

// Flags bits of the snapshot that say the target measures execution times.
#define TASK_FLAGS_MEASURED 0x03

void FormatTaskId(char* s, uint32_t Id);                // "%04X", empty for ids 0 to 4
void FormatStackInfo(char* s, const STACK_INFO* pInfo); // "n/a", "u/s" or "u / s @ base"
void FormatLoad(char* s, int32_t Load, uint8_t Flags);  // "12.34%", or "n/a" when unmeasured
void FormatTaskState(char* s, int Status);              // "Ready" ... or "??? (0x99)"
void FormatVersion(char* s, unsigned Version);          // 310 gives "3.10"
