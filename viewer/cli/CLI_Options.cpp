/*
 * Turns argv into a CLI_OPTIONS with getopt_long, one switch case an option, and checks what
 * depends on several options after the loop. The result r carries the first error, which ends the
 * loop and leaves its message in acError. Options fill the structure, but --port and --profile act
 * on the serial and settings modules at once and are not undone here when a later option fails.
 * getopt keeps its position in globals, so parsing must not run on two threads at once.
 */
#include "CLI_Options.h"

#include "CLI_Boards.h"
#include "CLI_MetricsServer.h"

#include "PROT.h"
#include "SETTINGS.h"
#include "SIO.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <getopt.h>

// Defaults and ranges are typed into the text, so a change of CLI_DEFAULT_DELAY_MS (200) or
// CLI_MAX_DELAY_MS (2000), for example, must be made here as well.
const char CLI_acUsage[] =
    "usage: karvelview-cli [options]\n"
    "Polls a board running the Karvel kernel over a serial port and prints every committed\n"
    "cycle of the task list; log lines go to standard error.\n"
    "  --port COMn=PATH   device behind COM1 or COM2 (repeatable)\n"
    "  --com 0|1|2        ports to use: 0 both, 1 COM1, 2 COM2 (default 1)\n"
    "  --baud N           baud rate (default 38400)\n"
    "  --delay MS         pause after each cycle, 0 to 2000 ms (default 200)\n"
    "  --cycles N         stop after N committed cycles (default: until interrupted)\n"
    "  --timeout MS       exit 3 when no cycle is committed for MS ms (default 5000)\n"
    "  --reply-timeout MS deadline of each reply, 20 to 60000 ms (default 200)\n"
    "  --json             one JSON object a cycle, on one line\n"
    "  --csv              a header line, then one line a task and cycle\n"
    "                     (default: a table, redrawn in place on a terminal)\n"
    "  --list-ports       the serial devices present, one a line: the path to give\n"
    "                     --port, a tab, the device and its USB adapter; then exit\n"
    "  --metrics [ADDR:]PORT\n"
    "                     serve /metrics for Prometheus there (ADDR 127.0.0.1 if not given)\n"
    "  --profile NAME     the ports file of this profile (letters, digits, - _ .)\n"
    "  --board NAME=PORT  follow the board on device PORT, its NAME on every record\n"
    "                     (repeatable: one output stream of all of them)\n"
    "  --help             this text\n"
    "Each change of the link's state is reported on standard error (\"link: connected\",\n"
    "waiting, no-reply, port-lost, no-port, unframed), with --json also as {\"link\":...}.\n"
    "Ports without --port are those of the viewer's ports file (of the profile given, as\n"
    "KarvelView --profile NAME keeps it), else /dev/ttyUSB0 (COM1)\n"
    "and /dev/ttyACM0 (COM2). This is a tool: its options are its whole configuration; it\n"
    "reads no stored settings of KarvelView and never writes them.\n"
    "Exit status: 0 after N cycles or on interrupt, 1 bad options, 2 no selected port could\n"
    "be opened, 3 time-out.\n";

enum {
  // Starts above the character codes, so that no option can be taken for the ':' or '?' that
  // getopt_long returns on an error.
  _OPT_PORT = 256,
  _OPT_COM,
  _OPT_BAUD,
  _OPT_DELAY,
  _OPT_CYCLES,
  _OPT_TIMEOUT,
  _OPT_REPLY_TIMEOUT,
  _OPT_JSON,
  _OPT_CSV,
  _OPT_HELP,
  _OPT_LIST_PORTS,
  _OPT_METRICS,
  _OPT_PROFILE,
  _OPT_BOARD,
};

// A null flag makes getopt_long return the fourth member; the row of zeros ends the table.
// Unambiguous short forms are accepted too, such as --cyc for --cycles, so a new name can make a
// working short form ambiguous.
static const struct option _aOption[] = {
    {"port", required_argument, nullptr, _OPT_PORT},
    {"com", required_argument, nullptr, _OPT_COM},
    {"baud", required_argument, nullptr, _OPT_BAUD},
    {"delay", required_argument, nullptr, _OPT_DELAY},
    {"cycles", required_argument, nullptr, _OPT_CYCLES},
    {"timeout", required_argument, nullptr, _OPT_TIMEOUT},
    {"reply-timeout", required_argument, nullptr, _OPT_REPLY_TIMEOUT},
    {"json", no_argument, nullptr, _OPT_JSON},
    {"csv", no_argument, nullptr, _OPT_CSV},
    {"help", no_argument, nullptr, _OPT_HELP},
    {"list-ports", no_argument, nullptr, _OPT_LIST_PORTS},
    {"metrics", required_argument, nullptr, _OPT_METRICS},
    {"profile", required_argument, nullptr, _OPT_PROFILE},
    {"board", required_argument, nullptr, _OPT_BOARD},
    {nullptr, 0, nullptr, 0},
};

static int _ParseNumber(const char* sOption, const char* sText, long Min, long Max, long* pValue,
                        char* acError, int SizeOfError);
static int _SetFormat(CLI_OPTIONS* pOpt, CLI_FORMAT Format, char* acError, int SizeOfError);

// The defaults are listed in the order of the members, so a member inserted before aBoard shifts
// them; those after aBoard become zero or null. After an error the structure may be half filled
// and is not to be used.
int CLI_ParseOptions(int argc, char** argv, CLI_OPTIONS* pOpt, char* acError, int SizeOfError) {
  *pOpt = CLI_OPTIONS{1,
                      SIO_DEFAULT_BAUDRATE,
                      CLI_DEFAULT_DELAY_MS,
                      0,
                      CLI_DEFAULT_TIMEOUT_MS,
                      CLI_FORMAT_TABLE,
                      PROT_REPLY_TIMEOUT_MS,
                      -1,
                      "",
                      {}};
  acError[0] = 0;
  optind = 0; // also resets getopt's inner state, so the parser can run again
  // Keeps getopt from printing its own messages; the caller gets the text in acError instead.
  opterr = 0;
  int c;
  long Value = 0;
  int r = 0;
  bool IsPortChosen = false; // --port or --com, which --board replaces
  // r is tested first, so no option is read after an error. The ":" as option string makes a
  // missing value come back as ':' and not as '?'.
  while (r == 0 && (c = getopt_long(argc, argv, ":", _aOption, nullptr)) != -1) {
    switch (c) {
    case _OPT_PORT:
      IsPortChosen = true;
      if (SIO_ParsePortOption(optarg) != 0) {
        snprintf(acError, (size_t)SizeOfError, "--port: '%s' is not COM1=PATH or COM2=PATH",
                 optarg);
        r = -1;
      }
      break;
    case _OPT_COM:
      IsPortChosen = true;
      r = _ParseNumber("--com", optarg, 0, 2, &Value, acError, SizeOfError);
      // When the number is bad, Value still holds what it had before; that is stored, but r is -1
      // and the call fails. The other numeric cases work alike.
      pOpt->PortSelection = (int)Value;
      break;
    case _OPT_BAUD:
      r = _ParseNumber("--baud", optarg, 1, INT_MAX, &Value, acError, SizeOfError);
      pOpt->Baudrate = (int)Value;
      break;
    case _OPT_DELAY:
      r = _ParseNumber("--delay", optarg, 0, CLI_MAX_DELAY_MS, &Value, acError, SizeOfError);
      pOpt->DelayMs = (int)Value;
      break;
    case _OPT_CYCLES:
      // 0 is refused because it stands for no limit in NumCycles.
      r = _ParseNumber("--cycles", optarg, 1, LONG_MAX, &Value, acError, SizeOfError);
      pOpt->NumCycles = Value;
      break;
    case _OPT_TIMEOUT:
      r = _ParseNumber("--timeout", optarg, 1, INT_MAX, &Value, acError, SizeOfError);
      pOpt->TimeoutMs = (int)Value;
      break;
    case _OPT_REPLY_TIMEOUT:
      r = _ParseNumber("--reply-timeout", optarg, PROT_MIN_REPLY_TIMEOUT_MS,
                       PROT_MAX_REPLY_TIMEOUT_MS, &Value, acError, SizeOfError);
      pOpt->ReplyTimeoutMs = (int)Value;
      break;
    case _OPT_JSON:
      r = _SetFormat(pOpt, CLI_FORMAT_JSON, acError, SizeOfError);
      break;
    case _OPT_CSV:
      r = _SetFormat(pOpt, CLI_FORMAT_CSV, acError, SizeOfError);
      break;
    case _OPT_HELP:
      // Returns at once, so options after --help are not looked at, while an error before it still
      // wins.
      return CLI_OPTIONS_HELP;
    case _OPT_LIST_PORTS:
      return CLI_OPTIONS_LIST_PORTS;
    case _OPT_BOARD:
      r = CLI_AddBoardOption(pOpt, optarg, acError, SizeOfError);
      break;
    case _OPT_PROFILE:
      if (SETTINGS_SetProfile(optarg) != 0) {
        snprintf(acError, (size_t)SizeOfError, "--profile: '%s' is not a profile name", optarg);
        r = -1;
      }
      break;
    case _OPT_METRICS:
      if (CLI_ParseMetricsAddress(optarg, &pOpt->MetricsHost, &pOpt->MetricsPort) != 0) {
        snprintf(acError, (size_t)SizeOfError, "--metrics: '%s' is not PORT or ADDR:PORT", optarg);
        r = -1;
      }
      break;
    case ':':
      snprintf(acError, (size_t)SizeOfError, "'%s' needs a value", argv[optind - 1]);
      r = -1;
      break;
    default:
      // Also reached for an ambiguous short form and for a value given to an option that takes
      // none, as in --json=1.
      snprintf(acError, (size_t)SizeOfError, "unknown option '%s'", argv[optind - 1]);
      r = -1;
      break;
    }
  }
  // Waits for the end of the loop because --port or --com may come after --board.
  if (r == 0) {
    r = CLI_ApplyBoardOptions(pOpt, IsPortChosen, acError, SizeOfError);
  }
  // getopt_long leaves optind at the first argument that is neither an option nor an option's
  // value.
  if (r == 0 && optind < argc) {
    snprintf(acError, (size_t)SizeOfError, "unexpected argument '%s'", argv[optind]);
    r = -1;
  }
  return r == 0 ? CLI_OPTIONS_RUN : CLI_OPTIONS_ERROR;
}

static int _ParseNumber(const char* sOption, const char* sText, long Min, long Max, long* pValue,
                        char* acError, int SizeOfError) {
  char* pEnd = nullptr;
  errno = 0;
  long Value = strtol(sText, &pEnd, 10);
  // The first test catches an empty text, the second a tail as in "200ms". ERANGE is needed for
  // --cycles: a too large number is clamped to LONG_MAX, which its range allows.
  if (pEnd == sText || *pEnd != 0 || errno == ERANGE || Value < Min || Value > Max) {
    snprintf(acError, (size_t)SizeOfError, "%s: '%s' is not a number from %ld to %ld", sOption,
             sText, Min, Max);
    return -1;
  }
  *pValue = Value;
  return 0;
}

static int _SetFormat(CLI_OPTIONS* pOpt, CLI_FORMAT Format, char* acError, int SizeOfError) {
  // CLI_FORMAT_TABLE doubles as no format chosen yet, so --json twice passes and --json with --csv
  // fails in either order.
  if (pOpt->Format != CLI_FORMAT_TABLE && pOpt->Format != Format) {
    snprintf(acError, (size_t)SizeOfError, "--json and --csv exclude each other");
    return -1;
  }
  pOpt->Format = Format;
  return 0;
}
