/*
 * GUIRealloc.cpp: resizing a memory block. The contents move into a new block and the
 * old one is freed; blocks are never resized in place. When no new block can be had, the
 * old one stays as it was.
 */

#include "GUI_Protected.h"

#include <string.h>

/*********************************************************************
 *
 *       Public functions
 */
GUI_HMEM GUI_ALLOC_Realloc(GUI_HMEM hOld, int NewSize) {
  /* The copy is limited by the size that reached the allocator, not the one asked for,
   * or a size above 32767 would copy past the end of the new block. */
  GUI_ALLOC_DATATYPE SizeNew = static_cast<GUI_ALLOC_DATATYPE>(NewSize);
  GUI_HMEM hNew = GUI_ALLOC_AllocNoInit(SizeNew);
  if (hNew == 0 || hOld == 0) {
    return hNew;
  }
  GUI_ALLOC_DATATYPE Size = GUI_ALLOC_GetSize(hOld);
  if (SizeNew < Size) {
    Size = SizeNew;
  }
  if (Size > 0) {
    GUI_LOCK();
    memcpy(GUI_ALLOC_h2p(hNew), GUI_ALLOC_h2p(hOld), static_cast<size_t>(Size));
    GUI_UNLOCK();
  }
  GUI_ALLOC_Free(hOld);
  return hNew;
}
