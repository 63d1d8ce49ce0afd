/*
 * Turns a target snapshot into text for printing: one JSON line, CSV rows, or a table that can
 * redraw itself on a terminal. The formatters return strings and keep nothing between calls. Text
 * from the board takes one of two ways: for JSON it goes raw, cut at its zero, to the library,
 * which escapes it on dump; for CSV and the table it first passes CLI_EscapeText, which steps
 * through it with CLI_Utf8Length. CSV fields then also go through _CsvField, so escaping comes
 * before quoting.
 */
#include "CLI_Output.h"

#include "TaskFormat.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>

#define _ID_TEXT_SIZE 16
#define _LINE_SIZE 512
#define _ESCAPE_SIZE 8 // a backslash, "u", four hexadecimal digits and the zero

static const char _acCursorHome[] = "\x1b[H";
static const char _acClearLineEnd[] = "\x1b[K";
static const char _acClearScreenEnd[] = "\x1b[J";
static const char _acReplacement[] = "\xEF\xBF\xBD"; // U+FFFD, as the JSON output has it

static std::string _HexId(uint32_t Id);
static std::string _Text(const char (&ac)[TASK_NAME_SIZE]);
static nlohmann::ordered_json _Stack(const STACK_INFO& Stack);
static std::string _CsvField(const std::string& Field);
static void _AddEscaped(std::string* pText, uint32_t CodePoint);
static void _AddLine(std::string* pText, const char* sLine, bool InPlace);

std::string CLI_FormatJson(const TARGET_SNAPSHOT& Snap, const char* sLink) {
  char acVersion[FORMAT_TEXT_SIZE];
  FormatVersion(acVersion, Snap.Version);
  nlohmann::ordered_json Tasks = nlohmann::ordered_json::array();
  // The second bound stops the walk at TASK_MAX_TASKS entries even if NumTasks claims more. With
  // no tasks the value stays an empty array and prints as [], not null.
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
    // The key is there only when it is true, so a reader must take a missing "stale" as false. The
    // CSV form instead has a 0 or 1 in every row.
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
  // An indent of -1 keeps the object on one line. The library's default error handler would throw
  // on a byte that is not UTF-8, and one bad task name would then cost the whole cycle.
  return Cycle.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string CLI_FormatJsonLink(const char* sLink) {
  // Dumped with the strict default handler, which throws on invalid UTF-8, so sLink has to be
  // valid text.
  return nlohmann::ordered_json{{"link", sLink}}.dump() + "\n";
}

std::string CLI_FormatCsvHeader(void) {
  // The column order is fixed a second time by the pieces CLI_FormatCsv puts together; a column
  // added or moved here must change there too.
  return "cycle,ticks,measured,id,name,prio,status,state,data,timeout,stackBase,stackSize,"
         "stackUsed,load,contextSwitches,stale\n";
}

std::string CLI_FormatCsv(const TARGET_SNAPSHOT& Snap) {
  std::string Text;
  for (int i = 0; i < Snap.NumTasks && i < TASK_MAX_TASKS; i++) {
    const TASK_INFO& t = Snap.Tasks[i];
    char acState[FORMAT_TEXT_SIZE];
    FormatTaskState(acState, t.Status);
    char acLine[_LINE_SIZE];
    // Only numbers and the hexadecimal id go through the fixed buffer. The name and state are
    // appended to the string directly, so escaping and quoting can lengthen them without a cut.
    snprintf(acLine, sizeof(acLine), "%u,%u,%d,%s,", (unsigned)Snap.NumCycles, (unsigned)Snap.Ticks,
             (Snap.Flags & TASK_FLAGS_MEASURED) != 0, _HexId(t.Id).c_str());
    Text += acLine;
    Text += _CsvField(CLI_EscapeText(t.Name, sizeof(t.Name)));
    snprintf(acLine, sizeof(acLine), ",%d,%d,", (int)t.Prio, (int)t.Status);
    Text += acLine;
    Text += _CsvField(acState);
    snprintf(acLine, sizeof(acLine), ",%u,%u,%u,%u,%u,%d,%u,%d\n", (unsigned)t.Data,
             (unsigned)t.Timeout, (unsigned)t.Stack.Base, (unsigned)t.Stack.Size,
             (unsigned)t.Stack.Used, (int)t.Load, (unsigned)t.NumContextSwitches,
             t.NotReported != 0);
    Text += acLine;
  }
  return Text;
}

std::string CLI_FormatTable(const TARGET_SNAPSHOT& Snap, bool InPlace) {
  // Going home erases nothing. The old table is overwritten row by row, with _AddLine clearing
  // what is left of each row.
  std::string Text = InPlace ? _acCursorHome : "";
  char acLine[_LINE_SIZE];
  char acVersion[FORMAT_TEXT_SIZE];
  char acCurrent[FORMAT_TEXT_SIZE];
  char acIntStack[FORMAT_TEXT_SIZE];
  FormatVersion(acVersion, Snap.Version);
  FormatTaskId(acCurrent, Snap.CurrentTask);
  FormatStackInfo(acIntStack, &Snap.IntStack);
  snprintf(acLine, sizeof(acLine), "Karvel %s  %s  cycle %u  ticks %u", acVersion,
           CLI_EscapeText(Snap.CpuName, sizeof(Snap.CpuName)).c_str(), (unsigned)Snap.NumCycles,
           (unsigned)Snap.Ticks);
  _AddLine(&Text, acLine, InPlace);
  snprintf(acLine, sizeof(acLine), "%d tasks  current %s  int stack %s%s", (int)Snap.NumTasks,
           acCurrent, acIntStack,
           (Snap.Flags & TASK_FLAGS_MEASURED) ? "" : "  (execution times not measured)");
  _AddLine(&Text, acLine, InPlace);
  _AddLine(&Text, "", InPlace);
  // The widths must match those of the task rows below. They are minimums, so a longer name is
  // printed whole and moves the rest of its row to the right.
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
    // Zero leaves the cell empty, as acData starts as an empty string; 0x1F prints as 001F. The
    // time-out below is treated alike, but in decimal.
    if (t.Data) {
      snprintf(acData, sizeof(acData), "%04X", (unsigned)t.Data);
    }
    if (t.Timeout) {
      snprintf(acTimeout, sizeof(acTimeout), "%d", (int)t.Timeout);
    }
    snprintf(acLine, sizeof(acLine), "%4d  %-8s  %-20s  %-14s  %8s  %8s  %22s  %8s  %15u",
             (int)t.Prio, acId, CLI_EscapeText(t.Name, sizeof(t.Name)).c_str(), acState, acData,
             acTimeout, acStack, acLoad, (unsigned)t.NumContextSwitches);
    _AddLine(&Text, acLine, InPlace);
  }
  // Clears everything below the last row: when ten tasks become seven, the three old rows would
  // otherwise stay on the screen.
  Text += InPlace ? _acClearScreenEnd : "\n";
  return Text;
}

static std::string _HexId(uint32_t Id) {
  // "0x", at most eight digits and the zero take 11 bytes.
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

std::string CLI_EscapeText(const char* s, size_t MaxLen) {
  const unsigned char* p = (const unsigned char*)s;
  size_t Len = strnlen(s, MaxLen);
  std::string Text;
  for (size_t i = 0; i < Len;) {
    size_t SeqLen = CLI_Utf8Length(p + i, Len - i);
    // Steps on by a single byte, so the text behind a bad one is not lost: E2 82 41 gives two
    // replacement characters and then "A".
    if (SeqLen == 0) {
      Text += _acReplacement;
      i++;
      continue;
    }
    uint32_t CodePoint = p[i];
    if (SeqLen == 2) {
      CodePoint = (uint32_t)(p[i] & 0x1F) << 6 | (p[i + 1] & 0x3F);
    }
    // The backslash is escaped too, so that a name holding a real backslash and "n" differs from
    // one holding a line feed.
    if (CodePoint < 0x20 || CodePoint == '\\' || (CodePoint >= 0x7F && CodePoint <= 0x9F)) {
      _AddEscaped(&Text, CodePoint);
    } else {
      Text.append(s + i, SeqLen);
    }
    i += SeqLen;
  }
  return Text;
}

// A field that begins with = + - @ would be run as a formula when the file is opened in a
// spreadsheet: a task name is the board's text, so it gets an apostrophe in front, which the
// spreadsheet shows as text (tabs and line ends are escaped before, so none begins a field).
// Quoted as RFC 4180 asks where it holds a comma or a quote.
static std::string _CsvField(const std::string& Text) {
  // The apostrophe goes in before the quoting, so it ends up inside the quotes: =a,b becomes
  // "'=a,b".
  bool IsFormula = !Text.empty() && std::string("=+-@").find(Text[0]) != std::string::npos;
  std::string Field = IsFormula ? "'" + Text : Text;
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

size_t CLI_Utf8Length(const unsigned char* p, size_t NumLeft) {
  // The first-byte ranges do not overlap, so one row at most decides. The narrowed second-byte
  // ranges do the finer work: the minimum after E0 and F0 shuts out overlong forms, the maximum
  // after ED surrogates, and the one after F4 values above U+10FFFF. Bytes such as 80 or C0 match
  // no row and give 0.
  static const struct {
    unsigned char FirstMin, FirstMax, SecondMin, SecondMax;
    size_t Len;
  } _aForm[] = {
      {0x00, 0x7F, 0x00, 0x00, 1}, {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
      {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
      {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
  };
  for (const auto& Form : _aForm) {
    if (p[0] < Form.FirstMin || p[0] > Form.FirstMax) {
      continue;
    }
    // The length is tested before p[1] is read, so a sequence cut off by the end is refused
    // without reading past it. p[0] is read unchecked: NumLeft must be at least 1.
    if (Form.Len > NumLeft || (Form.Len > 1 && (p[1] < Form.SecondMin || p[1] > Form.SecondMax))) {
      return 0;
    }
    for (size_t k = 2; k < Form.Len; k++) {
      if (p[k] < 0x80 || p[k] > 0xBF) {
        return 0;
      }
    }
    return Form.Len;
  }
  return 0;
}

// The escapes of a JSON string: the short form where JSON has one, else \u and four digits.
static void _AddEscaped(std::string* pText, uint32_t CodePoint) {
  static const struct {
    uint32_t CodePoint;
    const char* sEscape;
  } _aShort[] = {{'\b', "\\b"}, {'\f', "\\f"}, {'\n', "\\n"},
                 {'\r', "\\r"}, {'\t', "\\t"}, {'\\', "\\\\"}};
  for (const auto& Short : _aShort) {
    if (Short.CodePoint == CodePoint) {
      *pText += Short.sEscape;
      return;
    }
  }
  char acEscape[_ESCAPE_SIZE];
  // CLI_EscapeText passes no code point above 0x9F, so four digits are enough and the text fits
  // the buffer.
  snprintf(acEscape, sizeof(acEscape), "\\u%04X", (unsigned)CodePoint);
  *pText += acEscape;
}

static void _AddLine(std::string* pText, const char* sLine, bool InPlace) {
  *pText += sLine;
  // The erase has to stand between the text and the line feed: it removes the tail of a longer old
  // line, while after the line feed it would clear the next row.
  if (InPlace) {
    *pText += _acClearLineEnd;
  }
  *pText += "\n";
}
