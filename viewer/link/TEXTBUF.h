// A text of the newest lines that several threads append to and read under one lock: the
// log and the terminal text are two of them. When a text does not fit, whole lines are
// dropped from the front, or everything when the front holds no line feed.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

struct TEXTBUF {
  std::mutex Mutex;
  char* pText; // MaxLen characters and the terminating zero
  int MaxLen;
  int Len;
  std::atomic<int> ChangeCount; // incremented by every append
  uint64_t NumDropped = 0;      // characters dropped from the front or cleared since start
};

// Appends Len characters (at most MaxLen) and counts the change.
void TEXTBUF_Append(TEXTBUF* pBuf, const char* s, int Len);
// Copies the text, cut to SizeOfDest - 1 characters, and returns its length.
int TEXTBUF_Copy(TEXTBUF* pBuf, char* pDest, int SizeOfDest);
void TEXTBUF_Clear(TEXTBUF* pBuf);

// A reader that follows the text as it grows keeps a position: the number of characters
// appended before the ones it has not read yet. Copies the characters from *pPos on (those
// still held: when the front was dropped meanwhile, from the oldest one held), at most
// SizeOfDest, moves *pPos past them and returns their number. The rest waits for the next
// call. Also returns through pNumLost (when given) how many were dropped before they were
// read.
int TEXTBUF_CopySince(TEXTBUF* pBuf, uint64_t* pPos, char* pDest, int SizeOfDest,
                      uint64_t* pNumLost);
