/*
 * GUIAlloc.cpp: the memory-block pool. Blocks are named by small handles instead of
 * pointers so that windows, timers and memory devices can refer to each other with 16 bits.
 *
 * The pool is a sequence of regions in address order, each starting with a header that
 * gives its length and the handle that owns it (0: free). Allocation takes the first free
 * stretch that fits, joining neighbouring free regions on the way, so freed space is
 * reused. Blocks never move: a pointer from GUI_ALLOC_h2p stays valid until its block is
 * freed, which is what callers that keep a pointer across an allocation rely on.
 */

#include "GUI_Protected.h"

#include <stddef.h>
#include <string.h>

/*********************************************************************
 *
 *       Defines
 */
/* Every block starts on this boundary, enough for the pointers kept in window and timer
 * objects. The header takes one such unit. */
#define GUI_ALLOC_ALIGN (sizeof(void*) > 4 ? sizeof(void*) : 4)
#define GUI_ALLOC_HEADER_SIZE GUI_ALLOC_ALIGN
#define GUI_ALLOC_POOL_SIZE ((GUI_ALLOC_SIZE / GUI_ALLOC_ALIGN) * GUI_ALLOC_ALIGN)

/* Handles that can exist at once; handle 0 means none, so slot 0 is never used. */
#ifndef GUI_ALLOC_NUMBLOCKS
#define GUI_ALLOC_NUMBLOCKS (GUI_ALLOC_SIZE / 24)
#endif

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  U16 Size;   /* used: the size asked for; free: the length of the whole region */
  I16 hBlock; /* 0: free */
} GUI_ALLOC_HEADER;

static_assert(sizeof(GUI_ALLOC_HEADER) <= GUI_ALLOC_HEADER_SIZE, "header fits its unit");
static_assert(GUI_ALLOC_POOL_SIZE <= 0xFFFF, "region offsets and lengths are 16-bit");
static_assert(GUI_ALLOC_NUMBLOCKS < 0x8000, "handles are signed 16-bit");

/*********************************************************************
 *
 *       Static prototypes
 */
static void _InitOnce(void);
static GUI_ALLOC_HEADER* _Header(unsigned Off);
static unsigned _Length(const GUI_ALLOC_HEADER* pHeader);
static unsigned _RoundUp(unsigned Size);
static int _FindFreeHandle(void);
static GUI_HMEM _Alloc(GUI_ALLOC_DATATYPE Size);
static void _JoinFollowingFree(unsigned Off);

/*********************************************************************
 *
 *       Static data
 */
alignas(GUI_ALLOC_ALIGN) static U8 _aPool[GUI_ALLOC_POOL_SIZE];
/* Offset of a block's data in the pool; 0 (inside the first header) marks a free slot. */
static U16 _aOffset[GUI_ALLOC_NUMBLOCKS];
static int _IsInitialized;
static int _NextHandle = 1;

/*********************************************************************
 *
 *       Public functions
 */
GUI_HMEM GUI_ALLOC_AllocNoInit(GUI_ALLOC_DATATYPE Size) {
  GUI_LOCK();
  GUI_HMEM hMem = _Alloc(Size);
  GUI_UNLOCK();
  return hMem;
}

GUI_HMEM GUI_ALLOC_AllocZero(GUI_ALLOC_DATATYPE Size) {
  GUI_LOCK();
  GUI_HMEM hMem = _Alloc(Size);
  if (hMem) {
    memset(GUI_ALLOC_h2p(hMem), 0, static_cast<size_t>(Size));
  }
  GUI_UNLOCK();
  return hMem;
}

void* GUI_ALLOC_h2p(GUI_HMEM hMem) {
  if (hMem <= 0 || hMem >= GUI_ALLOC_NUMBLOCKS || _aOffset[hMem] == 0) {
    return nullptr;
  }
  return &_aPool[_aOffset[hMem]];
}

GUI_ALLOC_DATATYPE GUI_ALLOC_GetSize(GUI_HMEM hMem) {
  GUI_ALLOC_DATATYPE Size = 0;
  GUI_LOCK();
  if (GUI_ALLOC_h2p(hMem)) {
    Size = static_cast<GUI_ALLOC_DATATYPE>(_Header(_aOffset[hMem] - GUI_ALLOC_HEADER_SIZE)->Size);
  }
  GUI_UNLOCK();
  return Size;
}

void GUI_ALLOC_Free(GUI_HMEM hMem) {
  GUI_LOCK();
  if (GUI_ALLOC_h2p(hMem)) {
    unsigned Off = _aOffset[hMem] - GUI_ALLOC_HEADER_SIZE;
    GUI_ALLOC_HEADER* pHeader = _Header(Off);
    pHeader->Size = static_cast<U16>(_Length(pHeader));
    pHeader->hBlock = 0;
    _aOffset[hMem] = 0;
    _JoinFollowingFree(Off);
  }
  GUI_UNLOCK();
}

GUI_ALLOC_DATATYPE GUI_ALLOC_GetNumFreeBytes(void) {
  unsigned NumFree = 0;
  GUI_LOCK();
  _InitOnce();
  for (unsigned Off = 0; Off < GUI_ALLOC_POOL_SIZE; Off += _Length(_Header(Off))) {
    const GUI_ALLOC_HEADER* pHeader = _Header(Off);
    if (pHeader->hBlock == 0) {
      _JoinFollowingFree(Off); /* a stretch counts its header once, however it was freed */
      NumFree += pHeader->Size - GUI_ALLOC_HEADER_SIZE;
    }
  }
  GUI_UNLOCK();
  return static_cast<GUI_ALLOC_DATATYPE>(NumFree);
}

/*********************************************************************
 *
 *       Static functions
 */
/* The pool starts as zeroed storage, so it becomes one free region on first use rather
 * than through a constructor. */
static void _InitOnce(void) {
  if (!_IsInitialized) {
    GUI_ALLOC_HEADER* pHeader = _Header(0);
    pHeader->Size = GUI_ALLOC_POOL_SIZE;
    pHeader->hBlock = 0;
    _IsInitialized = 1;
  }
}

static GUI_ALLOC_HEADER* _Header(unsigned Off) {
  return reinterpret_cast<GUI_ALLOC_HEADER*>(&_aPool[Off]);
}

static unsigned _Length(const GUI_ALLOC_HEADER* pHeader) {
  return pHeader->hBlock ? GUI_ALLOC_HEADER_SIZE + _RoundUp(pHeader->Size) : pHeader->Size;
}

static unsigned _RoundUp(unsigned Size) {
  return (Size + GUI_ALLOC_ALIGN - 1) / GUI_ALLOC_ALIGN * GUI_ALLOC_ALIGN;
}

/* Searching on from the last handle given out keeps a just freed handle from being
 * reused at once, so a stale handle rarely names a new block. */
static int _FindFreeHandle(void) {
  for (int n = 1; n < GUI_ALLOC_NUMBLOCKS; n++) {
    int h = _NextHandle;
    _NextHandle = (h + 1 < GUI_ALLOC_NUMBLOCKS) ? h + 1 : 1;
    if (_aOffset[h] == 0) {
      return h;
    }
  }
  return 0;
}

static GUI_HMEM _Alloc(GUI_ALLOC_DATATYPE Size) {
  if (Size <= 0) {
    return 0;
  }
  _InitOnce();
  unsigned Need = GUI_ALLOC_HEADER_SIZE + _RoundUp(static_cast<unsigned>(Size));
  for (unsigned Off = 0; Off < GUI_ALLOC_POOL_SIZE; Off += _Length(_Header(Off))) {
    GUI_ALLOC_HEADER* pHeader = _Header(Off);
    if (pHeader->hBlock) {
      continue;
    }
    _JoinFollowingFree(Off);
    unsigned Avail = pHeader->Size;
    if (Avail < Need) {
      continue;
    }
    int h = _FindFreeHandle();
    if (h == 0) {
      return 0;
    }
    if (Avail > Need) {
      GUI_ALLOC_HEADER* pRest = _Header(Off + Need);
      pRest->Size = static_cast<U16>(Avail - Need);
      pRest->hBlock = 0;
    }
    pHeader->Size = static_cast<U16>(Size);
    pHeader->hBlock = static_cast<I16>(h);
    _aOffset[h] = static_cast<U16>(Off + GUI_ALLOC_HEADER_SIZE);
    return static_cast<GUI_HMEM>(h);
  }
  return 0;
}

static void _JoinFollowingFree(unsigned Off) {
  GUI_ALLOC_HEADER* pHeader = _Header(Off);
  for (;;) {
    unsigned Next = Off + pHeader->Size;
    if (Next >= GUI_ALLOC_POOL_SIZE || _Header(Next)->hBlock) {
      return;
    }
    pHeader->Size = static_cast<U16>(pHeader->Size + _Header(Next)->Size);
  }
}
