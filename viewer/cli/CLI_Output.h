// The three forms karvelview-cli prints a committed cycle in.
#pragma once

#include "TASK.h"

#include <string>

// One JSON object on one line, with its line feed. Names are escaped by the JSON library;
// bytes that are not UTF-8 become U+FFFD, so the line is always valid JSON.
// sLink names the link's state ("link"); a task the cycle did not report has "stale": true.
std::string CLI_FormatJson(const TARGET_SNAPSHOT& Snap, const char* sLink);
// A change of the link's state: {"link":"no-reply"} and a line feed.
std::string CLI_FormatJsonLink(const char* sLink);

// A text from the board (at most MaxLen bytes, ended by a zero) made safe for a terminal:
// control characters (C0, DEL, C1) and the backslash become the escapes of a JSON string
// (\n, \u001B, \\), well-formed UTF-8 stays, any other byte becomes U+FFFD.
std::string CLI_EscapeText(const char* s, size_t MaxLen);

// The length of the well-formed UTF-8 sequence at p (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when the byte there starts none.
size_t CLI_Utf8Length(const unsigned char* p, size_t NumLeft);

// The header line, then one line a task. Texts from the board are escaped as above; a field
// with a comma or a double quote is quoted as RFC 4180 says, its quotes doubled.
std::string CLI_FormatCsvHeader(void);
std::string CLI_FormatCsv(const TARGET_SNAPSHOT& Snap);

// The task list as a table, texts from the board escaped as above. InPlace: every line overwrites
// the one that stood there and the table starts at the top of the screen (a terminal); otherwise
// tables follow each other, a blank line apart.
std::string CLI_FormatTable(const TARGET_SNAPSHOT& Snap, bool InPlace);
