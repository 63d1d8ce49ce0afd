// Commands that steer the simulated board, one a line, from standard input or the options.
#pragma once

#include "SIM_Scenario.h"

#include <cstdint>

constexpr int SIM_MAX_TERM_TEXT = 400;
constexpr uint32_t SIM_MAX_GARBAGE = 4096;

enum SIM_CMD_KIND {
  SIM_CMD_NONE, // empty line or comment
  SIM_CMD_DROP,
  SIM_CMD_CORRUPT,
  SIM_CMD_GARBAGE,
  SIM_CMD_SILENT,
  SIM_CMD_LATE,
  SIM_CMD_RESET,
  SIM_CMD_STEP,
  SIM_CMD_ADD,
  SIM_CMD_REMOVE,
  SIM_CMD_STACK,
  SIM_CMD_TASKS,
  SIM_CMD_TERM,
  SIM_CMD_STATUS,
  SIM_CMD_QUIT,
};

struct SIM_CMD {
  SIM_CMD_KIND Kind;
  uint32_t Value;    // count, milliseconds, task count, or the id of the task to remove or change
  SIM_TASK_DEF Task; // task to add; for stack, its StackUsed is the new use
  char acText[SIM_MAX_TERM_TEXT + 1]; // terminal text, or the name of the task to remove or change
};

bool SIM_CmdParse(const char* pLine, SIM_CMD* pCmd, char* pErr, int ErrSize);
