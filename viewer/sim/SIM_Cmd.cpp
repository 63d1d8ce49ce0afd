/*
 * Turns one line of text into a SIM_CMD without carrying anything out. SIM_CmdParse cuts off the
 * first word and looks it up in _aSyntax, whose commands take at most one number and share
 * _ParseSimple. The commands add, remove, stack and term have argument forms of their own and are
 * compared one by one behind the table. A false result may leave the command half filled, so it
 * must not be used then.
 */
#include "SIM_Cmd.h"

#include "SIM_Board.h"

#include <cstdio>
#include <cstring>

struct SIM_CMD_SYNTAX {
  const char* pName;
  SIM_CMD_KIND Kind;
  bool HasNumber;
  uint32_t Default; // number taken when none is given
  uint32_t Max;
};

// The default of tasks is not used: _ParseSimple refuses that command without a number, because 0
// would empty the board.
static const SIM_CMD_SYNTAX _aSyntax[] = {
    {"drop", SIM_CMD_DROP, true, 1, 1000000},
    {"corrupt", SIM_CMD_CORRUPT, true, 1, 1000000},
    {"garbage", SIM_CMD_GARBAGE, true, 16, SIM_MAX_GARBAGE},
    {"silent", SIM_CMD_SILENT, true, 1000, 3600000},
    {"late", SIM_CMD_LATE, true, 300, 60000},
    {"tasks", SIM_CMD_TASKS, true, 0, SIM_MAX_TASKS},
    {"reset", SIM_CMD_RESET, false, 0, 0},
    {"step", SIM_CMD_STEP, true, SIM_STEP_ON, SIM_STEP_TICK},
    {"status", SIM_CMD_STATUS, false, 0, 0},
    {"quit", SIM_CMD_QUIT, false, 0, 0},
};

static const char* _SkipSpace(const char* p) {
  while (*p == ' ' || *p == '\t') {
    p++;
  }
  return p;
}

// Copies the rest of the line without its trailing white space.
static bool _CopyRest(const char* p, char* pDest, int Capacity) {
  size_t Len = strlen(p);
  while (Len > 0 && (p[Len - 1] == ' ' || p[Len - 1] == '\t' || p[Len - 1] == '\r')) {
    Len--;
  }
  // A text that does not fit together with its terminating zero is refused, not cut.
  if (Len >= static_cast<size_t>(Capacity)) {
    return false;
  }
  memcpy(pDest, p, Len);
  pDest[Len] = 0;
  return true;
}

static bool _ParseSimple(const SIM_CMD_SYNTAX* pSyntax, const char* pArgs, SIM_CMD* pCmd,
                         char* pErr, int ErrSize) {
  char acArg[32];
  if (!_CopyRest(pArgs, acArg, sizeof(acArg))) {
    snprintf(pErr, ErrSize, "%s: argument too long", pSyntax->pName);
    return false;
  }
  pCmd->Kind = pSyntax->Kind;
  // Set before the argument is looked at: "drop" alone gives 1, "drop 5" replaces it with 5.
  pCmd->Value = pSyntax->Default;
  if (acArg[0] == 0) {
    if (pSyntax->Kind == SIM_CMD_TASKS) {
      snprintf(pErr, ErrSize, "tasks: needs the number of tasks");
      return false;
    }
    return true;
  }
  if (!pSyntax->HasNumber) {
    snprintf(pErr, ErrSize, "%s: takes no argument", pSyntax->pName);
    return false;
  }
  // The number goes straight into Value, so after a failed range check Value holds the refused
  // number.
  if (!SIM_ScenarioParseU32(acArg, &pCmd->Value) || pCmd->Value > pSyntax->Max) {
    snprintf(pErr, ErrSize, "%s: '%s' is not a number of 0 to %u", pSyntax->pName, acArg,
             pSyntax->Max);
    return false;
  }
  return true;
}

// A task by its id, or by its whole name (which may hold blanks): Value or acText.
static bool _ParseTaskRef(const char* pName, const char* pArgs, SIM_CMD* pCmd, char* pErr,
                          int ErrSize) {
  // The limit is that of a task name, not the larger size of acText.
  if (!_CopyRest(pArgs, pCmd->acText, SIM_NAME_CAPACITY) || pCmd->acText[0] == 0) {
    snprintf(pErr, ErrSize, "%s: needs a task id or name", pName);
    return false;
  }
  // A text that reads as a number is taken as an id, so a task with such a name can only be
  // reached by its id. An empty acText tells the user of the command that Value counts.
  if (SIM_ScenarioParseU32(pCmd->acText, &pCmd->Value)) {
    pCmd->acText[0] = 0;
  }
  return true;
}

// "stack ID|NAME USED": the last word is the use in bytes, the rest names the task.
static bool _ParseStack(const char* pArgs, SIM_CMD* pCmd, char* pErr, int ErrSize) {
  char acArgs[SIM_NAME_CAPACITY + 16];
  if (!_CopyRest(pArgs, acArgs, sizeof(acArgs))) {
    snprintf(pErr, ErrSize, "stack: task name too long");
    return false;
  }
  // The name may hold blanks, so the line is split at its last one: "Idle task 200" gives 200
  // bytes for the task "Idle task". Trailing white space is gone by now, so the last word is not
  // empty.
  char* pLast = strrchr(acArgs, ' ');
  char* pTab = strrchr(acArgs, '\t');
  pLast = pTab > pLast ? pTab : pLast;
  if (pLast == nullptr || !SIM_ScenarioParseU32(pLast + 1, &pCmd->Task.StackUsed)) {
    snprintf(pErr, ErrSize, "stack: needs a task id or name and the bytes in use");
    return false;
  }
  *pLast = 0;
  return _ParseTaskRef("stack", acArgs, pCmd, pErr, ErrSize);
}

bool SIM_CmdParse(const char* pLine, SIM_CMD* pCmd, char* pErr, int ErrSize) {
  // Zero is SIM_CMD_NONE, so an empty line or a comment succeeds as a command that asks for
  // nothing.
  memset(pCmd, 0, sizeof(*pCmd));
  const char* p = _SkipSpace(pLine);
  if (*p == 0 || *p == '#' || *p == '\r') {
    return true;
  }
  const char* pEnd = p;
  while (*pEnd != 0 && *pEnd != ' ' && *pEnd != '\t' && *pEnd != '\r') {
    pEnd++;
  }
  size_t Len = static_cast<size_t>(pEnd - p);
  const char* pArgs = _SkipSpace(pEnd);
  for (const SIM_CMD_SYNTAX& Syntax : _aSyntax) {
    // The length is compared too, so neither "dro" nor "drops" is taken for "drop".
    if (strlen(Syntax.pName) == Len && strncmp(Syntax.pName, p, Len) == 0) {
      return _ParseSimple(&Syntax, pArgs, pCmd, pErr, ErrSize);
    }
  }
  if (Len == 3 && strncmp(p, "add", 3) == 0) {
    pCmd->Kind = SIM_CMD_ADD;
    return SIM_ScenarioParseTask(pArgs, &pCmd->Task, pErr, ErrSize);
  }
  if (Len == 6 && strncmp(p, "remove", 6) == 0) {
    pCmd->Kind = SIM_CMD_REMOVE;
    return _ParseTaskRef("remove", pArgs, pCmd, pErr, ErrSize);
  }
  if (Len == 5 && strncmp(p, "stack", 5) == 0) {
    pCmd->Kind = SIM_CMD_STACK;
    return _ParseStack(pArgs, pCmd, pErr, ErrSize);
  }
  // An empty text is accepted here, unlike the missing task of remove and stack.
  if (Len == 4 && strncmp(p, "term", 4) == 0) {
    pCmd->Kind = SIM_CMD_TERM;
    if (!_CopyRest(pArgs, pCmd->acText, sizeof(pCmd->acText))) {
      snprintf(pErr, ErrSize, "term: text longer than %d characters", SIM_MAX_TERM_TEXT);
      return false;
    }
    return true;
  }
  snprintf(pErr, ErrSize,
           "unknown command '%.*s' (drop, corrupt, garbage, silent, late, reset, add, remove, "
           "stack, tasks, term, status, quit)",
           static_cast<int>(Len), p);
  return false;
}
