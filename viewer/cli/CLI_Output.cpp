#include "CLI_Output.h"

#include "TaskFormat.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>

#define _ID_TEXT_SIZE 16
#define _LINE_SIZE 512

static const char _acCursorHome[] = "\x1b[H";
static const char _acClearLineEnd[] = "\x1b[K";
static const char _acClearScreenEnd[] = "\x1b[J";

static std::string _HexId(uint32_t Id);
static std::string _Text(const char (&ac)[TASK_NAME_SIZE]);
static nlohmann::ordered_json _Stack(const STACK_INFO& Stack);
static std::string _CsvField(const char* s);
static void _AddLine(std::string* pText, const char* sLine, bool InPlace);

std::string CLI_FormatJson(const TARGET_SNAPSHOT& Snap, const char* sLink) {
  char acVersion[FORMAT_TEXT_SIZE];
  FormatVersion(acVersion, Snap.Version);
  nlohmann::ordered_json Tasks = nlohmann::ordered_json::array();
  for (int i = 0; i < Snap.NumTasks && i < TASK_MAX_TASKS; i++) {
    const TASK_INFO& t = Snap.Tasks[i];
    char acState[FORMAT_TEXT_SIZE];
    FormatTaskState(acState, t.Status);
    Tasks.push_back({{"id", _HexId(t.Id)},
                     {"name", _Text(t.Name)},
                     {"prio", t.Prio},
                     {"status", t.Status},
                     {"state", acState},
                     {"data", t.Data},
                     {"timeout", t.Timeout},
                     {"stack", _Stack(t.Stack)},
                     {"load", t.Load},
                     {"contextSwitches", t.NumContextSwitches}});
    if (t.NotReported) {
      Tasks.back()["stale"] = true;
    }
  }
  nlohmann::ordered_json Cycle = {{"cycle", Snap.NumCycles},
                                  {"link", sLink},
                                  {"ticks", Snap.Ticks},
                                  {"version", acVersion},
                                  {"cpu", _Text(Snap.CpuName)},
                                  {"currentTask", _HexId(Snap.CurrentTask)},
                                  {"measured", (Snap.Flags & TASK_FLAGS_MEASURED) != 0},
                                  {"intStack", _Stack(Snap.IntStack)},
                                  {"tasks", Tasks}};
  return Cycle.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string CLI_FormatJsonLink(const char* sLink) {
  return nlohmann::ordered_json{{"link", sLink}}.dump() + "\n";
}

std::string CLI_FormatCsvHeader(void) {
  return "cycle,ticks,measured,id,name,prio,status,state,data,timeout,stackBase,stackSize,"
         "stackUsed,load,contextSwitches\n";
}

std::string CLI_FormatCsv(const TARGET_SNAPSHOT& Snap) {
  std::string Text;
  for (int i = 0; i < Snap.NumTasks && i < TASK_MAX_TASKS; i++) {
    const TASK_INFO& t = Snap.Tasks[i];
    char acState[FORMAT_TEXT_SIZE];
    FormatTaskState(acState, t.Status);
    char acLine[_LINE_SIZE];
    snprintf(acLine, sizeof(acLine), "%u,%u,%d,%s,", (unsigned)Snap.NumCycles, (unsigned)Snap.Ticks,
             (Snap.Flags & TASK_FLAGS_MEASURED) != 0, _HexId(t.Id).c_str());
    Text += acLine;
    Text += _CsvField(t.Name);
    snprintf(acLine, sizeof(acLine), ",%d,%d,", (int)t.Prio, (int)t.Status);
    Text += acLine;
    Text += _CsvField(acState);
    snprintf(acLine, sizeof(acLine), ",%u,%u,%u,%u,%u,%d,%u\n", (unsigned)t.Data,
             (unsigned)t.Timeout, (unsigned)t.Stack.Base, (unsigned)t.Stack.Size,
             (unsigned)t.Stack.Used, (int)t.Load, (unsigned)t.NumContextSwitches);
    Text += acLine;
  }
  return Text;
}

std::string CLI_FormatTable(const TARGET_SNAPSHOT& Snap, bool InPlace) {
  std::string Text = InPlace ? _acCursorHome : "";
  char acLine[_LINE_SIZE];
  char acVersion[FORMAT_TEXT_SIZE];
  char acCurrent[FORMAT_TEXT_SIZE];
  char acIntStack[FORMAT_TEXT_SIZE];
  FormatVersion(acVersion, Snap.Version);
  FormatTaskId(acCurrent, Snap.CurrentTask);
  FormatStackInfo(acIntStack, &Snap.IntStack);
  snprintf(acLine, sizeof(acLine), "Karvel %s  %s  cycle %u  ticks %u", acVersion, Snap.CpuName,
           (unsigned)Snap.NumCycles, (unsigned)Snap.Ticks);
  _AddLine(&Text, acLine, InPlace);
  snprintf(acLine, sizeof(acLine), "%d tasks  current %s  int stack %s%s", (int)Snap.NumTasks,
           acCurrent, acIntStack,
           (Snap.Flags & TASK_FLAGS_MEASURED) ? "" : "  (execution times not measured)");
  _AddLine(&Text, acLine, InPlace);
  _AddLine(&Text, "", InPlace);
  snprintf(acLine, sizeof(acLine), "%-4s  %-8s  %-20s  %-14s  %8s  %8s  %22s  %8s  %15s", "Prio",
           "Id", "Name", "Status", "Data", "Timeout", "Stack", "CPULoad", "ContextSwitches");
  _AddLine(&Text, acLine, InPlace);
  for (int i = 0; i < Snap.NumTasks && i < TASK_MAX_TASKS; i++) {
    const TASK_INFO& t = Snap.Tasks[i];
    char acId[FORMAT_TEXT_SIZE], acState[FORMAT_TEXT_SIZE], acStack[FORMAT_TEXT_SIZE];
    char acLoad[FORMAT_TEXT_SIZE], acData[FORMAT_TEXT_SIZE] = "", acTimeout[FORMAT_TEXT_SIZE] = "";
    FormatTaskId(acId, t.Id);
    FormatTaskState(acState, t.Status);
    FormatStackInfo(acStack, &t.Stack);
    FormatLoad(acLoad, t.Load, Snap.Flags);
    if (t.Data) {
      snprintf(acData, sizeof(acData), "%04X", (unsigned)t.Data);
    }
    if (t.Timeout) {
      snprintf(acTimeout, sizeof(acTimeout), "%d", (int)t.Timeout);
    }
    snprintf(acLine, sizeof(acLine), "%4d  %-8s  %-20s  %-14s  %8s  %8s  %22s  %8s  %15u",
             (int)t.Prio, acId, t.Name, acState, acData, acTimeout, acStack, acLoad,
             (unsigned)t.NumContextSwitches);
    _AddLine(&Text, acLine, InPlace);
  }
  Text += InPlace ? _acClearScreenEnd : "\n";
  return Text;
}

static std::string _HexId(uint32_t Id) {
  char acId[_ID_TEXT_SIZE];
  snprintf(acId, sizeof(acId), "0x%X", (unsigned)Id);
  return acId;
}

// The link ends every name with a zero; the bound only keeps a damaged record harmless.
static std::string _Text(const char (&ac)[TASK_NAME_SIZE]) {
  return std::string(ac, strnlen(ac, TASK_NAME_SIZE));
}

static nlohmann::ordered_json _Stack(const STACK_INFO& Stack) {
  return {{"base", Stack.Base}, {"size", Stack.Size}, {"used", Stack.Used}};
}

static std::string _CsvField(const char* s) {
  std::string Field = s;
  if (Field.find_first_of(",\"\r\n") == std::string::npos) {
    return Field;
  }
  std::string Quoted = "\"";
  for (char c : Field) {
    Quoted += c;
    if (c == '"') {
      Quoted += '"';
    }
  }
  return Quoted + "\"";
}

static void _AddLine(std::string* pText, const char* sLine, bool InPlace) {
  *pText += sLine;
  if (InPlace) {
    *pText += _acClearLineEnd;
  }
  *pText += "\n";
}
