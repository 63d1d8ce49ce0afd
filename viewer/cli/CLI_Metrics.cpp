/*
 * Turns copies of the boards' figures into Prometheus exposition text, and the link's log lines
 * into the error counts shown there. Log lines go through CLI_CountLogLine, which raises one
 * atomic counter a kind; CLI_GatherLocalMetrics later copies those counters, the task snapshot and
 * the link's figures into a CLI_BOARD_METRICS. CLI_FormatMetrics works on such copies and takes no
 * lock. It writes family by family, the task families from a table and the board families one
 * after the other. The --metrics address is parsed and the server started from here too.
 */
#include "CLI_Metrics.h"

#include "CLI_MetricsServer.h"
#include "CLI_Output.h"
#include "OS.h"
#include "TaskFormat.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#define _VALUE_SIZE 32
#define _MAX_PORT 65535
#define _MS_PER_SECOND 1000.0
#define _MAX_EXACT 9007199254740992.0 // 2^53: integers up to it are exact in a double
// A Load of 1234 is 12.34 percent and comes out as the ratio 0.1234.
#define _LOAD_PER_RATIO 10000.0       // the load is kept in hundredths of a percent

const char CLI_acMetricsContentType[] = "text/plain; version=0.0.4; charset=utf-8";

static const char _acReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

// The link logs every error it notices, so the log's lines are the counters' source.
static const struct {
  // Matched as the start of the log text, so whatever follows it does not matter. A log text
  // reworded without its entry here is no longer counted.
  const char* sStart;
  CLI_ERROR_KIND Kind;
} _aErrorLine[] = {
    {"Com-breakdown: Timeout", CLI_ERROR_TIMEOUT},
    {"First start delimiter incorrect", CLI_ERROR_FRAMING},
    {"Second start delimiter incorrect", CLI_ERROR_FRAMING},
    {"Empty packet received", CLI_ERROR_FRAMING},
    {"Illegal checksum", CLI_ERROR_CHECKSUM},
    {"Rx error, buffer erased", CLI_ERROR_OVERFLOW},
    {"TASK: Too much data received", CLI_ERROR_OVERFLOW},
    {"Expected sysinfo packet", CLI_ERROR_BAD_REPLY},
    {"Illegal task list reply", CLI_ERROR_BAD_REPLY},
    {"Invalid task reply", CLI_ERROR_BAD_REPLY},
    {"Negative execution time", CLI_ERROR_BAD_REPLY},
    {"Late reply", CLI_ERROR_LATE_REPLY},
};

// Indexed by CLI_ERROR_KIND, so the order must follow the enum. A kind added there without a name
// here leaves a null pointer, which _AddBoardFamilies would turn into a std::string.
static const char* const _asErrorKind[CLI_NUM_ERROR_KINDS] = {
    "timeout", "framing", "checksum", "overflow", "bad-reply", "late-reply",
};

// The name is a bare pointer and must outlive the label, as string literals do; the value is owned
// and must already be escaped, since _AddSample writes it as it is.
typedef std::pair<const char*, std::string> LABEL;
typedef std::vector<LABEL> LABELS;

// The per-task families: one table gives name, help, type and value of each.
static const struct {
  const char* sName;
  const char* sType;
  const char* sHelp;
  double (*pfValue)(const TASK_INFO& t);
} _aTaskFamily[] = {
    {"karvel_task_cpu_load_ratio", "gauge", "Share of the CPU the task used in the last cycle.",
     [](const TASK_INFO& t) { return t.Load / _LOAD_PER_RATIO; }},
    {"karvel_task_status", "gauge", "The kernel's status code of the task (0 ready).",
     [](const TASK_INFO& t) { return (double)t.Status; }},
    {"karvel_task_priority", "gauge", "Priority of the task.",
     [](const TASK_INFO& t) { return (double)t.Prio; }},
    {"karvel_task_stack_size_bytes", "gauge", "Size of the task's stack.",
     [](const TASK_INFO& t) { return (double)t.Stack.Size; }},
    {"karvel_task_stack_used_bytes", "gauge", "Most of the task's stack ever used.",
     [](const TASK_INFO& t) { return (double)t.Stack.Used; }},
    {"karvel_task_context_switches_total", "counter", "Times the task was switched to.",
     [](const TASK_INFO& t) { return (double)t.NumContextSwitches; }},
    {"karvel_task_stale", "gauge", "1 while the board's last task list did not name the task.",
     [](const TASK_INFO& t) { return (double)(t.NotReported != 0); }},
};

static std::string _LabelValue(const char* s, size_t Len);
static std::string _Number(double Value);
static void _AddFamily(std::string* pText, const char* sName, const char* sType, const char* sHelp);
static void _AddSample(std::string* pText, const char* sName, const LABELS& Labels, double Value);
static LABELS _BoardLabels(const CLI_BOARD_METRICS& Board);
static std::vector<int> _UniqueTasks(const TARGET_SNAPSHOT& Snap);
static void _AddBoardFamilies(std::string* pText, const CLI_BOARD_METRICS* paBoard, int NumBoards);

// Tries the whole line first and then the text after the first ": ". The first try is needed
// because texts such as "TASK: Too much data received" hold that separator themselves. For
// "012:345: Illegal checksum" the first ": " is at index 7, so the second try starts at 9 and
// finds CLI_ERROR_CHECKSUM.
int CLI_ClassifyLogLine(const char* sLine, size_t Len) {
  std::string Line(sLine, Len);
  // A stamped line reads "sss:mmm: text".
  size_t Colon = Line.find(": ");
  for (int Pass = 0; Pass < 2; Pass++) {
    // Without a separator the second pass starts at the end of the line, where no entry matches.
    // Start must not exceed the size, or compare would throw.
    size_t Start = Pass == 0 ? 0 : (Colon == std::string::npos ? Line.size() : Colon + 2);
    for (const auto& Entry : _aErrorLine) {
      if (Line.compare(Start, strlen(Entry.sStart), Entry.sStart) == 0) {
        return Entry.Kind;
      }
    }
  }
  return -1;
}

// Splits at the last colon: "9100" keeps the default host, "[::1]:9100" gives "::1" and 9100, and
// "::1:9100" fails since its host part still has a colon. *pHost and *pPort are written only on
// success.
int CLI_ParseMetricsAddress(const char* sText, std::string* pHost, int* pPort) {
  std::string Text(sText);
  size_t Colon = Text.rfind(':');
  std::string Host = CLI_METRICS_DEFAULT_HOST;
  std::string Port = Text;
  if (Colon != std::string::npos) {
    Host = Text.substr(0, Colon);
    Port = Text.substr(Colon + 1);
    if (Host.size() >= 2 && Host.front() == '[' && Host.back() == ']') {
      Host = Host.substr(1, Host.size() - 2);
    } else if (Host.find(':') != std::string::npos) {
      return -1; // an IPv6 address needs its brackets
    }
  }
  char* pEnd = nullptr;
  errno = 0;
  long Value = strtol(Port.c_str(), &pEnd, 10);
  // The number must reach the end of the port text, and an empty host as in ":9100" is refused.
  // The sign test catches "-0", which passes the range check.
  if (Host.empty() || Port.empty() || *pEnd != 0 || errno == ERANGE || Value < 0 ||
      Value > _MAX_PORT || Port[0] == '-' || Port[0] == '+') {
    return -1;
  }
  *pHost = Host;
  *pPort = (int)Value;
  return 0;
}

int CLI_StartMetricsOption(const CLI_OPTIONS& Opt, CLI_PF_GATHER_METRICS pfGather) {
  if (Opt.MetricsPort < 0) {
    return 0;
  }
  int Port = 0;
  const char* sError = CLI_MetricsStart(Opt.MetricsHost, Opt.MetricsPort, pfGather, &Port);
  if (sError) {
    fprintf(stderr, "karvelview-cli: --metrics: %s\n", sError);
    return -1;
  }
  // Port is the one really bound, which differs from Opt.MetricsPort when that is 0.
  fprintf(stderr, "karvelview-cli: metrics at http://%s:%d" CLI_METRICS_PATH "\n",
          Opt.MetricsHost.c_str(), Port);
  return 0;
}

void CLI_CountLogLine(CLI_ERROR_COUNTS* pCounts, const char* sLine, size_t Len) {
  int Kind = CLI_ClassifyLogLine(sLine, Len);
  if (Kind >= 0) {
    pCounts->aNum[Kind]++;
  }
}

void CLI_GatherLocalMetrics(CLI_BOARD_METRICS* pBoard, const CLI_ERROR_COUNTS& Counts) {
  {
    // Held just for the copy, so formatting does not keep the task model locked. The link's
    // figures are read after it and may be newer than the snapshot.
    TASK_READ_LOCK Lock;
    pBoard->Snap = Lock.Snapshot();
  }
  pBoard->Link = LINK_GetState();
  pBoard->NumCycles = LINK_GetNumCommitted();
  pBoard->CyclesPerSecond = LINK_GetCyclesPerSecond();
  pBoard->SecondsSinceCycle = -1;
  if (pBoard->NumCycles) {
    // The difference is cut to 32 bits, which keeps it right when a 32-bit tick count wraps: from
    // 0xFFFFFF00 to 0x100 is 0x200, or 0.512 seconds.
    pBoard->SecondsSinceCycle =
        (uint32_t)(OS_GetTickMs() - LINK_GetLastCommitMs()) / _MS_PER_SECOND;
  }
  for (int k = 0; k < CLI_NUM_ERROR_KINDS; k++) {
    pBoard->aNumErrors[k] = Counts.aNum[k].load();
  }
}

std::string CLI_FormatMetrics(const CLI_BOARD_METRICS* paBoard, int NumBoards) {
  std::string Text;
  // Families are the outer loop because the format wants all samples of a family in one group
  // under its HELP and TYPE lines. A family without tasks still gets these lines.
  for (const auto& Family : _aTaskFamily) {
    _AddFamily(&Text, Family.sName, Family.sType, Family.sHelp);
    for (int b = 0; b < NumBoards; b++) {
      const TARGET_SNAPSHOT& Snap = paBoard[b].Snap;
      for (int i : _UniqueTasks(Snap)) {
        const TASK_INFO& t = Snap.Tasks[i];
        char acId[_VALUE_SIZE];
        snprintf(acId, sizeof(acId), "0x%X", (unsigned)t.Id);
        LABELS Labels = _BoardLabels(paBoard[b]);
        // A name that fills its array may have no terminator, hence strnlen.
        Labels.push_back({"task", _LabelValue(t.Name, strnlen(t.Name, sizeof(t.Name)))});
        Labels.push_back({"id", acId});
        _AddSample(&Text, Family.sName, Labels, Family.pfValue(t));
      }
    }
  }
  _AddBoardFamilies(&Text, paBoard, NumBoards);
  return Text;
}

static void _AddBoardFamilies(std::string* pText, const CLI_BOARD_METRICS* paBoard, int NumBoards) {
  // The facts are in the labels and the value is a constant 1, so a query can join them to other
  // series by board.
  _AddFamily(pText, "karvel_board_info", "gauge", "The board's kernel version and CPU, as 1.");
  for (int b = 0; b < NumBoards; b++) {
    char acVersion[FORMAT_TEXT_SIZE];
    FormatVersion(acVersion, paBoard[b].Snap.Version);
    LABELS Labels = _BoardLabels(paBoard[b]);
    const char* sCpu = paBoard[b].Snap.CpuName;
    Labels.push_back({"version", acVersion});
    Labels.push_back({"cpu", _LabelValue(sCpu, strnlen(sCpu, TASK_NAME_SIZE))});
    _AddSample(pText, "karvel_board_info", Labels, 1);
  }
  _AddFamily(pText, "karvel_board_tasks", "gauge", "Tasks in the committed task list.");
  for (int b = 0; b < NumBoards; b++) {
    _AddSample(pText, "karvel_board_tasks", _BoardLabels(paBoard[b]), paBoard[b].Snap.NumTasks);
  }
  _AddFamily(pText, "karvel_board_cycles_total", "counter", "Poll cycles committed.");
  for (int b = 0; b < NumBoards; b++) {
    _AddSample(pText, "karvel_board_cycles_total", _BoardLabels(paBoard[b]),
               (double)paBoard[b].NumCycles);
  }
  _AddFamily(pText, "karvel_board_cycles_per_second", "gauge",
             "Pace of the last committed cycles.");
  for (int b = 0; b < NumBoards; b++) {
    _AddSample(pText, "karvel_board_cycles_per_second", _BoardLabels(paBoard[b]),
               paBoard[b].CyclesPerSecond);
  }
  _AddFamily(pText, "karvel_board_seconds_since_cycle", "gauge",
             "Age of the last committed cycle; +Inf before the first.");
  for (int b = 0; b < NumBoards; b++) {
    double Age = paBoard[b].SecondsSinceCycle;
    // A negative age means no cycle yet; as +Inf it still trips an alert on too great an age,
    // which -1 would not.
    _AddSample(pText, "karvel_board_seconds_since_cycle", _BoardLabels(paBoard[b]),
               Age < 0 ? HUGE_VAL : Age);
  }
  _AddFamily(pText, "karvel_board_link_state", "gauge", "1 for the link's state, 0 for others.");
  for (int b = 0; b < NumBoards; b++) {
    // Every state gets a sample, so a state that is left goes to 0 instead of its series
    // vanishing.
    for (int s = 0; s < LINK_NUM_STATES; s++) {
      LABELS Labels = _BoardLabels(paBoard[b]);
      Labels.push_back({"state", LINK_GetStateName((LINK_STATE)s)});
      _AddSample(pText, "karvel_board_link_state", Labels, paBoard[b].Link == s);
    }
  }
  _AddFamily(pText, "karvel_board_errors_total", "counter", "Link errors, by kind.");
  for (int b = 0; b < NumBoards; b++) {
    for (int k = 0; k < CLI_NUM_ERROR_KINDS; k++) {
      LABELS Labels = _BoardLabels(paBoard[b]);
      Labels.push_back({"kind", _asErrorKind[k]});
      _AddSample(pText, "karvel_board_errors_total", Labels, (double)paBoard[b].aNumErrors[k]);
    }
  }
}

static LABELS _BoardLabels(const CLI_BOARD_METRICS& Board) {
  LABELS Labels;
  if (!Board.Board.empty()) {
    Labels.push_back({"board", _LabelValue(Board.Board.data(), Board.Board.size())});
  }
  return Labels;
}

// Slots of the used tasks, without a repeat of an id and name seen before.
static std::vector<int> _UniqueTasks(const TARGET_SNAPSHOT& Snap) {
  std::vector<int> aSlot;
  std::set<std::pair<uint32_t, std::string>> Seen;
  for (int i = 0; i < Snap.NumTasks && i < TASK_MAX_TASKS; i++) {
    const TASK_INFO& t = Snap.Tasks[i];
    // The second member is false for a pair already in the set, so the lowest slot wins. Tasks
    // that share an id but not a name are all kept.
    if (Seen.insert({t.Id, std::string(t.Name, strnlen(t.Name, sizeof(t.Name)))}).second) {
      aSlot.push_back(i);
    }
  }
  return aSlot;
}

static std::string _LabelValue(const char* s, size_t Len) {
  const unsigned char* p = (const unsigned char*)s;
  std::string Value;
  for (size_t i = 0; i < Len;) {
    size_t SeqLen = CLI_Utf8Length(p + i, Len - i);
    // A length of 0 marks a byte that starts no valid sequence. It is replaced and skipped alone,
    // so 'A', 0xFF, 'B' gives A, U+FFFD, B; adding SeqLen here would loop forever.
    if (SeqLen == 0) {
      Value += _acReplacement;
      i++;
      continue;
    }
    if (s[i] == '\\' || s[i] == '"') {
      Value += '\\';
      Value += s[i];
    } else if (s[i] == '\n') {
      Value += "\\n";
    } else {
      Value.append(s + i, SeqLen);
    }
    i += SeqLen;
  }
  return Value;
}

static std::string _Number(double Value) {
  if (std::isinf(Value)) {
    return Value > 0 ? "+Inf" : "-Inf";
  }
  char acValue[_VALUE_SIZE];
  // Whole numbers are written in full, so a counter of 12345678901 keeps its last digit; %.10g
  // would give 1.23456789e+10.
  if (Value == std::floor(Value) && std::fabs(Value) < _MAX_EXACT) {
    snprintf(acValue, sizeof(acValue), "%.0f", Value);
  } else {
    snprintf(acValue, sizeof(acValue), "%.10g", Value); // loads have four decimals at most
  }
  return acValue;
}

static void _AddFamily(std::string* pText, const char* sName, const char* sType,
                       const char* sHelp) {
  *pText += std::string("# HELP ") + sName + " " + sHelp + "\n";
  *pText += std::string("# TYPE ") + sName + " " + sType + "\n";
}

// Writes name{board="b1",task="Idle"} 0.5, or name 0.5 without braces when there are no labels.
static void _AddSample(std::string* pText, const char* sName, const LABELS& Labels, double Value) {
  *pText += sName;
  for (size_t i = 0; i < Labels.size(); i++) {
    *pText += i == 0 ? "{" : ",";
    *pText += std::string(Labels[i].first) + "=\"" + Labels[i].second + "\"";
  }
  *pText += Labels.empty() ? " " : "} ";
  *pText += _Number(Value) + "\n";
}
