#include "LOG.h"

#include "OS.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

static std::mutex _Mutex;
static char _acText[LOG_TEXT_SIZE + 1];
static int _Len;
static std::atomic<int> _ChangeCount{0};
static std::atomic<uint32_t> _TimeBase{0};
static std::atomic<bool> _IsInited{false};

static void _Append(const char* s, int Len);

const char* LOG_Init(void) {
  bool Expected = false;
  if (_IsInited.compare_exchange_strong(Expected, true)) {
    _TimeBase.store(OS_GetTickMs());
  }
  return nullptr;
}

void LOG_AddLine(const char* sText) {
  LOG_AddLineF("%s", sText);
}

void LOG_AddLineF(const char* sFormat, ...) {
  char acLine[LOG_LINE_SIZE];
  uint32_t Ms = OS_GetTickMs() - _TimeBase.load();
  int Len = snprintf(acLine, sizeof(acLine), "\n%.3u:%.3u: ", (unsigned)(Ms / 1000),
                     (unsigned)(Ms % 1000));
  va_list Args;
  va_start(Args, sFormat);
  vsnprintf(acLine + Len, sizeof(acLine) - (size_t)Len, sFormat, Args);
  va_end(Args);
  _Append(acLine, (int)strlen(acLine));
}

void LOG_AddText(const char* sText) {
  int Len = (int)strlen(sText);
  if (Len > LOG_TEXT_SIZE) {
    sText += Len - LOG_TEXT_SIZE;
    Len = LOG_TEXT_SIZE;
  }
  _Append(sText, Len);
}

int LOG_GetChangeCount(void) {
  return _ChangeCount.load();
}

int LOG_CopyText(char* pDest, int SizeOfDest) {
  if (SizeOfDest <= 0) {
    return 0;
  }
  std::lock_guard<std::mutex> Lock(_Mutex);
  int Len = _Len < SizeOfDest - 1 ? _Len : SizeOfDest - 1;
  memcpy(pDest, _acText, (size_t)Len);
  pDest[Len] = 0;
  return Len;
}

int LOG_DropOldLines(char* pText, int Len, int NumNew, int MaxLen) {
  int NumDrop = 0;
  while (Len - NumDrop + NumNew > MaxLen) {
    int Rest = Len - NumDrop;
    const char* pStart = pText + NumDrop;
    const char* pLF = (const char*)memchr(pStart, '\n', (size_t)(Rest < MaxLen ? Rest : MaxLen));
    NumDrop = pLF ? (int)(pLF - pText) + 1 : Len;
  }
  if (NumDrop) {
    memmove(pText, pText + NumDrop, (size_t)(Len - NumDrop));
    Len -= NumDrop;
    pText[Len] = 0;
  }
  return Len;
}

static void _Append(const char* s, int Len) {
  std::lock_guard<std::mutex> Lock(_Mutex);
  _Len = LOG_DropOldLines(_acText, _Len, Len, LOG_TEXT_SIZE);
  memcpy(_acText + _Len, s, (size_t)Len);
  _Len += Len;
  _acText[_Len] = 0;
  _ChangeCount.fetch_add(1);
}
