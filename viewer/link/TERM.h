// The terminal text: what the target sent and what the user typed, as one text of the
// newest lines. Both threads append; the terminal window reads it.
#pragma once

#include <cstdint>

#define TERM_TEXT_SIZE 5000 // characters held, without the terminating zero
#define TERM_STRING_MAX 2   // longest string TERM_AddString takes; the rest is ignored

typedef void (*TERM_PF_SHOW)(const char* sText);

void TERM_AddText(const char* sText);
void TERM_AddChar(char c);          // a line feed is added as CR LF
void TERM_AddString(const char* s); // at most two characters
void TERM_Clear(void);

// Hands the whole text to the function the terminal window registered (if any).
void TERM_Show(void);
void TERM_SetShowFunc(TERM_PF_SHOW pfShow);

int TERM_GetChangeCount(void);

// Copies the text (cut to SizeOfDest - 1 characters) and returns its length.
int TERM_CopyText(char* pDest, int SizeOfDest);

// The characters added since *pPos, for a window that follows the text as it grows (see
// TEXTBUF_CopySince); a position of 0 starts at the oldest character held.
int TERM_CopySince(uint64_t* pPos, char* pDest, int SizeOfDest, uint64_t* pNumLost);
