/*
 * Stamps lines with the time since the first LOG_Init and appends them, or raw text, to one shared
 * text buffer that readers copy whole or follow.
 */
#include "LOG.h"

#include "OS.h"
#include "TEXTBUF.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

static char _acText[LOG_TEXT_SIZE + 1];
static TEXTBUF _Log = {{}, _acText, LOG_TEXT_SIZE, 0, {0}};
static std::atomic<uint32_t> _TimeBase{0};
static std::atomic<bool> _IsInited{false};

const char* LOG_Init(void) {
  bool Expected = false;
  if (_IsInited.compare_exchange_strong(Expected, true)) {
    _TimeBase.store(OS_GetTickMs());
  }
  return nullptr;
}

void LOG_AddLine(const char* sText) {
  // Passed as an argument, so that a percent sign in the text is not taken as a format.
  LOG_AddLineF("%s", sText);
}

void LOG_AddLineF(const char* sFormat, ...) {
  char acLine[LOG_LINE_SIZE];
  // The unsigned difference stays right when the tick wraps.
  uint32_t Ms = OS_GetTickMs() - _TimeBase.load();
  int Len = snprintf(acLine, sizeof(acLine), "\n%.3u:%.3u: ", (unsigned)(Ms / 1000),
                     (unsigned)(Ms % 1000));
  va_list Args;
  va_start(Args, sFormat);
  vsnprintf(acLine + Len, sizeof(acLine) - (size_t)Len, sFormat, Args);
  va_end(Args);
  // vsnprintf returns the uncut length, so the length of a cut line is measured here.
  TEXTBUF_Append(&_Log, acLine, (int)strlen(acLine));
}

void LOG_AddText(const char* sText) {
  int Len = (int)strlen(sText);
  if (Len > LOG_TEXT_SIZE) {
    // Of 5200 characters the first 200 are skipped.
    sText += Len - LOG_TEXT_SIZE;
    Len = LOG_TEXT_SIZE;
  }
  TEXTBUF_Append(&_Log, sText, Len);
}

int LOG_GetChangeCount(void) {
  return _Log.ChangeCount.load();
}

int LOG_CopyText(char* pDest, int SizeOfDest) {
  return TEXTBUF_Copy(&_Log, pDest, SizeOfDest);
}

int LOG_CopySince(uint64_t* pPos, char* pDest, int SizeOfDest, uint64_t* pNumLost) {
  return TEXTBUF_CopySince(&_Log, pPos, pDest, SizeOfDest, pNumLost);
}
