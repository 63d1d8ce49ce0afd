/*
 * Turns the text description of a board into a SIM_SCENARIO, or fills one from a built-in table. A
 * file is read whole and cut into lines, _Tokenize cuts a line into words, and _ParseLine picks
 * the rule by the first word and stores the values. A failing step writes its reason and returns
 * false, which ends the parse and may leave the scenario half filled. SIM_ScenarioParse puts the
 * source and line number before the reason. A single task line without its keyword goes through
 * the same task parser.
 */
#include "SIM_Scenario.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

constexpr int SIM_MAX_LINE = 512;
constexpr int SIM_MAX_TOKENS = 16;
constexpr uint32_t SIM_DEFAULT_TICK_RATE = 1000;
constexpr uint32_t SIM_MAX_TICK_RATE = 1000000;
constexpr long SIM_MAX_FILE = 1 << 20;

// The words in apTok point into aBuf of the same object. They last until the next _Tokenize on it,
// and a plain copy of the struct would still point into the old buffer.
struct SIM_TOKENS {
  char aBuf[SIM_MAX_LINE + 1];
  const char* apTok[SIM_MAX_TOKENS];
  int NumTokens;
};

// Pairs a name with its code. The "-suspend" names carry the code of the plain state with 0x08
// added: "sem" is 0x01 and "sem-suspend" is 0x09.
struct SIM_STATE_NAME {
  const char* pName;
  uint8_t Code;
};

// The kernel's state codes under the names the task list shows for them.
static const SIM_STATE_NAME _aStateNames[] = {
    {"ready", 0x00},   {"sem", 0x01},           {"mbox", 0x02},         {"q", 0x04},
    {"suspend", 0x08}, {"sem-suspend", 0x09},   {"mbox-suspend", 0x0A}, {"q-suspend", 0x0C},
    {"mutex", 0x10},   {"mutex-suspend", 0x18}, {"eflags", 0x20},       {"eflags-suspend", 0x28},
    {"delay", 0xF0},   {"delay-suspend", 0xF8},
};

// Copied without the checks that a file goes through, so an edit must keep the rules by hand: ids
// unique and not 0, stack use no larger than the size, and loads of at most 100 % in sum. Loads
// are in hundredths of a percent, so 1250 is 12.50 %, and the rows add up to 54.03 %.
static const SIM_TASK_DEF _aBuiltInTasks[] = {
    // Id          Name              Prio State StackBase   Size  Used Load  Timeout Data
    {0x20000400, "MainTask", 100, 0x00, 0x20001000, 2048, 724, 1250, 0, 0},
    {0x20000480, "GUI_Task", 80, 0x01, 0x20001800, 4096, 2980, 2275, 0, 0},
    {0x20000500, "TouchTask", 120, 0xF0, 0x20002800, 1024, 388, 150, 10, 0},
    {0x20000580, "CommTask", 150, 0x02, 0x20002C00, 1536, 912, 475, 0, 0x0040},
    {0x20000600, "IP_Task", 140, 0x20, 0x20003200, 2048, 1328, 820, 0, 0x0003},
    {0x20000680, "IP_RxTask", 145, 0x01, 0x20003A00, 1024, 600, 310, 0, 0},
    {0x20000700, "USB_Task", 130, 0x04, 0x20003E00, 1024, 452, 95, 0, 0x0012},
    {0x20000780, "LogTask", 20, 0x0A, 0x20004200, 1024, 236, 5, 0, 0},
    {0x20000800, "HeartbeatLED", 200, 0xF0, 0x20004600, 256, 96, 2, 500, 0},
    {0x20000880, "Watchdog", 250, 0xF0, 0x20004700, 256, 120, 1, 100, 0},
    {0x20000900, "SD_Card", 60, 0x18, 0x20004800, 1536, 1044, 20, 0, 0},
};

// Cuts a message that does not fit. pErr must not also be among the arguments, since vsnprintf may
// not read the buffer it writes.
static void _SetError(char* pErr, int ErrSize, const char* pFormat, ...) {
  va_list Args;
  va_start(Args, pFormat);
  vsnprintf(pErr, ErrSize, pFormat, Args);
  va_end(Args);
}

// Splits a line into words and double-quoted strings; '#' outside a string ends the line.
static bool _Tokenize(const char* pLine, SIM_TOKENS* pTok, char* pErr, int ErrSize) {
  size_t Len = strlen(pLine);
  if (Len > SIM_MAX_LINE) {
    _SetError(pErr, ErrSize, "line longer than %d characters", SIM_MAX_LINE);
    return false;
  }
  // The words are ended in place by writing zeros, which needs a private copy. The length check
  // above makes the closing zero fit.
  memcpy(pTok->aBuf, pLine, Len + 1);
  pTok->NumTokens = 0;
  char* p = pTok->aBuf;
  for (;;) {
    // Counting the carriage return as a blank lets files with CR LF line ends parse alike.
    while (*p == ' ' || *p == '\t' || *p == '\r') {
      p++;
    }
    if (*p == 0 || *p == '#') {
      return true;
    }
    if (pTok->NumTokens == SIM_MAX_TOKENS) {
      _SetError(pErr, ErrSize, "more than %d words", SIM_MAX_TOKENS);
      return false;
    }
    // A quote opens a string only at the start of a word. The string may hold blanks and '#', has
    // no escapes, and may be empty. What follows the closing quote must be a blank or the end of
    // the line, so "a"b is refused.
    if (*p == '"') {
      char* pEnd = strchr(p + 1, '"');
      if (pEnd == nullptr) {
        _SetError(pErr, ErrSize, "unterminated string");
        return false;
      }
      pTok->apTok[pTok->NumTokens++] = p + 1;
      *pEnd = 0;
      p = pEnd + 1;
      if (*p != 0 && *p != ' ' && *p != '\t' && *p != '\r') {
        _SetError(pErr, ErrSize, "no space after a string");
        return false;
      }
      continue;
    }
    pTok->apTok[pTok->NumTokens++] = p;
    while (*p != 0 && *p != ' ' && *p != '\t' && *p != '\r' && *p != '#') {
      p++;
    }
    if (*p == '#') {
      *p = 0;
      return true;
    }
    // At the end of the line p stays on the zero, so the next turn of the loop sees it and
    // returns.
    if (*p != 0) {
      *p++ = 0;
    }
  }
}

// Base 0 takes decimal, 0x for hexadecimal and a leading 0 for octal: 0x10 is 16 and 010 is 8. The
// first character must be a digit because strtoull would also accept blanks and a sign, and would
// turn -1 into a huge value. On failure pValue is left untouched.
bool SIM_ScenarioParseU32(const char* pText, uint32_t* pValue) {
  if (*pText < '0' || *pText > '9') {
    return false;
  }
  char* pEnd = nullptr;
  errno = 0;
  unsigned long long v = strtoull(pText, &pEnd, 0);
  // The value is held in 64 bits, so 4294967296 is seen as too large instead of being cut to 0.
  if (errno != 0 || *pEnd != 0 || v > 0xFFFFFFFFull) {
    return false;
  }
  *pValue = static_cast<uint32_t>(v);
  return true;
}

static bool _ParseNumber(const char* pText, const char* pWhat, uint32_t Max, uint32_t* pValue,
                         char* pErr, int ErrSize) {
  if (!SIM_ScenarioParseU32(pText, pValue)) {
    _SetError(pErr, ErrSize, "%s: '%s' is not a number", pWhat, pText);
    return false;
  }
  if (*pValue > Max) {
    _SetError(pErr, ErrSize, "%s: %s is out of range (at most %u)", pWhat, pText, Max);
    return false;
  }
  return true;
}

// A percentage with up to two decimals, as hundredths.
static bool _ParseLoad(const char* pText, uint32_t* pLoad, char* pErr, int ErrSize) {
  uint32_t Whole = 0, Frac = 0;
  const char* p = pText;
  int NumDigits = 0;
  // Four digits are enough to see a value above 100 and keep the product below from wrapping. A
  // fifth digit stays unread and fails the test for the end of the text.
  while (*p >= '0' && *p <= '9' && NumDigits < 4) {
    Whole = Whole * 10 + static_cast<uint32_t>(*p++ - '0');
    NumDigits++;
  }
  bool Ok = NumDigits > 0;
  if (Ok && *p == '.') {
    p++;
    int NumFrac = 0;
    while (*p >= '0' && *p <= '9' && NumFrac < 2) {
      Frac = Frac * 10 + static_cast<uint32_t>(*p++ - '0');
      NumFrac++;
    }
    Ok = NumFrac > 0;
    // A single decimal stands for tenths: 12.5 gives 12 * 100 + 50 = 1250, while 12.05 gives 1205.
    // A third decimal stays unread and is refused.
    Frac *= NumFrac == 1 ? 10 : 1;
  }
  if (*p == '%') {
    p++;
  }
  if (!Ok || *p != 0) {
    _SetError(pErr, ErrSize, "load: '%s' is not a percentage with at most two decimals", pText);
    return false;
  }
  *pLoad = Whole * 100 + Frac;
  if (*pLoad > SIM_LOAD_FULL) {
    _SetError(pErr, ErrSize, "load: %s is more than 100 %%", pText);
    return false;
  }
  return true;
}

static bool _ParseState(const char* pText, uint8_t* pState, char* pErr, int ErrSize) {
  for (const SIM_STATE_NAME& Entry : _aStateNames) {
    if (strcmp(Entry.pName, pText) == 0) {
      *pState = Entry.Code;
      return true;
    }
  }
  uint32_t v = 0;
  // Names are tried first, then a number. The message from _ParseNumber is replaced, because the
  // text may have been meant as a name.
  if (!_ParseNumber(pText, "state", 255, &v, pErr, ErrSize)) {
    _SetError(pErr, ErrSize, "state: '%s' is neither a state name nor a code of 0 to 255", pText);
    return false;
  }
  *pState = static_cast<uint8_t>(v);
  return true;
}

// Cuts a copy at its first two slashes: 0x20001000/2048/724 gives the base, the size and the use.
// A third slash stays in the last part, which then fails as a number.
static bool _ParseStack(const char* pText, SIM_TASK_DEF* pTask, char* pErr, int ErrSize) {
  char acBuf[64];
  snprintf(acBuf, sizeof(acBuf), "%s", pText);
  char* pSize = strchr(acBuf, '/');
  char* pUsed = pSize ? strchr(pSize + 1, '/') : nullptr;
  if (pUsed == nullptr) {
    _SetError(pErr, ErrSize, "stack: '%s' is not BASE/SIZE/USED", pText);
    return false;
  }
  *pSize++ = 0;
  *pUsed++ = 0;
  if (!_ParseNumber(acBuf, "stack base", 0xFFFFFFFFu, &pTask->StackBase, pErr, ErrSize) ||
      !_ParseNumber(pSize, "stack size", 0xFFFFFFFFu, &pTask->StackSize, pErr, ErrSize) ||
      !_ParseNumber(pUsed, "stack use", 0xFFFFFFFFu, &pTask->StackUsed, pErr, ErrSize)) {
    return false;
  }
  if (pTask->StackUsed > pTask->StackSize) {
    _SetError(pErr, ErrSize, "stack: use %u is larger than size %u", pTask->StackUsed,
              pTask->StackSize);
    return false;
  }
  return true;
}

// Refuses a long name instead of cutting it. pDest must have room for SIM_NAME_CAPACITY bytes,
// whatever field it is.
static bool _CopyName(const char* pText, const char* pWhat, char* pDest, char* pErr, int ErrSize) {
  if (strlen(pText) >= SIM_NAME_CAPACITY) {
    _SetError(pErr, ErrSize, "%s longer than %d characters", pWhat, SIM_NAME_CAPACITY - 1);
    return false;
  }
  snprintf(pDest, SIM_NAME_CAPACITY, "%s", pText);
  return true;
}

// First is the index of the id: 1 after the keyword "task", 0 for a bare task line. Keys left out
// keep the defaults set here, which are priority 100 and zero for the rest, so the state is
// "ready". A repeated key overwrites the earlier one. pTask may be partly filled on failure.
static bool _ParseTaskTokens(const SIM_TOKENS* pTok, int First, SIM_TASK_DEF* pTask, char* pErr,
                             int ErrSize) {
  memset(pTask, 0, sizeof(*pTask));
  pTask->Prio = 100;
  if (pTok->NumTokens - First < 2) {
    _SetError(pErr, ErrSize, "task needs an id and a name");
    return false;
  }
  if (!_ParseNumber(pTok->apTok[First], "task id", 0xFFFFFFFFu, &pTask->Id, pErr, ErrSize)) {
    return false;
  }
  if (pTask->Id == 0) {
    _SetError(pErr, ErrSize, "task id 0 marks a free slot and cannot name a task");
    return false;
  }
  if (!_CopyName(pTok->apTok[First + 1], "task name", pTask->acName, pErr, ErrSize)) {
    return false;
  }
  for (int i = First + 2; i < pTok->NumTokens; i++) {
    char acKey[16];
    const char* pEq = strchr(pTok->apTok[i], '=');
    size_t KeyLen = pEq ? static_cast<size_t>(pEq - pTok->apTok[i]) : 0;
    // Keeps the key within acKey, with its closing zero; at most 15 characters fit.
    if (pEq == nullptr || KeyLen == 0 || KeyLen >= sizeof(acKey)) {
      _SetError(pErr, ErrSize, "'%s' is not key=value", pTok->apTok[i]);
      return false;
    }
    memcpy(acKey, pTok->apTok[i], KeyLen);
    acKey[KeyLen] = 0;
    const char* pValue = pEq + 1;
    uint32_t v = 0;
    bool Ok;
    if (strcmp(acKey, "prio") == 0) {
      Ok = _ParseNumber(pValue, "prio", 255, &v, pErr, ErrSize);
      pTask->Prio = static_cast<uint8_t>(v);
    } else if (strcmp(acKey, "state") == 0) {
      Ok = _ParseState(pValue, &pTask->State, pErr, ErrSize);
    } else if (strcmp(acKey, "stack") == 0) {
      Ok = _ParseStack(pValue, pTask, pErr, ErrSize);
    } else if (strcmp(acKey, "load") == 0) {
      Ok = _ParseLoad(pValue, &pTask->Load, pErr, ErrSize);
    } else if (strcmp(acKey, "timeout") == 0) {
      Ok = _ParseNumber(pValue, "timeout", 0xFFFFFFFFu, &pTask->Timeout, pErr, ErrSize);
    } else if (strcmp(acKey, "data") == 0) {
      Ok = _ParseNumber(pValue, "data", 0xFFFFFFFFu, &pTask->Data, pErr, ErrSize);
    } else {
      _SetError(pErr, ErrSize, "unknown task key '%s' (prio, state, stack, load, timeout, data)",
                acKey);
      Ok = false;
    }
    if (!Ok) {
      return false;
    }
  }
  return true;
}

static bool _ExpectArgs(const SIM_TOKENS* pTok, int NumArgs, const char* pUsage, char* pErr,
                        int ErrSize) {
  if (pTok->NumTokens - 1 != NumArgs) {
    _SetError(pErr, ErrSize, "usage: %s", pUsage);
    return false;
  }
  return true;
}

static bool _ParseVersion(const char* pText, uint16_t* pVersion, char* pErr, int ErrSize) {
  const char* pDot = strchr(pText, '.');
  uint32_t v = 0;
  if (pDot == nullptr) {
    if (!_ParseNumber(pText, "version", 0xFFFF, &v, pErr, ErrSize)) {
      return false;
    }
    *pVersion = static_cast<uint16_t>(v);
    return true;
  }
  char acMajor[16];
  uint32_t Minor;
  size_t Len = static_cast<size_t>(pDot - pText);
  // The part after the dot must have two characters, so 3.88 becomes 388 while 3.8 is refused. The
  // largest version is 655.35, stored as 65535.
  bool Ok = Len < sizeof(acMajor) && strlen(pDot + 1) == 2;
  if (Ok) {
    memcpy(acMajor, pText, Len);
    acMajor[Len] = 0;
    // The major part is bounded before it is scaled, so that no 32-bit product can wrap.
    Ok = SIM_ScenarioParseU32(acMajor, &v) && SIM_ScenarioParseU32(pDot + 1, &Minor) &&
         v <= 0xFFFF / 100 && v * 100 + Minor <= 0xFFFF;
  }
  if (!Ok) {
    _SetError(pErr, ErrSize, "version: '%s' is neither a number nor MAJOR.MM", pText);
    return false;
  }
  *pVersion = static_cast<uint16_t>(v * 100 + Minor);
  return true;
}

// Expects at least one word, so the caller skips empty lines. paTaskLine runs parallel to aTasks
// and holds the line of each task for the message about a repeated id. A repeated setting such as
// "cpu" overwrites the earlier one, whereas "task" lines add up.
static bool _ParseLine(const SIM_TOKENS* pTok, SIM_SCENARIO* pScen, int* paTaskLine, int Line,
                       int* pCurrentLine, char* pErr, int ErrSize) {
  const char* pKey = pTok->apTok[0];
  uint32_t v = 0;
  if (strcmp(pKey, "cpu") == 0) {
    return _ExpectArgs(pTok, 1, "cpu TEXT", pErr, ErrSize) &&
           _CopyName(pTok->apTok[1], "cpu name", pScen->acCpuName, pErr, ErrSize);
  }
  if (strcmp(pKey, "version") == 0) {
    return _ExpectArgs(pTok, 1, "version NUMBER or MAJOR.MM", pErr, ErrSize) &&
           _ParseVersion(pTok->apTok[1], &pScen->Version, pErr, ErrSize);
  }
  if (strcmp(pKey, "flags") == 0) {
    bool Ok = _ExpectArgs(pTok, 1, "flags NUMBER", pErr, ErrSize) &&
              _ParseNumber(pTok->apTok[1], "flags", 255, &v, pErr, ErrSize);
    pScen->Flags = static_cast<uint8_t>(v);
    return Ok;
  }
  if (strcmp(pKey, "tickrate") == 0) {
    bool Ok = _ExpectArgs(pTok, 1, "tickrate HZ", pErr, ErrSize) &&
              _ParseNumber(pTok->apTok[1], "tickrate", SIM_MAX_TICK_RATE, &v, pErr, ErrSize);
    if (Ok && v == 0) {
      _SetError(pErr, ErrSize, "tickrate: must be at least 1");
      return false;
    }
    pScen->TickRate = v;
    return Ok;
  }
  if (strcmp(pKey, "intstack") == 0) {
    return _ExpectArgs(pTok, 2, "intstack BASE SIZE", pErr, ErrSize) &&
           _ParseNumber(pTok->apTok[1], "intstack base", 0xFFFFFFFFu, &pScen->IntStackBase, pErr,
                        ErrSize) &&
           _ParseNumber(pTok->apTok[2], "intstack size", 0xFFFFFFFFu, &pScen->IntStackSize, pErr,
                        ErrSize);
  }
  if (strcmp(pKey, "current") == 0) {
    *pCurrentLine = Line;
    // Whether the task exists is tested after the last line, since "current" may stand before the
    // task it names.
    return _ExpectArgs(pTok, 1, "current ID", pErr, ErrSize) &&
           _ParseNumber(pTok->apTok[1], "current", 0xFFFFFFFFu, &pScen->CurrentTask, pErr, ErrSize);
  }
  if (strcmp(pKey, "task") == 0) {
    if (pScen->NumTasks == SIM_MAX_TASKS) {
      _SetError(pErr, ErrSize, "more than %d tasks", SIM_MAX_TASKS);
      return false;
    }
    SIM_TASK_DEF* pTask = &pScen->aTasks[pScen->NumTasks];
    if (!_ParseTaskTokens(pTok, 1, pTask, pErr, ErrSize)) {
      return false;
    }
    // Starts with the new task and adds those already stored: 60 % and then 45 % give 10500,
    // reported as 105.00 %.
    uint32_t Total = pTask->Load;
    for (int i = 0; i < pScen->NumTasks; i++) {
      if (pScen->aTasks[i].Id == pTask->Id) {
        _SetError(pErr, ErrSize, "task id 0x%X is already used on line %d", pTask->Id,
                  paTaskLine[i]);
        return false;
      }
      Total += pScen->aTasks[i].Load;
    }
    if (Total > SIM_LOAD_FULL) {
      _SetError(pErr, ErrSize, "the loads add up to %u.%02u %%, more than 100 %%", Total / 100,
                Total % 100);
      return false;
    }
    // The count goes up only after the checks have passed, so a refused task never becomes part of
    // the scenario.
    paTaskLine[pScen->NumTasks++] = Line;
    return true;
  }
  _SetError(pErr, ErrSize,
            "unknown keyword '%s' (cpu, version, flags, tickrate, intstack, current, task)", pKey);
  return false;
}

void SIM_ScenarioBuiltIn(SIM_SCENARIO* pScen) {
  memset(pScen, 0, sizeof(*pScen));
  snprintf(pScen->acCpuName, sizeof(pScen->acCpuName), "STM32F407 (Cortex-M4F, 168 MHz)");
  pScen->Version = 388;
  pScen->Flags = 3;
  pScen->TickRate = SIM_DEFAULT_TICK_RATE;
  pScen->IntStackBase = 0x2001FC00;
  pScen->IntStackSize = 1024;
  pScen->NumTasks = static_cast<int>(sizeof(_aBuiltInTasks) / sizeof(_aBuiltInTasks[0]));
  memcpy(pScen->aTasks, _aBuiltInTasks, sizeof(_aBuiltInTasks));
}

// Takes the line without the keyword "task". It sees no scenario, so it does not compare ids or
// add up loads. The name is copied into pTask, so nothing points into Tok after the return.
bool SIM_ScenarioParseTask(const char* pLine, SIM_TASK_DEF* pTask, char* pErr, int ErrSize) {
  SIM_TOKENS Tok;
  return _Tokenize(pLine, &Tok, pErr, ErrSize) && _ParseTaskTokens(&Tok, 0, pTask, pErr, ErrSize);
}

bool SIM_ScenarioParse(const char* pText, const char* pSource, SIM_SCENARIO* pScen, char* pErr,
                       int ErrSize) {
  int aTaskLine[SIM_MAX_TASKS];
  char acReason[SIM_ERROR_CAPACITY];
  char acLine[SIM_MAX_LINE + 2];
  SIM_TOKENS Tok;
  int CurrentLine = 0;
  memset(pScen, 0, sizeof(*pScen));
  pScen->TickRate = SIM_DEFAULT_TICK_RATE;
  const char* p = pText;
  for (int Line = 1; *p != 0; Line++) {
    const char* pEnd = strchr(p, '\n');
    size_t Len = pEnd ? static_cast<size_t>(pEnd - p) : strlen(p);
    bool Ok = Len <= SIM_MAX_LINE;
    if (Ok) {
      memcpy(acLine, p, Len);
      acLine[Len] = 0;
      // A blank or comment line gives no words and is accepted without reaching _ParseLine, which
      // reads the first word.
      Ok = _Tokenize(acLine, &Tok, acReason, sizeof(acReason)) &&
           (Tok.NumTokens == 0 ||
            _ParseLine(&Tok, pScen, aTaskLine, Line, &CurrentLine, acReason, sizeof(acReason)));
    } else {
      _SetError(acReason, sizeof(acReason), "line longer than %d characters", SIM_MAX_LINE);
    }
    if (!Ok) {
      // The reason has its own buffer because it is an argument of the message written to pErr.
      _SetError(pErr, ErrSize, "%s:%d: %s", pSource, Line, acReason);
      return false;
    }
    p = pEnd ? pEnd + 1 : p + Len;
  }
  // Id 0 cannot name a task, so here it means that no current task was given, and the search is
  // skipped.
  if (pScen->CurrentTask != 0) {
    for (int i = 0; i < pScen->NumTasks; i++) {
      if (pScen->aTasks[i].Id == pScen->CurrentTask) {
        return true;
      }
    }
    _SetError(pErr, ErrSize, "%s:%d: current: no task has the id 0x%X", pSource, CurrentLine,
              pScen->CurrentTask);
    return false;
  }
  return true;
}

bool SIM_ScenarioLoad(const char* pPath, SIM_SCENARIO* pScen, char* pErr, int ErrSize) {
  FILE* pFile = fopen(pPath, "rb");
  if (pFile == nullptr) {
    _SetError(pErr, ErrSize, "%s: cannot open: %s", pPath, strerror(errno));
    return false;
  }
  // Static because a megabyte is too much to put on a stack; calls therefore share one buffer and
  // must not overlap.
  static char _acText[SIM_MAX_FILE + 1];
  // Asks for one byte more than the limit, so a file that is too large shows itself by filling the
  // buffer: 1048576 bytes pass and 1048577 do not.
  size_t Len = fread(_acText, 1, SIM_MAX_FILE + 1, pFile);
  fclose(pFile);
  if (Len > static_cast<size_t>(SIM_MAX_FILE)) {
    _SetError(pErr, ErrSize, "%s: larger than %ld bytes", pPath, SIM_MAX_FILE);
    return false;
  }
  // The parser works on a zero-terminated text, and a zero inside would silently end the scenario
  // there.
  if (memchr(_acText, 0, Len) != nullptr) {
    _SetError(pErr, ErrSize, "%s: not a text file (holds a zero byte)", pPath);
    return false;
  }
  _acText[Len] = 0;
  return SIM_ScenarioParse(_acText, pPath, pScen, pErr, ErrSize);
}
