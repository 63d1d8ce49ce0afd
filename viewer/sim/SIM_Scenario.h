// What the simulated board is: its system values and its tasks, read from a small text
// file or taken from the built-in set.
#pragma once

#include <cstdint>

constexpr int SIM_MAX_TASKS = 200;
constexpr int SIM_NAME_CAPACITY = 80;     // 79 characters and the terminating zero
constexpr uint32_t SIM_LOAD_FULL = 10000; // hundredths of a percent
constexpr int SIM_ERROR_CAPACITY = 256;

struct SIM_TASK_DEF {
  uint32_t Id;
  char acName[SIM_NAME_CAPACITY];
  uint8_t Prio;
  uint8_t State;
  uint32_t StackBase;
  uint32_t StackSize;
  uint32_t StackUsed;
  uint32_t Load; // hundredths of a percent
  uint32_t Timeout;
  uint32_t Data;
};

struct SIM_SCENARIO {
  char acCpuName[SIM_NAME_CAPACITY];
  uint16_t Version;
  uint8_t Flags;
  uint32_t TickRate; // ticks per second
  uint32_t IntStackBase;
  uint32_t IntStackSize;
  uint32_t CurrentTask; // 0: the highest-priority ready task
  int NumTasks;
  SIM_TASK_DEF aTasks[SIM_MAX_TASKS];
};

void SIM_ScenarioBuiltIn(SIM_SCENARIO* pScen);
// Parses a whole scenario text. On failure the message reads "SOURCE:LINE: reason".
bool SIM_ScenarioParse(const char* pText, const char* pSource, SIM_SCENARIO* pScen, char* pErr,
                       int ErrSize);
bool SIM_ScenarioLoad(const char* pPath, SIM_SCENARIO* pScen, char* pErr, int ErrSize);
// Parses the fields of one task as they follow the keyword "task": ID NAME key=value...
bool SIM_ScenarioParseTask(const char* pLine, SIM_TASK_DEF* pTask, char* pErr, int ErrSize);
// Parses a decimal or 0x-prefixed 32-bit number that must fill the whole text.
bool SIM_ScenarioParseU32(const char* pText, uint32_t* pValue);
