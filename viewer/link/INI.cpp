#include "INI.h"

#include "OS.h"
#include "TRACE.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define INI_MAX_WORD 80
#define INI_MAX_TYPE_WORD 100
#define INI_MAX_NAME 100

// The message of a missing name quote carries no readable text: it is the single character
// with code 1.
static const char _acMissingQuote[] = "\x01";
static const char _acMissingQuoteReadable[] = "Expected the name in double quotes";

static void _SetLineError(char* pError, int Line, const char* sMessage);

struct INI_CURSOR {
  const char* p;
  const char* pError; // first message, or null
  char acMessage[INI_ERROR_SIZE];
};

static bool _IsBlank(char c) {
  return c == ' ' || c == '\t';
}
static bool _IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
static bool _IsDigit(char c) {
  return c >= '0' && c <= '9';
}
static bool _IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

static void _SkipBlanks(INI_CURSOR* pCur) {
  while (_IsBlank(*pCur->p)) {
    pCur->p++;
  }
}

// Reads the longest run of letters, at most MaxLen of them, into pWord (MaxLen + 1 bytes).
static void _ReadWord(INI_CURSOR* pCur, char* pWord, int MaxLen) {
  int n = 0;
  while (n < MaxLen && _IsLetter(*pCur->p)) {
    pWord[n++] = *pCur->p++;
  }
  pWord[n] = 0;
}

static void _Fail(INI_CURSOR* pCur, const char* pMessage) {
  pCur->pError = pMessage;
}

// Event number: a sign and digits. The value saturates at the limits of a 32-bit integer,
// so that a long run of digits cannot overflow; anything above the highest id is that id.
static int _ReadEventId(INI_CURSOR* pCur) {
  _SkipBlanks(pCur);
  char c = *pCur->p;
  if (c != '+' && c != '-' && !_IsDigit(c)) {
    _Fail(pCur, "Expecting a number");
    return 0;
  }
  bool Negative = false;
  if (c == '+' || c == '-') {
    Negative = (c == '-');
    pCur->p++;
  }
  int64_t Value = 0;
  const int64_t Limit = Negative ? -(int64_t)INT_MIN : INT_MAX;
  while (_IsDigit(*pCur->p)) {
    Value = Value * 10 + (*pCur->p++ - '0');
    if (Value > Limit) {
      Value = Limit;
    }
  }
  if (Negative) {
    Value = -Value;
  }
  if (Value < 0) {
    snprintf(pCur->acMessage, sizeof(pCur->acMessage), "Expected a value >= %d", 0);
    _Fail(pCur, pCur->acMessage);
    return 0;
  }
  _SkipBlanks(pCur);
  if (*pCur->p == ',') {
    pCur->p++;
  }
  return Value > INI_MAX_EVENT_ID ? INI_MAX_EVENT_ID : (int)Value;
}

// The name in double quotes; a name longer than a table entry holds is cut to fit.
static void _ReadName(INI_CURSOR* pCur, char* pName) {
  _SkipBlanks(pCur);
  if (*pCur->p != '"') {
    _Fail(pCur, _acMissingQuote);
    return;
  }
  const char* pStart = pCur->p + 1;
  int Len = 0;
  while (Len <= INI_MAX_NAME && pStart[Len] != '"' && pStart[Len] != 0) {
    Len++;
  }
  if (Len > INI_MAX_NAME || pStart[Len] != '"') {
    _Fail(pCur, _acMissingQuote);
    return;
  }
  int Kept = Len < TRACE_NAME_SIZE - 1 ? Len : TRACE_NAME_SIZE - 1;
  memcpy(pName, pStart, Kept);
  pName[Kept] = 0;
  pCur->p = pStart + Len + 1;
}

// Type items: each "," must follow the quote or the previous type word without a blank.
static uint32_t _ReadTypes(INI_CURSOR* pCur) {
  uint32_t Code = 0;
  while (*pCur->p == ',') {
    pCur->p++;
    _SkipBlanks(pCur);
    char acWord[INI_MAX_TYPE_WORD + 1];
    _ReadWord(pCur, acWord, INI_MAX_TYPE_WORD);
    uint32_t Kind;
    if (strcmp(acWord, "int") == 0) {
      Kind = TRACE_KIND_INT;
    } else if (strcmp(acWord, "ptr") == 0) {
      Kind = TRACE_KIND_PTR;
    } else {
      _Fail(pCur, "Syntax error: Expecting \"int\" or \"ptr\"");
      return 0;
    }
    Code = (Code << TRACE_KIND_BITS) | Kind;
  }
  return Code;
}

static void _ReadApi(INI_CURSOR* pCur) {
  if (*pCur->p != '(') {
    snprintf(pCur->acMessage, sizeof(pCur->acMessage), "Expected '%c', got '%c'", '(', *pCur->p);
    _Fail(pCur, pCur->acMessage);
    return;
  }
  pCur->p++;
  int Id = _ReadEventId(pCur);
  if (pCur->pError) {
    return;
  }
  char acName[TRACE_NAME_SIZE];
  _ReadName(pCur, acName);
  if (pCur->pError) {
    return;
  }
  uint32_t Code = _ReadTypes(pCur);
  if (pCur->pError) {
    return;
  }
  TRACE_AddEvent(Id, acName, Code);
}

static void _ReadStatement(INI_CURSOR* pCur) {
  _SkipBlanks(pCur);
  if (*pCur->p == '#') {
    return;
  }
  char acWord[INI_MAX_WORD + 1];
  _ReadWord(pCur, acWord, INI_MAX_WORD);
  if (strcmp(acWord, "API") != 0) {
    _Fail(pCur, "Unknown command");
    return;
  }
  _ReadApi(pCur);
}

// Skips the rest of the line and every line end behind it (LF, CR LF or a lone CR each
// count as one), returning the number of line ends passed.
static int _SkipToNextLine(INI_CURSOR* pCur) {
  while (*pCur->p != 0 && !_IsLineEnd(*pCur->p)) {
    pCur->p++;
  }
  int NumLineEnds = 0;
  while (_IsLineEnd(*pCur->p)) {
    if (pCur->p[0] == '\r' && pCur->p[1] == '\n') {
      pCur->p++;
    }
    pCur->p++;
    NumLineEnds++;
  }
  return NumLineEnds;
}

// Parses up to the text's end or its first error; *pLine is the line where it stopped.
static int _Parse(const char* pText, char* pError, int* pLine) {
  INI_CURSOR Cur;
  Cur.p = pText;
  Cur.pError = nullptr;
  int Line = 1;
  while (*Cur.p != 0) {
    _ReadStatement(&Cur);
    if (Cur.pError) {
      _SetLineError(pError, Line, Cur.pError);
      *pLine = Line;
      return 1;
    }
    Line += _SkipToNextLine(&Cur);
  }
  *pLine = Line;
  return 0;
}

int INI_Parse(const char* pText, char* pError) {
  int Line;
  return _Parse(pText, pError, &Line);
}

int INI_Read(char* pError) {
  FILE* pFile = OS_OpenRegularFile(INI_FILE_NAME);
  if (pFile == nullptr) {
    snprintf(pError, INI_ERROR_SIZE, "Could not open file: " INI_FILE_NAME);
    return 0;
  }
  // Zero-filled and larger than what is read, so the text is always terminated.
  char* pText = (char*)calloc(INI_BUFFER_SIZE, 1);
  if (pText == nullptr) {
    fclose(pFile);
    snprintf(pError, INI_ERROR_SIZE, "Malloc problem");
    return 1;
  }
  static_assert(INI_BUFFER_SIZE > INI_MAX_FILE_SIZE + 1, "room for one byte too many");
  // One byte more than the limit tells a file that fits from one that does not.
  size_t NumRead = fread(pText, 1, INI_MAX_FILE_SIZE + 1, pFile);
  int r;
  if (NumRead > INI_MAX_FILE_SIZE) {
    snprintf(pError, INI_ERROR_SIZE, "File " INI_FILE_NAME " is longer than %d bytes, not read",
             INI_MAX_FILE_SIZE);
    r = 1;
  } else {
    int Line;
    r = _Parse(pText, pError, &Line);
    if (r == 0 && strlen(pText) < NumRead) {
      _SetLineError(pError, Line, "Zero byte in the text");
      r = 1;
    }
  }
  free(pText);
  fclose(pFile);
  return r;
}

void INI_GetBoxText(const char* sError, char* pBox, size_t Size) {
  size_t Len = strlen(sError);
  size_t MarkLen = sizeof(_acMissingQuote) - 1;
  if (Len >= MarkLen && strcmp(sError + Len - MarkLen, _acMissingQuote) == 0) {
    snprintf(pBox, Size, "%.*s%s", (int)(Len - MarkLen), sError, _acMissingQuoteReadable);
  } else {
    snprintf(pBox, Size, "%s", sError);
  }
}

// The caller's text holds 79 characters; a long message is cut there.
static void _SetLineError(char* pError, int Line, const char* sMessage) {
  char acFull[INI_ERROR_SIZE * 2];
  snprintf(acFull, sizeof(acFull), "Error in line # %d, File " INI_FILE_NAME " : %s", Line,
           sMessage);
  size_t Len = strnlen(acFull, INI_ERROR_SIZE - 1);
  memcpy(pError, acFull, Len);
  pError[Len] = 0;
}
