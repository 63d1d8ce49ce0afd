/*
 * Keeps the terminal text in one static buffer: the add functions all end in TERM_AddString, which
 * appends under the buffer's mutex, and readers copy it whole or from a position.
 */
#include "TERM.h"

#include "TEXTBUF.h"

#include <atomic>
#include <cstring>

static char _acText[TERM_TEXT_SIZE + 1];
static TEXTBUF _Term = {{}, _acText, TERM_TEXT_SIZE, 0, {0}};
static std::atomic<TERM_PF_SHOW> _pfShow{nullptr};

void TERM_AddText(const char* sText) {
  for (; *sText; sText++) {
    TERM_AddChar(*sText);
  }
}

void TERM_AddChar(char c) {
  char ac[3] = {c, 0, 0};
  if (c == '\n') {
    // CR and LF go in with one append, so another thread's text cannot land between them.
    ac[0] = '\r';
    ac[1] = '\n';
  }
  TERM_AddString(ac);
}

void TERM_AddString(const char* s) {
  TEXTBUF_Append(&_Term, s, (int)strnlen(s, TERM_STRING_MAX));
}

void TERM_Clear(void) {
  TEXTBUF_Clear(&_Term);
}

void TERM_Show(void) {
  TERM_PF_SHOW pfShow = _pfShow.load();
  if (pfShow) {
    // pfShow runs with the mutex held, so it must not call back into functions that lock _Term.
    std::lock_guard<std::mutex> Lock(_Term.Mutex);
    pfShow(_acText);
  }
}

void TERM_SetShowFunc(TERM_PF_SHOW pfShow) {
  _pfShow.store(pfShow);
}

int TERM_GetChangeCount(void) {
  return _Term.ChangeCount.load();
}

int TERM_CopyText(char* pDest, int SizeOfDest) {
  return TEXTBUF_Copy(&_Term, pDest, SizeOfDest);
}

int TERM_CopySince(uint64_t* pPos, char* pDest, int SizeOfDest, uint64_t* pNumLost) {
  return TEXTBUF_CopySince(&_Term, pPos, pDest, SizeOfDest, pNumLost);
}
