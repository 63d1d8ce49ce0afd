/*
 * Checks the path from command line to console output: argument lists go through the parser into
 * an options struct, task snapshots go through the JSON, CSV and table formatters, and the growing
 * log text is turned into a stream of whole lines. The formatter tests share one snapshot builder,
 * so a value changed there must be changed in every expected string too. Port paths and the log
 * live outside the structs the tests hold, in state that lasts for the whole process. A global
 * environment points the configuration directory to a temporary place before the first test runs.
 */
#include "CLI_LogStream.h"
#include "CLI_Options.h"
#include "CliTestUtil.h"
#include "CLI_Output.h"

#include "LOG.h"
#include "SIO.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// No test here opens a port; the map points nowhere all the same.
class CONFIG_ENV : public ::testing::Environment {
public:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters in place, so this has to be a writable
    // array and not a pointer to a literal.
    char acTemplate[] = "/tmp/karvel-cli-test-XXXXXX";
    ASSERT_NE(mkdtemp(acTemplate), nullptr);
    Dir = acTemplate;
    // setenv copies the string, so the array may go out of scope afterwards; Dir keeps the name
    // for the removal.
    setenv("XDG_CONFIG_HOME", acTemplate, 1);
  }
  // The negation counts as a use of the result, which a plain cast to void does not for functions
  // marked warn_unused_result. A failed removal does not fail the run.
  void TearDown() override { (void)!system(("rm -rf '" + Dir + "'").c_str()); }
  std::string Dir;
};
::testing::Environment* const _pEnv = ::testing::AddGlobalTestEnvironment(new CONFIG_ENV);

// Each field has a value that can be recognised in the output, for example Version 310 as "3.10",
// Status 0x99 as 153 and Load 1234 as 12.34%.
TARGET_SNAPSHOT _OneTask(const char* sName) {
  TARGET_SNAPSHOT s{};
  s.Version = 310;
  snprintf(s.CpuName, sizeof(s.CpuName), "Cortex-M3");
  s.NumTasks = 1;
  // This bit alone makes the JSON say "measured":true; the tests clear it to get the unmeasured
  // output.
  s.Flags = 0x02;
  // Above 2147483647 on purpose: printed as a signed 32-bit number it would come out as
  // -294967296.
  s.Ticks = 4000000000u;
  s.CurrentTask = 0x2000ABC0;
  s.NumCycles = 7;
  // JSON writes this base in decimal, 536902656, while task ids are written as hex strings.
  s.IntStack = {0x20007C00, 1024, 0};
  TASK_INFO& t = s.Tasks[0];
  t.Id = 0x2000ABC0;
  // A name longer than the field is cut here, so a test name that must come back whole has to fit
  // with its zero.
  snprintf(t.Name, sizeof(t.Name), "%s", sName);
  t.Prio = 200;
  t.Status = 0x99;
  t.Data = 8;
  t.Timeout = 250;
  t.Stack = {1, 512, 100};
  t.Load = 1234;
  t.NumContextSwitches = 42;
  return s;
}
} // namespace

TEST(CliOptions, DefaultsAndEveryOption) {
  CLI_OPTIONS Opt;
  ASSERT_EQ(CLITEST_Parse({}, &Opt), CLI_OPTIONS_RUN);
  EXPECT_EQ(Opt.PortSelection, 1);
  EXPECT_EQ(Opt.Baudrate, 38400);
  EXPECT_EQ(Opt.DelayMs, 200);
  EXPECT_EQ(Opt.NumCycles, 0);
  EXPECT_EQ(Opt.TimeoutMs, 5000);
  EXPECT_EQ(Opt.Format, CLI_FORMAT_TABLE);
  EXPECT_EQ(Opt.ReplyTimeoutMs, 200);

  // Mixes the two spellings, "--opt value" and "--opt=value". In "--port=COM1=/tmp/other" only the
  // first equals sign separates the option, and the value keeps the second one.
  ASSERT_EQ(CLITEST_Parse({"--com", "0", "--baud=115200", "--delay", "0", "--cycles", "3",
                           "--timeout", "250", "--reply-timeout", "1500", "--csv", "--port",
                           "COM2=/tmp/board", "--port=COM1=/tmp/other"},
                          &Opt),
            CLI_OPTIONS_RUN);
  EXPECT_EQ(Opt.PortSelection, 0);
  EXPECT_EQ(Opt.Baudrate, 115200);
  EXPECT_EQ(Opt.DelayMs, 0);
  EXPECT_EQ(Opt.NumCycles, 3);
  EXPECT_EQ(Opt.TimeoutMs, 250);
  EXPECT_EQ(Opt.ReplyTimeoutMs, 1500);
  EXPECT_EQ(Opt.Format, CLI_FORMAT_CSV);
  char acPath[SIO_PATH_SIZE];
  // The paths are not part of CLI_OPTIONS; they are read back from SIO. COM1 and COM2 are given in
  // reverse order above, so the name and not the position must decide.
  SIO_GetPortPath(1, acPath, sizeof(acPath));
  EXPECT_STREQ(acPath, "/tmp/other");
  SIO_GetPortPath(2, acPath, sizeof(acPath));
  EXPECT_STREQ(acPath, "/tmp/board");

  // The parser starts over on each call.
  ASSERT_EQ(CLITEST_Parse({"--json", "--json"}, &Opt), CLI_OPTIONS_RUN);
  // The call before chose CSV, which excludes JSON, so a format left over from it would have made
  // this parse fail.
  EXPECT_EQ(Opt.Format, CLI_FORMAT_JSON);
  EXPECT_EQ(Opt.NumCycles, 0);
  // Help has its own result, also when valid options come before it.
  EXPECT_EQ(CLITEST_Parse({"--baud", "9600", "--help"}, &Opt), CLI_OPTIONS_HELP);
}

// The messages are compared word for word, so the ranges in them are pinned as well. An explicit 0
// for --cycles or --timeout is refused, although 0 is what NumCycles holds when the option is
// absent.
TEST(CliOptions, BadValuesAreRefused) {
  const struct {
    std::vector<std::string> Args;
    const char* sError;
  } aCase[] = {
      {{"--com", "-1"}, "--com: '-1' is not a number from 0 to 2"},
      {{"--com", "1x"}, "--com: '1x' is not a number from 0 to 2"},
      {{"--baud", "0"}, "--baud: '0' is not a number from 1 to 2147483647"},
      {{"--baud", "99999999999"}, "--baud: '99999999999' is not a number from 1 to 2147483647"},
      {{"--delay", ""}, "--delay: '' is not a number from 0 to 2000"},
      {{"--cycles", "0"}, "--cycles: '0' is not a number from 1 to 9223372036854775807"},
      {{"--timeout", "0"}, "--timeout: '0' is not a number from 1 to 2147483647"},
      {{"--reply-timeout", "19"}, "--reply-timeout: '19' is not a number from 20 to 60000"},
      {{"--reply-timeout", "60001"}, "--reply-timeout: '60001' is not a number from 20 to 60000"},
      {{"--port", "COM1="}, "--port: 'COM1=' is not COM1=PATH or COM2=PATH"},
      {{"--port", "COM1/dev/x"}, "--port: 'COM1/dev/x' is not COM1=PATH or COM2=PATH"},
      {{"--csv", "--json"}, "--json and --csv exclude each other"},
      {{"--timeout"}, "'--timeout' needs a value"},
      {{"-x"}, "unknown option '-x'"},
      {{"--json", "now"}, "unexpected argument 'now'"},
  };
  for (const auto& c : aCase) {
    // Fresh for each case, so neither options nor an error text can carry over from the case
    // before.
    CLI_OPTIONS Opt;
    std::string Error;
    EXPECT_EQ(CLITEST_Parse(c.Args, &Opt, &Error), CLI_OPTIONS_ERROR) << c.sError;
    EXPECT_EQ(Error, c.sError);
  }
}

// Compares the raw text because parsing would lose the order: nlohmann::json keeps object members
// sorted by key.
TEST(CliOutput, JsonLineHasTheFieldsInTheirOrder) {
  EXPECT_EQ(CLI_FormatJson(_OneTask("Main"), "connected"),
            "{\"cycle\":7,\"link\":\"connected\",\"ticks\":4000000000,\"version\":\"3.10\",\"cpu\":"
            "\"Cortex-M3\","
            "\"currentTask\":\"0x2000ABC0\",\"measured\":true,"
            "\"intStack\":{\"base\":536902656,\"size\":1024,\"used\":0},"
            "\"tasks\":[{\"id\":\"0x2000ABC0\",\"name\":\"Main\",\"prio\":200,\"status\":153,"
            "\"state\":\"??? (0x99)\",\"data\":8,\"timeout\":250,"
            "\"stack\":{\"base\":1,\"size\":512,\"used\":100},\"load\":1234,"
            "\"contextSwitches\":42}]}\n");
  TARGET_SNAPSHOT Empty = _OneTask("x");
  // Slot 0 stays filled; NumTasks alone decides how many slots are written, and none must give an
  // empty array rather than a missing member.
  Empty.NumTasks = 0;
  Empty.Flags = 0x04; // neither measuring bit
  nlohmann::json j = nlohmann::json::parse(CLI_FormatJson(Empty, "unframed"));
  EXPECT_EQ(j["tasks"], nlohmann::json::array());
  EXPECT_EQ(j["measured"], false);
  EXPECT_EQ(j["link"], "unframed");
  EXPECT_EQ(CLI_FormatJsonLink("no-reply"), "{\"link\":\"no-reply\"}\n");
}

// A task that the cycle's list did not name carries "stale": true; the others carry no
// such member at all.
TEST(CliOutput, JsonMarksTasksTheCycleDidNotReport) {
  TARGET_SNAPSHOT Snap = _OneTask("Old");
  // The copy has to come before NotReported is set, or both tasks would be marked. The changed Id
  // makes the second one a different task.
  Snap.Tasks[1] = Snap.Tasks[0];
  Snap.Tasks[1].Id++;
  Snap.Tasks[0].NotReported = 1;
  Snap.NumTasks = 2;
  nlohmann::json j = nlohmann::json::parse(CLI_FormatJson(Snap, "connected"));
  EXPECT_EQ(j["tasks"][0]["stale"], true);
  // Uses contains(), since operator[] on a non-const object would insert the missing member as
  // null.
  EXPECT_FALSE(j["tasks"][1].contains("stale"));
}

TEST(CliOutput, JsonEscapesAnyName) {
  // Some literals are split before a letter such as 'e' because a hex escape takes every hex digit
  // that follows: "\x9Fe" would be read as one number too large for a char.
  const struct {
    const char* sName;
    const char* sParsed;
  } aCase[] = {
      {"say \"hi\"", "say \"hi\""},
      {"back\\slash", "back\\slash"},
      {"tab\tbell\a", "tab\tbell\a"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},                                            // UTF-8 stays
      {"caf\xE9 \xFF", "caf\xEF\xBF\xBD \xEF\xBF\xBD"}, // other bytes: U+FFFD
      {"cut \xC3", "cut \xEF\xBF\xBD"},                 // a sequence cut short
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.sParsed);
    std::string Line = CLI_FormatJson(_OneTask(c.sName), "connected");
    ASSERT_EQ(Line.back(), '\n');
    // One record is one line, so the only line feed allowed is the last character.
    EXPECT_EQ(Line.find('\n'), Line.size() - 1);
    nlohmann::json j = nlohmann::json::parse(Line);
    EXPECT_EQ(j["tasks"][0]["name"], c.sParsed);
  }
}

TEST(CliOutput, CsvQuotesOnlyWhereNeeded) {
  EXPECT_EQ(CLI_FormatCsv(_OneTask("Main")),
            "7,4000000000,1,0x2000ABC0,Main,200,153,??? (0x99),8,250,1,512,100,1234,42,0\n");
  EXPECT_EQ(CLI_FormatCsv(_OneTask("a,\"b\"")),
            "7,4000000000,1,0x2000ABC0,\"a,\"\"b\"\"\",200,153,??? (0x99),8,250,1,512,100,1234,"
            "42,0\n");
  TARGET_SNAPSHOT Empty = _OneTask("x");
  Empty.NumTasks = 0;
  // Without tasks there is no record at all, not even an empty line.
  EXPECT_EQ(CLI_FormatCsv(Empty), "");
}

// A task that the cycle's task list did not name says so in the last column, as "stale" does
// in JSON.
TEST(CliOutput, CsvMarksATaskTheCycleDidNotReport) {
  TARGET_SNAPSHOT s = _OneTask("Main");
  s.Tasks[0].NotReported = 1;
  EXPECT_EQ(CLI_FormatCsv(s),
            "7,4000000000,1,0x2000ABC0,Main,200,153,??? (0x99),8,250,1,512,100,1234,42,1\n");
}

// A name from the board that a spreadsheet would run as a formula is kept as text.
TEST(CliOutput, CsvNamesNeverStartAFormula) {
  const struct {
    const char* sName;
    // The apostrophe goes in first and the quoting is decided afterwards: "=a,b" becomes '=a,b and
    // then, for its comma, "'=a,b". Only the first character counts, so "a=b" stays as it is.
    const char* sField;
  } aCase[] = {
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+1", "'+1"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"=a,b", "\"'=a,b\""},
      {"a=b", "a=b"},
      {"Idle", "Idle"},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.sName);
    EXPECT_EQ(CLI_FormatCsv(_OneTask(c.sName)),
              std::string("7,4000000000,1,0x2000ABC0,") + c.sField +
                  ",200,153,??? (0x99),8,250,1,512,100,1234,42,0\n");
  }
}

// A board's names reach a terminal only as text: no byte of them may act as a control.
TEST(CliOutput, TableAndCsvEscapeTextsFromTheBoard) {
  const struct {
    const char* sName;
    // Controls become visible escapes, and a backslash is doubled so that a name spelling out an
    // escape stays distinguishable from a real control. The bytes C2 9B are valid UTF-8 for the
    // control U+009B and are escaped; a lone 9B is invalid and becomes U+FFFD, one for each bad
    // byte.
    const char* sShown;
  } aCase[] = {
      {"title\x1b]0;owned\x07", "title\\u001B]0;owned\\u0007"},
      {"clear\x1b[2J\x1b[H", "clear\\u001B[2J\\u001B[H"},
      {"two\r\nlines\ttab\b\f", "two\\r\\nlines\\ttab\\b\\f"},
      {"del\x7f c1 \xC2\x9B"
       "1m",
       "del\\u007F c1 \\u009B1m"},
      {"8-bit csi \x9B"
       "2J",
       "8-bit csi \xEF\xBF\xBD"
       "2J"},
      {"back\\slash", "back\\\\slash"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x98\x80",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"overlong \xC0\xAF surrogate \xED\xA0\x80",
       "overlong \xEF\xBF\xBD\xEF\xBF\xBD surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.sShown);
    TARGET_SNAPSHOT s = _OneTask(c.sName);
    // The CPU name comes from the board too and is printed in the table's heading, so it gets the
    // same text.
    snprintf(s.CpuName, sizeof(s.CpuName), "%s", c.sName);
    EXPECT_EQ(CLI_EscapeText(c.sName, TASK_NAME_SIZE), c.sShown);
    for (bool InPlace : {false, true}) {
      std::string Table = CLI_FormatTable(s, InPlace);
      EXPECT_NE(Table.find(std::string("Karvel 3.10  ") + c.sShown + "  cycle 7"),
                std::string::npos)
          << Table;
      EXPECT_NE(Table.find(std::string("  ") + c.sShown), std::string::npos) << Table;
      // In place, the table holds escape sequences of its own. They are taken out of a copy first,
      // so that a control character still found there must have come from a name.
      std::string Rest = Table;
      for (const char* sOwn : {"\x1b[H", "\x1b[K", "\x1b[J"}) {
        for (size_t At; (At = Rest.find(sOwn)) != std::string::npos;) {
          Rest.erase(At, strlen(sOwn));
        }
      }
      // The line feed is not in this set because the table ends its own lines with it.
      EXPECT_EQ(Rest.find_first_of("\x1b\x07\r\b\f\x7f"), std::string::npos) << Table;
    }
    std::string Csv = CLI_FormatCsv(s);
    EXPECT_EQ(Csv.find('\n'), Csv.size() - 1) << "one record, one line";
    EXPECT_NE(Csv.find(std::string(",") + c.sShown + ","), std::string::npos) << Csv;
  }
  // RFC 4180: a field with a comma or a quote is quoted, its quotes doubled; a name whose
  // line break is escaped needs no quotes.
  EXPECT_EQ(CLI_FormatCsv(_OneTask("a\n\"b,\"")),
            "7,4000000000,1,0x2000ABC0,\"a\\n\"\"b,\"\"\",200,153,??? (0x99),8,250,1,512,100,"
            "1234,42,0\n");
  char acFull[TASK_NAME_SIZE];
  // Fills the array to its last byte with no zero, so only the size argument can stop the reading.
  memset(acFull, 'x', sizeof(acFull));
  EXPECT_EQ(CLI_EscapeText(acFull, sizeof(acFull)), std::string(TASK_NAME_SIZE, 'x'))
      << "a name without its zero ends at the field's end";
}

TEST(CliOutput, TableUsesTheTaskListFormats) {
  TARGET_SNAPSHOT s = _OneTask("Main");
  std::string Table = CLI_FormatTable(s, false);
  EXPECT_NE(Table.find("Karvel 3.10  Cortex-M3  cycle 7  ticks 4000000000\n"), std::string::npos);
  EXPECT_NE(Table.find("1 tasks  current 2000ABC0  int stack 0 / 1024 @ 20007C00\n"),
            std::string::npos);
  EXPECT_NE(Table.find(" 200  2000ABC0  Main                  ??? (0x99)          0008       250"
                       "                 100/512    12.34%               42\n"),
            std::string::npos)
      << Table;
  // Without in-place drawing no escape character may appear at all, so the text can go to a file
  // or pipe.
  EXPECT_EQ(Table.find('\x1b'), std::string::npos);

  // Load is still 1234, but with the measuring bits off the cell must read "n/a"; the context
  // switches are shown all the same.
  s.Flags = 0;
  s.Tasks[0].Id = 3;
  s.Tasks[0].Data = 0;
  s.Tasks[0].Timeout = 0;
  Table = CLI_FormatTable(s, true);
  // rfind with position 0 can match only at the start, which makes this a "starts with" test.
  EXPECT_EQ(Table.rfind("\x1b[H", 0), 0u);
  // In place, each line clears to its end before the line feed, or the tail of a longer line drawn
  // earlier would remain.
  EXPECT_NE(Table.find("(execution times not measured)\x1b[K\n"), std::string::npos);
  // Id 3 and the zero Data and Timeout leave their cells empty.
  EXPECT_NE(Table.find(" 200            Main                  ??? (0x99)" + std::string(41, ' ') +
                       "100/512       n/a               42\x1b[K\n"),
            std::string::npos)
      << Table;
  // Clears what is below the table, where rows of a longer one may still stand.
  EXPECT_EQ(Table.substr(Table.size() - 3), "\x1b[J");
}

// The new part begins after the longest end of sLast that is also a start of sText. For "\nA\nA"
// and "A\nA\nA" that is "A\nA", which leaves "\nA"; the shorter match "A" would repeat a line.
// Without any overlap the whole text is new.
TEST(CliLogStream, FindsWhatWasAppended) {
  const struct {
    const char* sLast;
    const char* sText;
    const char* sNew;
  } aCase[] = {
      {"", "", ""},
      {"", "\nA", "\nA"},
      {"\nA", "\nA", ""},
      {"\nA", "\nA\nB", "\nB"},
      {"\nA\nB", "B\nC", "\nC"},          // one line dropped
      {"\nA\nB\nC", "C\nD\nE", "\nD\nE"}, // two dropped
      {"\nA\nB", "\nX\nY", "\nX\nY"},     // more came than the log holds
      {"\nA", "\nAtext", "text"},         // appended without a line of its own
      {"\nA\nA", "A\nA\nA", "\nA"},       // repeated lines: the fewest dropped
  };
  for (const auto& c : aCase) {
    std::string Last = c.sLast, Text = c.sText;
    EXPECT_EQ(Text.substr(CLI_LogFindNew(Last, Text)), c.sNew) << c.sLast << " | " << c.sText;
  }
}

TEST(CliLogStream, StreamsEveryLineWhileTheLogDropsOldOnes) {
  LOG_Init();
  CLI_LOG_STREAM Stream;
  char* pBuf = nullptr;
  size_t Size = 0;
  // The stream allocates the buffer, and pBuf and Size are dependable only after a flush or close.
  // That is why they are read after fclose, and the buffer is freed here.
  FILE* pOut = open_memstream(&pBuf, &Size);
  ASSERT_NE(pOut, nullptr);
  CLI_LogStreamPoll(&Stream, pOut);
  std::vector<std::string> Expected;
  // Several times the log's size, in bursts of different lengths between two looks.
  for (int i = 0; i < 600; i++) {
    std::string Line = "line " + std::to_string(i) + std::string((size_t)(i * 7) % 90, '.');
    LOG_AddLine(Line.c_str());
    Expected.push_back(Line);
    // At most 13 lines come between two looks, which the log must be able to hold, since no line
    // may be lost in this phase.
    if (i % 13 == 0 || i % 29 == 0) {
      CLI_LogStreamPoll(&Stream, pOut);
    }
  }
  CLI_LogStreamPoll(&Stream, pOut);
  // More than the log holds between two looks: what is gone is marked, the rest follows.
  for (int i = 0; i < 100; i++) {
    std::string Line = "burst " + std::to_string(i) + std::string(80, '-');
    LOG_AddLine(Line.c_str());
    Expected.push_back(Line);
  }
  CLI_LogStreamPoll(&Stream, pOut);
  fclose(pOut);
  std::string Out(pBuf, Size);
  free(pBuf);
  std::vector<std::string> Lines;
  size_t Pos = 0, LF;
  while ((LF = Out.find('\n', Pos)) != std::string::npos) {
    std::string Line = Out.substr(Pos, LF - Pos);
    // The marker is written without a time stamp, so it must be recognised before nine characters
    // are cut off.
    if (Line == CLI_LOG_LOST_LINE) {
      Lines.push_back(Line);
    } else {
      ASSERT_GT(Line.size(), 9u);
      Lines.push_back(Line.substr(9)); // "sss:mmm: "
    }
    Pos = LF + 1;
  }
  // Nothing may follow the last line feed: the stream writes whole lines only.
  EXPECT_EQ(Pos, Out.size());
  auto Lost = std::find(Lines.begin(), Lines.end(), CLI_LOG_LOST_LINE);
  ASSERT_NE(Lost, Lines.end());
  // Splits at the first marker. A second one would land in After and fail the last comparison.
  std::vector<std::string> Before(Lines.begin(), Lost), After(Lost + 1, Lines.end());
  // The 100 is the length of the burst loop above; the two must change together.
  EXPECT_EQ(Before, std::vector<std::string>(Expected.begin(), Expected.end() - 100));
  // The last lines of the burst, as many as the log still held, and nothing else.
  ASSERT_FALSE(After.empty());
  // Fewer than 100 shows that the burst really overran the log.
  EXPECT_LT(After.size(), 100u);
  EXPECT_EQ(After, std::vector<std::string>(Expected.end() - (long)After.size(), Expected.end()));
}
