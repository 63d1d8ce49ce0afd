/*
 * Runs scenario texts through the parser and compares either the error message or the fields it
 * fills in. Bad inputs are a table of text and expected message, so a new case is one more row. A
 * single good text covers the values and the defaults, and the last test goes through the file
 * loader, with the shipped example and with a path that does not exist.
 */
#include "SIM_Scenario.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// pMessage needs to be only the beginning of the error, so a row may leave out the end of a long
// message.
struct BadCase {
  const char* pText;
  const char* pMessage;
};

TEST(ScenarioParser, RejectsBadInputWithLineAndReason) {
  static const BadCase aCases[] = {
      {"cpu \"X\"\nfrobnicate 1\n", "t.scn:2: unknown keyword 'frobnicate'"},
      {"cpu \"unterminated\n", "t.scn:1: unterminated string"},
      {"version 3.8\n", "t.scn:1: version: '3.8' is neither a number nor MAJOR.MM"},
      {"version 70000\n", "t.scn:1: version: 70000 is out of range (at most 65535)"},
      {"version 655.36\n", "t.scn:1: version: '655.36' is neither a number nor MAJOR.MM"},
      {"version 42949673.00\n", "t.scn:1: version: '42949673.00' is neither a number nor"},
      {"flags\n", "t.scn:1: usage: flags NUMBER"},
      {"tickrate 0\n", "t.scn:1: tickrate: must be at least 1"},
      {"intstack 0x2000\n", "t.scn:1: usage: intstack BASE SIZE"},
      {"task 0 Idle\n", "t.scn:1: task id 0 marks a free slot"},
      {"task 0x10\n", "t.scn:1: task needs an id and a name"},
      {"task 12abc Main\n", "t.scn:1: task id: '12abc' is not a number"},
      {"task 1 Main prio=256\n", "t.scn:1: prio: 256 is out of range (at most 255)"},
      {"task 1 Main state=sleepy\n", "t.scn:1: state: 'sleepy' is neither a state name"},
      {"task 1 Main stack=0x100/64\n", "t.scn:1: stack: '0x100/64' is not BASE/SIZE/USED"},
      {"task 1 Main stack=1/64/65\n", "t.scn:1: stack: use 65 is larger than size 64"},
      {"task 1 Main load=12.345\n", "t.scn:1: load: '12.345' is not a percentage"},
      {"task 1 Main load=100.01\n", "t.scn:1: load: 100.01 is more than 100 %"},
      {"task 1 Main lod=5\n", "t.scn:1: unknown task key 'lod'"},
      {"task 1 Main load\n", "t.scn:1: 'load' is not key=value"},
      {"task 1 A load=60\n\ntask 2 B load=40.01\n",
       "t.scn:3: the loads add up to 100.01 %, more than 100 %"},
      {"task 1 A\n# c\ntask 0x1 B\n", "t.scn:3: task id 0x1 is already used on line 1"},
      {"task 1 A\ncurrent 2\n", "t.scn:2: current: no task has the id 0x2"},
      {"cpu \"0123456789012345678901234567890123456789012345678901234567890123456789012345678"
       "9\"\n",
       "t.scn:1: cpu name longer than 79 characters"},
  };
  for (const BadCase& c : aCases) {
    // Shared by all rows, so each parse starts with whatever the failed one before it left behind.
    static SIM_SCENARIO Scen;
    // Emptied for each row, so a parser that fails without writing a message cannot pass on an
    // earlier one's text.
    char acErr[SIM_ERROR_CAPACITY] = "";
    EXPECT_FALSE(SIM_ScenarioParse(c.pText, "t.scn", &Scen, acErr, sizeof(acErr))) << c.pText;
    EXPECT_EQ(std::string(acErr).rfind(c.pMessage, 0), 0u)
        << "input: " << c.pText << "\nmessage: " << acErr;
  }
}

TEST(ScenarioParser, ReadsEveryFieldAndFillsDefaults) {
  static const char acText[] = "# a board\n"
                               "cpu \"LPC1768 (Cortex-M3)\"   # trailing comment\n"
                               "version 3.88\n"
                               "flags 0x02\n"
                               "tickrate 250\n"
                               "intstack 0x10007C00 1024\n"
                               "current 0x2000\n"
                               "\t\n"
                               "task 0x1000 \"Main Task\" prio=200 state=delay-suspend "
                               "stack=0x10001000/2048/724 load=12.5 timeout=70000 data=0x40\n"
                               "task 0x2000 Idle state=17\n";
  static SIM_SCENARIO Scen;
  char acErr[SIM_ERROR_CAPACITY] = "";
  ASSERT_TRUE(SIM_ScenarioParse(acText, "t.scn", &Scen, acErr, sizeof(acErr))) << acErr;
  EXPECT_STREQ(Scen.acCpuName, "LPC1768 (Cortex-M3)");
  EXPECT_EQ(Scen.Version, 388);
  EXPECT_EQ(Scen.Flags, 2);
  EXPECT_EQ(Scen.TickRate, 250u);
  EXPECT_EQ(Scen.IntStackBase, 0x10007C00u);
  EXPECT_EQ(Scen.IntStackSize, 1024u);
  // The text names the current task before the line that defines it, so the id can be checked only
  // once all tasks are known.
  EXPECT_EQ(Scen.CurrentTask, 0x2000u);
  ASSERT_EQ(Scen.NumTasks, 2);
  const SIM_TASK_DEF& a = Scen.aTasks[0];
  EXPECT_EQ(a.Id, 0x1000u);
  EXPECT_STREQ(a.acName, "Main Task");
  EXPECT_EQ(a.Prio, 200);
  EXPECT_EQ(a.State, 0xF8);
  EXPECT_EQ(a.StackBase, 0x10001000u);
  EXPECT_EQ(a.StackSize, 2048u);
  EXPECT_EQ(a.StackUsed, 724u);
  // Loads are kept in hundredths of a percent, so 12.5 becomes 1250.
  EXPECT_EQ(a.Load, 1250u);
  EXPECT_EQ(a.Timeout, 70000u);
  EXPECT_EQ(a.Data, 0x40u);
  const SIM_TASK_DEF& b = Scen.aTasks[1];
  EXPECT_STREQ(b.acName, "Idle");
  EXPECT_EQ(b.Prio, 100);
  // A state may be a plain number instead of a name, and is then stored as it is.
  EXPECT_EQ(b.State, 17);
  // Keys left out of the line read as 0, except for the priority, which is 100.
  EXPECT_EQ(b.StackBase, 0u);
  EXPECT_EQ(b.Load, 0u);
}

TEST(ScenarioParser, LoadsTheShippedExampleAndRejectsMissingFiles) {
  static SIM_SCENARIO Scen;
  char acErr[SIM_ERROR_CAPACITY] = "";
  ASSERT_TRUE(SIM_ScenarioLoad(KARVEL_SIM_SCENARIO_DIR "/example.scn", &Scen, acErr, sizeof(acErr)))
      << acErr;
  EXPECT_GE(Scen.NumTasks, 5);
  // Loads into the structure that the example has just filled, so the result must come from this
  // call and not from old contents.
  EXPECT_FALSE(SIM_ScenarioLoad("/nonexistent/board.scn", &Scen, acErr, sizeof(acErr)));
  EXPECT_NE(strstr(acErr, "/nonexistent/board.scn: cannot open"), nullptr) << acErr;
}

} // namespace
