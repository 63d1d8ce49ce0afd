// Streams the link's log as it is written: the log is a text of its newest lines whose
// front is dropped when it is full, so each look compares it with the last one.
#pragma once

#include <cstdio>
#include <string>

struct CLI_LOG_STREAM {
  std::string Last; // the log text as of the last look
  int ChangeCount = -1;
  void (*pfOnLine)(const char* sLine, size_t Len) = nullptr; // sees every new line
};

// Where the new part of Text begins, Text being Last with zero or more whole lines dropped
// from its front and new text appended. When more was appended than the log holds, no
// part of Last is left and the whole of Text is new.
size_t CLI_LogFindNew(const std::string& Last, const std::string& Text);

// Written in place of the lines that left the log before they could be seen.
#define CLI_LOG_LOST_LINE "karvelview-cli: log lines may have been lost here"

// Writes what was appended since the last call, each piece between line feeds as a line
// of its own (the log puts the line feed in front of each stamped line). When nothing of
// the last look is left, more was written than the log holds: CLI_LOG_LOST_LINE comes first.
void CLI_LogStreamPoll(CLI_LOG_STREAM* pStream, FILE* pOut);
