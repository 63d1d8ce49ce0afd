// The command line of karvelview-cli: its whole configuration.
#pragma once

#include <string>
#include <utility>
#include <vector>

#define CLI_DEFAULT_DELAY_MS 200
#define CLI_MAX_DELAY_MS 2000 // the update delay's range in the viewer's settings
#define CLI_DEFAULT_TIMEOUT_MS 5000
#define CLI_ERROR_SIZE 300
#define CLI_EXIT_STACK_ALARM 4 // a task's stack use rose above the --stack-alarm threshold

enum CLI_FORMAT {
  CLI_FORMAT_TABLE = 0,
  CLI_FORMAT_JSON,
  CLI_FORMAT_CSV,
};

// Results of CLI_ParseOptions.
enum {
  CLI_OPTIONS_RUN = 0,
  CLI_OPTIONS_HELP = 1,
  CLI_OPTIONS_LIST_PORTS = 2,
  CLI_OPTIONS_ERROR = -1,
};

// The exit statuses that tell what became of a board's link.
enum {
  CLI_EXIT_NO_PORT = 2, // no selected port could be opened
  CLI_EXIT_TIMEOUT = 3, // no cycle committed within --timeout
};

struct CLI_OPTIONS {
  int PortSelection; // 0 both, 1 COM1, 2 COM2
  int Baudrate;
  int DelayMs;
  long NumCycles; // 0: until interrupted
  int TimeoutMs;
  CLI_FORMAT Format;
  int ReplyTimeoutMs;
  int MetricsPort = -1; // --metrics: the endpoint's port, -1 for none
  std::string MetricsHost;
  std::vector<std::pair<std::string, std::string>> aBoard; // --board NAME=PORT, in order
  int StackAlarmPct;       // 0: none; else exit CLI_EXIT_STACK_ALARM when a task's use rises above
  const char* sRecordPath; // --record FILE, NULL when none
  const char* sReplayPath; // --replay FILE, NULL when none
  int ReplaySpeed;         // --speed: 1 to 100, 0 as fast as possible
  bool IsStepping;         // --speed step: one cycle a line on standard input
};

#define CLI_DEFAULT_REPLAY_SPEED 1

// Fills pOpt from the arguments; every --port goes straight to the serial module's port
// map. On CLI_OPTIONS_ERROR, acError says what is wrong.
int CLI_ParseOptions(int argc, char** argv, CLI_OPTIONS* pOpt, char* acError, int SizeOfError);

extern const char CLI_acUsage[];
