/*
 * Checks the event table of TRACE and the parser that enters statements of Karvel.ini into it. The
 * table is global, so the parsing tests compute the expected table first, which also resets the
 * real one, then parse and compare all events. INI_Parse is driven with text in memory, while
 * INI_Read is driven through real files in a temporary working directory. Both report through a
 * return value and a text buffer of the caller, and the two are checked separately because a
 * missing file gives a text but returns 0.
 */
#include "INI.h"
#include "TASK.h"
#include "TRACE.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct ENTRY {
  int Id;
  std::string Name;
  uint32_t Kinds;
};

// Copies names and kinds out of the global table, so the result stays valid after a later
// TRACE_Init or TRACE_AddEvent.
std::vector<ENTRY> Table() {
  std::vector<ENTRY> v;
  for (int i = 0; i < TRACE_NUM_EVENTS; i++) {
    v.push_back({i, TRACE_GetName(i), TRACE_GetKinds(i)});
  }
  return v;
}

// The table after the built-in entries with the given ones entered over them.
std::vector<ENTRY> BuiltInWith(const std::vector<ENTRY>& Changes) {
  TRACE_Init();
  for (const ENTRY& e : Changes) {
    TRACE_AddEvent(e.Id, e.Name.c_str(), e.Kinds);
  }
  std::vector<ENTRY> v = Table();
  // Leaves the built-in table behind for the parse under test. Callers must therefore call this
  // before parsing; called afterwards it would wipe the entries they want to examine.
  TRACE_Init();
  return v;
}

void ExpectTable(const std::vector<ENTRY>& Expected) {
  std::vector<ENTRY> Got = Table();
  for (int i = 0; i < TRACE_NUM_EVENTS; i++) {
    EXPECT_EQ(Got[i].Name, Expected[i].Name) << "event " << i;
    EXPECT_EQ(Got[i].Kinds, Expected[i].Kinds) << "event " << i;
  }
}

// Puts together the full text of a parser error; lines count from 1.
std::string Line(int n, const char* pMessage) {
  return "Error in line # " + std::to_string(n) + ", File Karvel.ini : " + pMessage;
}

TEST(Trace, BuiltInEntriesAndReplacement) {
  TRACE_Init();
  // Kinds hold one parameter type per four bits, 1 for int and 2 for ptr, with the last parameter
  // lowest: 0x21 is a ptr followed by an int, 0x22 two pointers.
  const ENTRY aKnown[] = {{0, "", 0},
                          {1, "Task deactivation", 0},
                          {3, "Timer callback", 0},
                          {4, "", 0},
                          {10, "OS_Delay", 1},
                          {14, "OS_CreateTask", 2},
                          {21, "OS_WaitEvent_Timed", 1},
                          {33, "OS_PutMail", 0x22},
                          {40, "OS_PutMail1", 0x21},
                          {64, "OS_WaitCSemaTimed", 0},
                          {75, "OS_SetTimerPeriod", 0x21},
                          {76, "", 0},
                          {255, "", 0}};
  int NumNamed = 0;
  for (int i = 0; i < TRACE_NUM_EVENTS; i++) {
    // The comparison counts as 0 or 1, so the sum is the number of events with a non-empty name.
    NumNamed += TRACE_GetName(i)[0] != 0;
  }
  EXPECT_EQ(NumNamed, 44);
  for (const ENTRY& e : aKnown) {
    EXPECT_STREQ(TRACE_GetName(e.Id), e.Name.c_str());
    EXPECT_EQ(TRACE_GetKinds(e.Id), e.Kinds);
  }

  std::string Long(120, 'n');
  TRACE_AddEvent(10, "Mine", 0x12);
  // A name keeps at most 79 characters, so 79 of these 120 remain.
  TRACE_AddEvent(200, Long.c_str(), 7);
  // Numbers outside the table, on either side, are ignored when entering, and reading one gives an
  // empty name.
  TRACE_AddEvent(256, "Outside", 1);
  TRACE_AddEvent(-1, "Outside", 1);
  EXPECT_STREQ(TRACE_GetName(10), "Mine");
  EXPECT_EQ(TRACE_GetKinds(10), 0x12u);
  EXPECT_EQ(std::string(TRACE_GetName(200)), Long.substr(0, 79));
  EXPECT_STREQ(TRACE_GetName(256), "");
  TRACE_AddEvent(10, "X", 0);
  EXPECT_STREQ(TRACE_GetName(10), "X") << "a shorter name leaves nothing of the longer one";

  TRACE_Init();
  EXPECT_STREQ(TRACE_GetName(10), "OS_Delay");
  EXPECT_STREQ(TRACE_GetName(200), "");
}

TEST(Trace, CommandsSetThePendingValues) {
  // The return value tells whether the command was one of these: 1 for 32792 to 32797, 0 for
  // 32798, which must also leave the pending values as they are.
  const struct {
    int Cmd;
    uint8_t Step, Trace;
  } aCase[] = {{32792, 0, 'E'}, {32793, 0, 'D'}, {32794, 0, 'C'},
               {32795, 1, 0},   {32796, 2, 0},   {32797, 3, 0}};
  for (const auto& c : aCase) {
    // Both values are cleared for every command, so the checks also show that a step command
    // leaves the trace code alone and the other way round.
    PendingStepCmd = 0;
    PendingTraceCode = 0;
    EXPECT_EQ(TRACE_OnCommand(c.Cmd), 1);
    EXPECT_EQ(PendingStepCmd, c.Step) << c.Cmd;
    EXPECT_EQ(PendingTraceCode, c.Trace) << c.Cmd;
  }
  PendingStepCmd = 1;
  EXPECT_EQ(TRACE_OnCommand(32796), 1);
  EXPECT_EQ(PendingStepCmd, 2) << "a later command replaces a pending one";
  EXPECT_EQ(TRACE_OnCommand(32798), 0);
  EXPECT_EQ(PendingStepCmd, 2);
  PendingStepCmd = 0;
  PendingTraceCode = 0;
}

// Entered lists the events that differ from the built-in table afterwards. In a case with an error
// these are the statements before the faulty line, which stay in effect.
struct PARSE_CASE {
  const char* pWhat;
  std::string Text;
  std::string Error; // empty: no error
  std::vector<ENTRY> Entered;
};

TEST(IniParse, Statements) {
  // The lengths lie on both sides of two limits: 79 characters are stored whole, 80 and 100 are
  // accepted but cut to 79, and 101 is an error, the same one as for a missing quote.
  const std::string Name79(79, 'a'), Name80(80, 'b'), Name100(100, 'c'), Name101(101, 'd');
  // Event numbers above 127 are entered as 127, so 200 and the 23-digit number both land there.
  // Each type word shifts the kinds left by four bits: ptr gives 0x2, a following int 0x21. With a
  // ptr and eight ints the ptr is shifted out of the 32 bits and 0x11111111 remains.
  const PARSE_CASE aCase[] = {
      {"comments and empty lines", "# one\n\n   # two\r\n\t#three\n", "", {}},
      {"empty first line", "\nAPI(12, \"A\")\n", Line(1, "Unknown command"), {}},
      {"blank first line", "  \t\nAPI(12, \"A\")\n", Line(1, "Unknown command"), {}},
      {"lower case word", "api(10, \"X\")", Line(1, "Unknown command"), {}},
      {"digit first", "10 API(10, \"X\")", Line(1, "Unknown command"), {}},
      {"blank before parenthesis", "API (10, \"X\")", Line(1, "Expected '(', got ' '"), {}},
      {"no number", "API(x, \"X\")", Line(1, "Expecting a number"), {}},
      {"negative number", "API(-3, \"X\")", Line(1, "Expected a value >= 0"), {}},
      {"number above 127", "API(200, \"X\")", "", {{127, "X", 0}}},
      {"sign without digits", "API(+, \"X\")", "", {{0, "X", 0}}},
      {"minus zero", "API(-0, \"Z\")", "", {{0, "Z", 0}}},
      {"digits beyond 32 bits", "API(99999999999999999999999, \"Big\")", "", {{127, "Big", 0}}},
      {"negative beyond 32 bits",
       "API(-99999999999999999999999, \"X\")",
       Line(1, "Expected a value >= 0"),
       {}},
      {"comma is optional", "API(12 \"A\")\nAPI( 13 , \"B\")", "", {{12, "A", 0}, {13, "B", 0}}},
      {"one int", "API(10, \"OS_Delay\", int)", "", {{10, "OS_Delay", 1}}},
      {"replaces a built-in name", "API(10, \"MyDelay\", int)", "", {{10, "MyDelay", 1}}},
      {"two pointers", "API(33, \"OS_PutMail\", ptr, ptr)", "", {{33, "OS_PutMail", 0x22}}},
      {"pointer then int", "API(40, \"P\",ptr,\tint)", "", {{40, "P", 0x21}}},
      {"blank before the comma ends the types", "API(5, \"F\" , int)", "", {{5, "F", 0}}},
      {"nine types shift the first out",
       "API(6, \"N\", ptr, int, int, int, int, int, int, int, int)",
       "",
       {{6, "N", 0x11111111}}},
      {"rest of the line is not examined", "API(7, \"T\", int) ) junk ,ptr", "", {{7, "T", 1}}},
      {"unknown type",
       "API(12, \"A\")\nAPI(10, \"X\", long)",
       Line(2, "Syntax error: Expecting \"int\" or \"ptr\""),
       {{12, "A", 0}}},
      {"type word missing",
       "API(10, \"X\",)",
       Line(1, "Syntax error: Expecting \"int\" or \"ptr\""),
       {}},
      {"opening quote missing", "API(3, X\")", Line(1, "\x01"), {}},
      {"closing quote missing", "API(3, \"abc", Line(1, "\x01"), {}},
      {"name of 79", "API(3, \"" + Name79 + "\")", "", {{3, Name79, 0}}},
      {"name of 80 is cut", "API(3, \"" + Name80 + "\")", "", {{3, Name80.substr(0, 79), 0}}},
      {"name of 100 is cut",
       "API(3, \"" + Name100 + "\", int)",
       "",
       {{3, Name100.substr(0, 79), 1}}},
      {"name of 101", "API(3, \"" + Name101 + "\")", Line(1, "\x01"), {}},
      {"error after an empty line",
       "API(12, \"A\")\n\nAPI(x",
       Line(3, "Expecting a number"),
       {{12, "A", 0}}},
      {"nothing after the first error", "BAD\nAPI(2, \"B\")", Line(1, "Unknown command"), {}},
      {"lone CR ends a line", "# c\rAPI(x", Line(2, "Expecting a number"), {}},
      {"CR LF is one line end", "# c\r\nAPI(x", Line(2, "Expecting a number"), {}},
      {"LF then CR are two", "# c\n\rAPI(x", Line(3, "Expecting a number"), {}},
      {"CR then CR LF are two", "# c\r\r\nAPI(x", Line(3, "Expecting a number"), {}},
      {"parenthesis at the end of the text", "API", Line(1, "Expected '(', got '"), {}},
      {"trailing blanks after the last line",
       "API(12, \"A\")\n  ",
       Line(2, "Unknown command"),
       {{12, "A", 0}}},
  };
  for (const PARSE_CASE& c : aCase) {
    SCOPED_TRACE(c.pWhat);
    // Has to come before INI_Parse, because it resets the global table twice.
    std::vector<ENTRY> Expected = BuiltInWith(c.Entered);
    // Starts empty, so a case without an error also shows that the parser wrote no message.
    char acError[INI_ERROR_SIZE] = "";
    int r = INI_Parse(c.Text.c_str(), acError);
    EXPECT_EQ(r, c.Error.empty() ? 0 : 1);
    EXPECT_EQ(std::string(acError), c.Error);
    ExpectTable(Expected);
    TRACE_Init();
  }
}

TEST(IniParse, LongMessagesAreCutToTheCallersText) {
  std::string Text;
  for (int i = 0; i < 99999; i++) {
    Text += "\n";
  }
  Text = "#" + Text + "API(1, \"X\", long)";
  // The eight extra bytes keep their 0x55 unless something writes behind the size the caller
  // promises.
  char acError[INI_ERROR_SIZE + 8];
  memset(acError, 0x55, sizeof(acError));
  acError[0] = 0;
  EXPECT_EQ(INI_Parse(Text.c_str(), acError), 1);
  EXPECT_EQ(std::string(acError),
            Line(100000, "Syntax error: Expecting \"int\" or \"ptr\"").substr(0, 79));
  EXPECT_EQ((uint8_t)acError[INI_ERROR_SIZE], 0x55) << "nothing written behind the text";
  TRACE_Init();
}

// INI_Read works on the file in the working directory.
class IniFile : public ::testing::Test {
protected:
  void SetUp() override {
    char acTemplate[] = "/tmp/karvel-ini-XXXXXX";
    ASSERT_NE(mkdtemp(acTemplate), nullptr);
    _Dir = acTemplate;
    // The old directory is noted before the change, since TearDown must return there.
    ASSERT_NE(getcwd(_acOldDir, sizeof(_acOldDir)), nullptr);
    ASSERT_EQ(chdir(_Dir.c_str()), 0);
    TRACE_Init();
  }
  void TearDown() override {
    // Leaves the directory before deleting it; otherwise the process would go on in a working
    // directory that no longer exists, and later tests with relative paths would fail.
    ASSERT_EQ(chdir(_acOldDir), 0);
    std::string Cmd = "rm -rf '" + _Dir + "'";
    ASSERT_EQ(system(Cmd.c_str()), 0);
    TRACE_Init();
  }
  // Opening truncates the file, so a loop can call this for case after case. The stream closes on
  // return, which puts the whole text in the file before INI_Read opens it.
  void Write(const std::string& Text) {
    std::ofstream f("Karvel.ini", std::ios::binary);
    f << Text;
  }
  std::string _Dir;
  char _acOldDir[4096];
};

TEST_F(IniFile, MissingFileIsReportedButNotShown) {
  char acError[INI_ERROR_SIZE] = "";
  // A result of 0 together with a text is intended here: the caller gets the reason, but no error
  // to act on.
  EXPECT_EQ(INI_Read(acError), 0);
  EXPECT_STREQ(acError, "Could not open file: Karvel.ini");
  ExpectTable(BuiltInWith({}));
}

TEST_F(IniFile, StatementsOfTheFileAreEntered) {
  Write("# Target description\r\nAPI(14, \"OS_CreateTask\", ptr)\r\nAPI(100, \"Mine\", int, "
        "ptr)\r\n");
  // The statement for event 14 repeats its built-in entry, so event 100 is the only difference:
  // int then ptr gives 0x12.
  std::vector<ENTRY> Expected = BuiltInWith({{100, "Mine", 0x12}});
  char acError[INI_ERROR_SIZE] = "";
  EXPECT_EQ(INI_Read(acError), 0);
  EXPECT_STREQ(acError, "");
  ExpectTable(Expected);
}

// Nothing of the file is cut or dropped without a word: the text is read whole, or the
// reason why not is shown.
TEST_F(IniFile, TheWholeFileIsReadOrTheReasonIsShown) {
  const std::string Stmt = "API(20, \"Late\")";
  // Stmt has 15 characters, so the first case is 1 + 29983 + 1 + 15 = 30000 bytes, the largest
  // size that is read; one more x refuses the file whole. That is why event 21 is not entered in
  // the third case although its line is correct. The texts with a zero byte pass their length, 26
  // and 16, because a string built from the literal alone would end at that byte.
  const struct {
    const char* pWhat;
    std::string Text;
    std::string Error;
    std::vector<ENTRY> Entered;
  } aCase[] = {
      {"30000 bytes, the last statement at the end",
       "#" + std::string(30000 - 2 - Stmt.size(), 'x') + "\n" + Stmt,
       "",
       {{20, "Late", 0}}},
      {"30001 bytes",
       "#" + std::string(30000 - 2 - Stmt.size() + 1, 'x') + "\n" + Stmt,
       "File Karvel.ini is longer than 30000 bytes, not read",
       {}},
      {"a faulty line behind 30000 bytes",
       "API(21, \"A\")\n#" + std::string(29998, 'x') + "\nBAD",
       "File Karvel.ini is longer than 30000 bytes, not read",
       {}},
      {"zero byte at a line's start",
       std::string("API(21, \"A\")\n\0API(22, \"B\")", 26),
       Line(2, "Zero byte in the text"),
       {{21, "A", 0}}},
      {"zero byte behind a statement",
       std::string("#\nAPI(21, \"A\")\0\n", 16),
       Line(2, "Zero byte in the text"),
       {{21, "A", 0}}},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.pWhat);
    Write(c.Text);
    std::vector<ENTRY> Expected = BuiltInWith(c.Entered);
    char acError[INI_ERROR_SIZE] = "";
    EXPECT_EQ(INI_Read(acError), c.Error.empty() ? 0 : 1);
    EXPECT_EQ(std::string(acError), c.Error);
    ExpectTable(Expected);
    TRACE_Init();
  }
}

// Reading a FIFO would wait for a writer for ever. Should it block all the same, the test
// opens the other end so that it ends, and fails.
TEST_F(IniFile, OnlyARegularFileIsOpened) {
  ASSERT_EQ(mkfifo("Karvel.ini", 0600), 0);
  char acError[INI_ERROR_SIZE] = "";
  // Runs in a second thread so that this one can stop waiting after 20 seconds.
  std::future<int> Read = std::async(std::launch::async, [&acError] { return INI_Read(acError); });
  if (Read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "INI_Read waits for a writer of the FIFO";
    close(open("Karvel.ini", O_WRONLY));
  }
  // get() returns after the thread has finished, so acError can be read from here on without a
  // race.
  EXPECT_EQ(Read.get(), 0);
  EXPECT_STREQ(acError, "Could not open file: Karvel.ini");

  // The FIFO must go first, since the directory takes the same name.
  ASSERT_EQ(unlink("Karvel.ini"), 0);
  ASSERT_EQ(mkdir("Karvel.ini", 0700), 0);
  acError[0] = 0;
  EXPECT_EQ(INI_Read(acError), 0);
  EXPECT_STREQ(acError, "Could not open file: Karvel.ini") << "a directory is no file either";
  ASSERT_EQ(rmdir("Karvel.ini"), 0);
}

// The box shows words where the log keeps the message without readable text.
TEST(IniBoxText, TheMissingQuoteGetsAText) {
  // The parser reports a missing quote as the single byte 1 after the line prefix. The box text
  // replaces that byte and keeps the prefix; the other messages pass through unchanged, and so
  // does an empty one.
  const struct {
    std::string Error, Box;
  } aCase[] = {
      {Line(3, "\x01"), Line(3, "Expected the name in double quotes")},
      {Line(1, "Unknown command"), Line(1, "Unknown command")},
      {"Malloc problem", "Malloc problem"},
      {"", ""},
  };
  for (const auto& c : aCase) {
    char acBox[INI_BOX_TEXT_SIZE];
    INI_GetBoxText(c.Error.c_str(), acBox, sizeof(acBox));
    EXPECT_EQ(std::string(acBox), c.Box);
  }
}

} // namespace
