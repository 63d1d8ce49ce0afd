// The figures of a fleet of boards in the Prometheus text exposition format (version
// 0.0.4, which OpenMetrics parsers read too): per board and task the CPU load, status, stack
// and context switches; per board the cycles, their pace, the link's state, the errors by
// kind and the age of the last committed cycle.
#pragma once

#include "LINK.h"
#include "TASK.h"

#include <atomic>
#include <cstdint>
#include <string>

// The kinds of link errors counted; the link reports each as a log line.
enum CLI_ERROR_KIND {
  CLI_ERROR_TIMEOUT = 0, // a reply did not come in time
  CLI_ERROR_FRAMING,     // start delimiters, an empty packet
  CLI_ERROR_CHECKSUM,
  CLI_ERROR_OVERFLOW,  // more bytes than a buffer holds
  CLI_ERROR_BAD_REPLY, // a reply of the wrong type or with impossible contents
  CLI_ERROR_LATE_REPLY,
  CLI_NUM_ERROR_KINDS
};

// The link's errors so far; the log's reader counts them, any thread reads them.
struct CLI_ERROR_COUNTS {
  std::atomic<uint64_t> aNum[CLI_NUM_ERROR_KINDS] = {};
};

// What one board's series show. An empty Board leaves the "board" label out.
struct CLI_BOARD_METRICS {
  std::string Board;
  TARGET_SNAPSHOT Snap; // the committed snapshot; NumTasks 0 before the first cycle
  LINK_STATE Link;
  uint64_t NumCycles; // committed since the start
  double CyclesPerSecond;
  double SecondsSinceCycle; // negative: no cycle committed yet
  uint64_t aNumErrors[CLI_NUM_ERROR_KINDS];
};

// The kind of error a log line (its time stamp stripped or not) reports, or -1.
int CLI_ClassifyLogLine(const char* sLine, size_t Len);
// Counts the line into pCounts when it reports an error.
void CLI_CountLogLine(CLI_ERROR_COUNTS* pCounts, const char* sLine, size_t Len);

// The board this process polls, as the link and the task model show it now (the task
// model is copied under its lock). Any thread.
void CLI_GatherLocalMetrics(CLI_BOARD_METRICS* pBoard, const CLI_ERROR_COUNTS& Counts);

// The exposition text of the boards, every family once with its # HELP and # TYPE, one
// sample a series. Texts from the boards become valid UTF-8 (U+FFFD for any other byte)
// with backslash, double quote and line feed escaped. A second task of a board with the
// same id and name as an earlier one is left out, so no series has two samples.
std::string CLI_FormatMetrics(const CLI_BOARD_METRICS* paBoard, int NumBoards);

// The value of the exposition's Content-Type header.
extern const char CLI_acMetricsContentType[];
