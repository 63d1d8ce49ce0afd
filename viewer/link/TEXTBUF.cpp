/*
 * Holds a bounded text that gives up its oldest lines to admit new characters. NumDropped counts
 * what has left the front, so NumDropped plus Len is the end position, and a reader can resume by
 * position after the text has moved.
 */
#include "TEXTBUF.h"

#include <cstring>

static int _DropOldLines(char* pText, int Len, int NumNew, int MaxLen);

void TEXTBUF_Append(TEXTBUF* pBuf, const char* s, int Len) {
  std::lock_guard<std::mutex> Lock(pBuf->Mutex);
  int Kept = _DropOldLines(pBuf->pText, pBuf->Len, Len, pBuf->MaxLen);
  pBuf->NumDropped += uint64_t(pBuf->Len - Kept);
  pBuf->Len = Kept;
  memcpy(pBuf->pText + pBuf->Len, s, (size_t)Len);
  pBuf->Len += Len;
  pBuf->pText[pBuf->Len] = 0;
  pBuf->ChangeCount.fetch_add(1);
}

int TEXTBUF_Copy(TEXTBUF* pBuf, char* pDest, int SizeOfDest) {
  if (SizeOfDest <= 0) {
    return 0;
  }
  std::lock_guard<std::mutex> Lock(pBuf->Mutex);
  int Len = pBuf->Len < SizeOfDest - 1 ? pBuf->Len : SizeOfDest - 1;
  memcpy(pDest, pBuf->pText, (size_t)Len);
  pDest[Len] = 0;
  return Len;
}

void TEXTBUF_Clear(TEXTBUF* pBuf) {
  std::lock_guard<std::mutex> Lock(pBuf->Mutex);
  // Cleared characters count as dropped, so positions that readers hold stay valid.
  pBuf->NumDropped += uint64_t(pBuf->Len);
  pBuf->Len = 0;
  pBuf->pText[0] = 0;
}

int TEXTBUF_CopySince(TEXTBUF* pBuf, uint64_t* pPos, char* pDest, int SizeOfDest,
                      uint64_t* pNumLost) {
  std::lock_guard<std::mutex> Lock(pBuf->Mutex);
  // With 100 dropped and a position of 40, reading starts at 100 and 60 are reported lost.
  uint64_t From = *pPos > pBuf->NumDropped ? *pPos : pBuf->NumDropped;
  if (pNumLost) {
    *pNumLost = From - *pPos;
  }
  uint64_t End = pBuf->NumDropped + uint64_t(pBuf->Len);
  From = From < End ? From : End;
  // No terminating zero is added; what does not fit waits for the next call.
  int Len = int(End - From) < SizeOfDest ? int(End - From) : (SizeOfDest > 0 ? SizeOfDest : 0);
  memcpy(pDest, pBuf->pText + (From - pBuf->NumDropped), (size_t)Len);
  *pPos = From + uint64_t(Len);
  return Len;
}

// Makes room for NumNew more characters in a text of at most MaxLen characters. Returns
// the new length.
static int _DropOldLines(char* pText, int Len, int NumNew, int MaxLen) {
  int NumDrop = 0;
  // Ends only once the text fits, so NumNew must not exceed MaxLen. With Len 4999, NumNew 2 and
  // MaxLen 5000, a first line of 80 goes and 4919 stay.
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
