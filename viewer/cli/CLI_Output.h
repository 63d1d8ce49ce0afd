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

// The header line, then one line a task; fields with a comma, a quote or a line break are
// quoted, quotes doubled.
std::string CLI_FormatCsvHeader(void);
std::string CLI_FormatCsv(const TARGET_SNAPSHOT& Snap);

// The task list as a table. InPlace: every line overwrites the one that stood there and
// the table starts at the top of the screen (a terminal); otherwise tables follow each
// other, a blank line apart.
std::string CLI_FormatTable(const TARGET_SNAPSHOT& Snap, bool InPlace);
