// A text of the newest lines that several threads append to and read under one lock: the
// log and the terminal text are two of them. When a text does not fit, whole lines are
// dropped from the front, or everything when the front holds no line feed.
#pragma once

#include <atomic>
#include <mutex>

struct TEXTBUF {
  std::mutex Mutex;
  char* pText; // MaxLen characters and the terminating zero
  int MaxLen;
  int Len;
  std::atomic<int> ChangeCount; // incremented by every append
};

// Appends Len characters (at most MaxLen) and counts the change.
void TEXTBUF_Append(TEXTBUF* pBuf, const char* s, int Len);
// Copies the text, cut to SizeOfDest - 1 characters, and returns its length.
int TEXTBUF_Copy(TEXTBUF* pBuf, char* pDest, int SizeOfDest);
void TEXTBUF_Clear(TEXTBUF* pBuf);
