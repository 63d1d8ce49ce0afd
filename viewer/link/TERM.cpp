#include "TERM.h"

#include "LOG.h"

#include <atomic>
#include <cstring>
#include <mutex>

static std::mutex _Mutex;
static char _acText[TERM_TEXT_SIZE + 1];
static int _Len;
static std::atomic<int> _ChangeCount{0};
static std::atomic<TERM_PF_SHOW> _pfShow{nullptr};

void TERM_AddText(const char* sText) {
  for (; *sText; sText++) {
    TERM_AddChar(*sText);
  }
}

void TERM_AddChar(char c) {
  char ac[3] = {c, 0, 0};
  if (c == '\n') {
    ac[0] = '\r';
    ac[1] = '\n';
  }
  TERM_AddString(ac);
}

void TERM_AddString(const char* s) {
  int Len = (int)strnlen(s, TERM_STRING_MAX);
  std::lock_guard<std::mutex> Lock(_Mutex);
  _Len = LOG_DropOldLines(_acText, _Len, Len, TERM_TEXT_SIZE);
  memcpy(_acText + _Len, s, (size_t)Len);
  _Len += Len;
  _acText[_Len] = 0;
  _ChangeCount.fetch_add(1);
}

void TERM_Clear(void) {
  std::lock_guard<std::mutex> Lock(_Mutex);
  _Len = 0;
  _acText[0] = 0;
}

void TERM_Show(void) {
  TERM_PF_SHOW pfShow = _pfShow.load();
  if (pfShow) {
    std::lock_guard<std::mutex> Lock(_Mutex);
    pfShow(_acText);
  }
}

void TERM_SetShowFunc(TERM_PF_SHOW pfShow) {
  _pfShow.store(pfShow);
}

int TERM_GetChangeCount(void) {
  return _ChangeCount.load();
}

int TERM_CopyText(char* pDest, int SizeOfDest) {
  if (SizeOfDest <= 0) {
    return 0;
  }
  std::lock_guard<std::mutex> Lock(_Mutex);
  int Len = _Len < SizeOfDest - 1 ? _Len : SizeOfDest - 1;
  memcpy(pDest, _acText, (size_t)Len);
  pDest[Len] = 0;
  return Len;
}
