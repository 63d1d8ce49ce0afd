// Several boards in one stream: the --board option, the board's name on every record, and
// the JSON record read back as the snapshot it was printed from.
#include "CLI_Boards.h"
#include "CLI_Options.h"
#include "CliTestUtil.h"
#include "CLI_Output.h"

#include "SIO.h"

#include "LinkTestUtil.h" // the test program's own XDG_CONFIG_HOME

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Everything the JSON record holds, with values that do not look alike.
TARGET_SNAPSHOT _Board() {
  // Value-initialised, so the fields and task slots not set below are zero.
  TARGET_SNAPSHOT s{};
  s.Version = 388;
  snprintf(s.CpuName, sizeof(s.CpuName), "STM32F407, \"rev Z\"");
  s.Flags = 0x03;
  // Above 2147483647, as are the context switch counts below: a reader or printer that went
  // through a signed 32-bit integer would change the value.
  s.Ticks = 4000000001u;
  // The Id of the second task: 0x20000400 + 0x80 * 1.
  s.CurrentTask = 0x20000480;
  s.NumCycles = 77;
  s.IntStack = {0x2001FC00, 1024, 96};
  // Names that need escaping: a comma, quotes and a backslash in the second, UTF-8 bytes and a
  // newline in the third. The third literal is split after \x9F because a hex escape takes in all
  // hex digits that follow, and 'e' is one.
  const char* const asName[] = {"Main", "a,\"b\"\\c",
                                "Gr\xC3\xBC\xC3\x9F"
                                "e\n"};
  for (int i = 0; i < 3; i++) {
    TASK_INFO& t = s.Tasks[i];
    t.Id = 0x20000400u + 0x80u * (uint32_t)i;
    snprintf(t.Name, sizeof(t.Name), "%s", asName[i]);
    t.Prio = 100 + i;
    t.Status = (int16_t)(i == 1 ? 0xF8 : i);
    t.Stack = {i == 2 ? 1u : 0x20001000u, 2048u + (uint32_t)i, 700u + (uint32_t)i};
    t.Data = (uint32_t)i * 0x40;
    t.Timeout = (uint32_t)i * 10;
    t.Load = 1250 + i;
    t.NumContextSwitches = 4000000000u + (uint32_t)i;
    t.NotReported = i == 2;
  }
  s.NumTasks = 3;
  return s;
}
} // namespace

// Compares printed text, not the structs: bytes that carry no data, such as those after a name's
// terminator, then cannot matter.
TEST(CliBoards, JsonRecordReadsBackAsItsSnapshot) {
  TARGET_SNAPSHOT Snap = _Board();
  std::string Line = CLI_FormatJson(Snap, "connected");
  // Drops the record's closing newline; the comparison below puts it back.
  Line.pop_back();
  TARGET_SNAPSHOT Back;
  ASSERT_EQ(CLI_ParseJsonCycle(Line, &Back), 0);
  EXPECT_EQ(CLI_FormatJson(Back, "connected"), Line + "\n");
  EXPECT_EQ(CLI_FormatCsv(Back), CLI_FormatCsv(Snap));
  EXPECT_EQ(CLI_FormatTable(Back, false), CLI_FormatTable(Snap, false));

  // An empty line, a link record, cycles that lack fields, an array and cut-off JSON are all
  // refused with -1.
  for (const char* sNot : {"", "{\"link\":\"waiting\"}", "{\"cycle\":1}", "[1,2]",
                           "{\"cycle\":", "{\"cycle\":1,\"version\":3}"}) {
    SCOPED_TRACE(sNot);
    EXPECT_EQ(CLI_ParseJsonCycle(sNot, &Back), -1);
  }
  EXPECT_EQ(CLI_ParseJsonLink("{\"board\":\"a\",\"link\":\"no-reply\"}"), LINK_NO_REPLY);
  EXPECT_EQ(CLI_ParseJsonLink(Line), LINK_CONNECTED);
  // LINK_NUM_STATES is the answer for a state that names no link, be it an unknown word or, as
  // next, a number.
  EXPECT_EQ(CLI_ParseJsonLink("{\"link\":\"sleepy\"}"), LINK_NUM_STATES);
  EXPECT_EQ(CLI_ParseJsonLink("{\"link\":3}"), LINK_NUM_STATES);
}

TEST(CliBoards, EveryRecordCarriesTheBoardsName) {
  TARGET_SNAPSHOT Snap = _Board();
  nlohmann::json Json;
  std::string Line = CLI_AddBoardName(CLI_FORMAT_JSON, "rack-1", CLI_FormatJson(Snap, "waiting"));
  // With 0 as its start, rfind can match only at the beginning, so this is a prefix test: the name
  // comes before the cycle number, 77 from NumCycles.
  EXPECT_EQ(Line.rfind("{\"board\":\"rack-1\",\"cycle\":77,", 0), 0u) << Line;
  EXPECT_EQ(Line.back(), '\n');
  EXPECT_EQ(CLI_AddBoardName(CLI_FORMAT_JSON, "b", CLI_FormatJsonLink("no-port")),
            "{\"board\":\"b\",\"link\":\"no-port\"}\n");
  EXPECT_EQ(CLI_FormatBoardCsvHeader(), "board," + CLI_FormatCsvHeader());

  const struct {
    CLI_FORMAT Format;
    std::string Text;
    const char* sPrefix;
  } aCase[] = {
      {CLI_FORMAT_CSV, CLI_FormatCsv(Snap), "rack-1,"},
      {CLI_FORMAT_TABLE, CLI_FormatTable(Snap, false), "[rack-1] "},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.sPrefix);
    std::string Named = CLI_AddBoardName(c.Format, "rack-1", c.Text);
    std::string Rebuilt;
    size_t NumLines = 0;
    // Takes the text line by line, newline included, and strips the prefix. Text after the last
    // newline would not reach Rebuilt, so the comparison below would catch it.
    for (size_t Pos = 0, End; (End = Named.find('\n', Pos)) != std::string::npos; Pos = End + 1) {
      std::string NamedLine = Named.substr(Pos, End - Pos + 1);
      ASSERT_EQ(NamedLine.rfind(c.sPrefix, 0), 0u) << NamedLine;
      Rebuilt += NamedLine.substr(strlen(c.sPrefix));
      NumLines++;
    }
    EXPECT_EQ(Rebuilt, c.Text) << "only the names were added";
    // Keeps the loop from passing on little or no text; the board has three tasks.
    EXPECT_GE(NumLines, 3u);
  }
}

TEST(CliBoards, BoardOption) {
  CLI_OPTIONS Opt;
  std::string Error;
  // Both spellings of the option in one command line; the boards keep their order.
  ASSERT_EQ(CLITEST_Parse({"--board", "a=/tmp/pty-a", "--board=b.2=/tmp/pty-b"}, &Opt, &Error),
            CLI_OPTIONS_RUN)
      << Error;
  ASSERT_EQ(Opt.aBoard.size(), 2u);
  EXPECT_EQ(Opt.aBoard[0], std::make_pair(std::string("a"), std::string("/tmp/pty-a")));
  EXPECT_EQ(Opt.aBoard[1], std::make_pair(std::string("b.2"), std::string("/tmp/pty-b")));

  // One board is this process's COM1.
  ASSERT_EQ(CLITEST_Parse({"--board", "only=/tmp/pty-only"}, &Opt, &Error), CLI_OPTIONS_RUN)
      << Error;
  EXPECT_EQ(Opt.PortSelection, 1);
  char acPath[SIO_PATH_SIZE];
  // Read back through SIO and not from Opt: parsing also sets the port's path for the whole
  // process.
  SIO_GetPortPath(1, acPath, sizeof(acPath));
  EXPECT_STREQ(acPath, "/tmp/pty-only");

  // In turn: no '=', no port, no name, a space in the name, a leading dot (inside a name, as in
  // b.2, it is accepted), a name used twice, where the second argument is the one reported, and
  // the clash with the port options in either order.
  const struct {
    std::vector<std::string> Args;
    const char* sError;
  } aCase[] = {
      {{"--board", "a"}, "--board: 'a' is not NAME=PORT with a new NAME of letters, digits, - _ ."},
      {{"--board", "a="},
       "--board: 'a=' is not NAME=PORT with a new NAME of letters, digits, - _ ."},
      {{"--board", "=/dev/x"},
       "--board: '=/dev/x' is not NAME=PORT with a new NAME of letters, digits, - _ ."},
      {{"--board", "a b=/dev/x"},
       "--board: 'a b=/dev/x' is not NAME=PORT with a new NAME of letters, digits, - _ ."},
      {{"--board", ".a=/dev/x"},
       "--board: '.a=/dev/x' is not NAME=PORT with a new NAME of letters, digits, - _ ."},
      {{"--board", "a=/x", "--board", "a=/y"},
       "--board: 'a=/y' is not NAME=PORT with a new NAME of letters, digits, - _ ."},
      {{"--board", "a=/x", "--port", "COM1=/y"}, "--board excludes --port and --com"},
      {{"--com=2", "--board", "a=/x"}, "--board excludes --port and --com"},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.sError);
    EXPECT_EQ(CLITEST_Parse(c.Args, &Opt, &Error), CLI_OPTIONS_ERROR);
    EXPECT_EQ(Error, c.sError);
  }
}
