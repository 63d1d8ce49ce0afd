// The viewer's own messages: one text of the newest lines, kept in memory only.
#pragma once

#include <cstdint>

#define LOG_TEXT_SIZE 5000 // characters held, without the terminating zero
#define LOG_LINE_SIZE 500  // one stamped line with its zero
#define LOG_HIGHLIGHT 0x01 // first character of a line the log window shows in red

#if defined(__GNUC__)
#define LOG_PRINTF_FORMAT __attribute__((format(printf, 1, 2)))
#else
#define LOG_PRINTF_FORMAT
#endif

// Takes the time base; only the first call does anything. Returns an error text or NULL.
const char* LOG_Init(void);

// Appends "\n<seconds>:<milliseconds>: <text>", cut to fit one line buffer.
void LOG_AddLine(const char* sText);
void LOG_AddLineF(const char* sFormat, ...) LOG_PRINTF_FORMAT;

// Appends the text as it comes. Of a text longer than the log only its end is kept.
void LOG_AddText(const char* sText);

// Incremented by every append; the log window compares it with the value it showed.
int LOG_GetChangeCount(void);

// Copies the log text (cut to SizeOfDest - 1 characters) and returns its length.
int LOG_CopyText(char* pDest, int SizeOfDest);

// The characters added since *pPos, for a reader that follows the log (TEXTBUF_CopySince).
int LOG_CopySince(uint64_t* pPos, char* pDest, int SizeOfDest, uint64_t* pNumLost);
