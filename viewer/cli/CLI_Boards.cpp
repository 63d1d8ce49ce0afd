/*
 * Checks and stores the --board options, puts a board's name on lines of output, and turns JSON
 * lines back into snapshots and link states. A fleet's parent process parses its children's lines
 * with CLI_ParseJsonCycle and CLI_ParseJsonLink to fill its metrics and to print the other
 * formats. The static helpers that read JSON values throw on a wrong type, so they are called only
 * inside the try block of CLI_ParseJsonCycle.
 */
#include "CLI_Boards.h"

#include "CLI_Output.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "TaskFormat.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>

#define _VERSION_MINOR_DIGITS 100 // "3.10" is version 310

static std::string _PrefixLines(const std::string& Prefix, const std::string& Text);
static uint32_t _HexValue(const nlohmann::json& Value);
static void _CopyText(char (&ac)[TASK_NAME_SIZE], const nlohmann::json& Value);
static STACK_INFO _Stack(const nlohmann::json& Value);

int CLI_AddBoardOption(CLI_OPTIONS* pOpt, const char* sArg, char* acError, int SizeOfError) {
  std::string Arg(sArg);
  size_t Equal = Arg.find('=');
  std::string Name = Arg.substr(0, Equal);
  bool IsKnown = false;
  for (const auto& Board : pOpt->aBoard) {
    IsKnown |= Board.first == Name;
  }
  // The first '=' splits the argument, so a port may contain one itself: a=/dev/x=1 gives a and
  // /dev/x=1.
  if (Equal == std::string::npos || Equal + 1 == Arg.size() ||
      !SETTINGS_IsProfileName(Name.c_str()) || IsKnown) {
    snprintf(acError, (size_t)SizeOfError,
             "--board: '%s' is not NAME=PORT with a new NAME of letters, digits, - _ .", sArg);
    return -1;
  }
  pOpt->aBoard.push_back({Name, Arg.substr(Equal + 1)});
  return 0;
}

int CLI_ApplyBoardOptions(CLI_OPTIONS* pOpt, bool IsPortChosen, char* acError, int SizeOfError) {
  if (pOpt->aBoard.empty()) {
    return 0;
  }
  if (IsPortChosen) {
    snprintf(acError, (size_t)SizeOfError, "--board excludes --port and --com");
    return -1;
  }
  // With two or more boards the port settings stay untouched: CLI_RunFleet hands each child a
  // single --board, which takes this branch in the child.
  if (pOpt->aBoard.size() == 1) {
    SIO_SetPortPath(1, pOpt->aBoard[0].second.c_str());
    pOpt->PortSelection = SETTINGS_COMPORT_COM1;
  }
  return 0;
}

std::string CLI_AddBoardName(CLI_FORMAT Format, const std::string& Name, const std::string& Text) {
  switch (Format) {
  case CLI_FORMAT_JSON:
    // The text loses its opening brace and the prefix brings a new one: {"cycle":7} becomes
    // {"board":"a","cycle":7}. Text must be one line with an object of at least one member.
    return _PrefixLines("{\"board\":" + nlohmann::json(Name).dump() + ",", Text.substr(1));
  case CLI_FORMAT_CSV:
    return _PrefixLines(Name + ",", Text);
  default:
    return _PrefixLines("[" + Name + "] ", Text);
  }
}

std::string CLI_FormatBoardCsvHeader(void) {
  return "board," + CLI_FormatCsvHeader();
}

int CLI_ParseJsonCycle(const std::string& Line, TARGET_SNAPSHOT* pSnap) {
  nlohmann::json Cycle = nlohmann::json::parse(Line, nullptr, false);
  if (!Cycle.is_object() || !Cycle.contains("cycle")) {
    return -1;
  }
  try {
    *pSnap = TARGET_SNAPSHOT{};
    unsigned Major = 0, Minor = 0;
    sscanf(Cycle.at("version").get<std::string>().c_str(), "%u.%u", &Major, &Minor);
    pSnap->Version = (uint16_t)(Major * _VERSION_MINOR_DIGITS + Minor);
    pSnap->NumCycles = Cycle.at("cycle");
    pSnap->Ticks = Cycle.at("ticks");
    _CopyText(pSnap->CpuName, Cycle.at("cpu"));
    pSnap->CurrentTask = _HexValue(Cycle.at("currentTask"));
    pSnap->Flags = Cycle.at("measured").get<bool>() ? TASK_FLAGS_MEASURED : 0;
    pSnap->IntStack = _Stack(Cycle.at("intStack"));
    for (const auto& Task : Cycle.at("tasks")) {
      // Tasks beyond the array's size are dropped, and the record still counts as read.
      if (pSnap->NumTasks >= TASK_MAX_TASKS) {
        break;
      }
      TASK_INFO& t = pSnap->Tasks[pSnap->NumTasks++];
      t.Id = _HexValue(Task.at("id"));
      _CopyText(t.Name, Task.at("name"));
      t.Prio = Task.at("prio");
      t.Status = Task.at("status");
      t.Data = Task.at("data");
      t.Timeout = Task.at("timeout");
      t.Stack = _Stack(Task.at("stack"));
      t.Load = Task.at("load");
      t.NumContextSwitches = Task.at("contextSwitches");
      // The only task member that may be absent; at() throws for the others.
      t.NotReported = Task.value("stale", false);
    }
  } catch (const nlohmann::json::exception&) {
    // *pSnap may be partly filled by now, so a caller must not use it after -1.
    return -1; // a member missing or of another type: not a record of ours
  }
  return 0;
}

LINK_STATE CLI_ParseJsonLink(const std::string& Line) {
  nlohmann::json Record = nlohmann::json::parse(Line, nullptr, false);
  if (!Record.is_object() || !Record.contains("link") || !Record["link"].is_string()) {
    return LINK_NUM_STATES;
  }
  for (int s = 0; s < LINK_NUM_STATES; s++) {
    if (Record["link"] == LINK_GetStateName((LINK_STATE)s)) {
      return (LINK_STATE)s;
    }
  }
  return LINK_NUM_STATES;
}

// Each line keeps its own line feed and a last line without one gets none: "x\ny" with the prefix
// "a," gives "a,x\na,y". Empty text stays empty.
static std::string _PrefixLines(const std::string& Prefix, const std::string& Text) {
  std::string Out;
  size_t Pos = 0;
  while (Pos < Text.size()) {
    size_t End = Text.find('\n', Pos);
    End = End == std::string::npos ? Text.size() : End + 1;
    Out += Prefix + Text.substr(Pos, End - Pos);
    Pos = End;
  }
  return Out;
}

// Takes the digits with or without 0x; text that has none gives 0, and a JSON value that is not a
// string throws.
static uint32_t _HexValue(const nlohmann::json& Value) {
  return (uint32_t)strtoul(Value.get<std::string>().c_str(), nullptr, 16);
}

// The array comes by reference so that sizeof gives its real size; longer text is cut to fit, with
// its ending zero.
static void _CopyText(char (&ac)[TASK_NAME_SIZE], const nlohmann::json& Value) {
  snprintf(ac, sizeof(ac), "%s", Value.get<std::string>().c_str());
}

static STACK_INFO _Stack(const nlohmann::json& Value) {
  return {Value.at("base"), Value.at("size"), Value.at("used")};
}
