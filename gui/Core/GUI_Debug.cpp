/*
 * GUI_Debug.cpp: where a failed debug check ends. Checks guard against misuse that would
 * otherwise corrupt memory quietly, so the program stops at once and says which check.
 */

#include "GUI_Private.h"

#if GUI_DEBUG_CHECKS

#include <stdio.h>
#include <stdlib.h>

/*********************************************************************
 *
 *       Public functions
 */
void GUI__AssertFailed(const char* pCond, const char* pFile, int Line) {
  fprintf(stderr, "guilib: %s:%d: check failed: %s\n", pFile, Line, pCond);
  abort();
}

#endif /* GUI_DEBUG_CHECKS */
