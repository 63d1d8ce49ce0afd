// karvelview-cli with several boards: two simulated boards, one child process each, one
// output stream with each board's name on every record, one metrics endpoint for both;
// and the ports file of a profile.
#include "E2eMetrics.h"
#include "E2eUtil.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sys/stat.h>

// One rate for both simulated boards and each karvelview-cli started here, so the two ends of a
// line agree.
#define _BAUD "115200"

namespace {
// The second board differs from the first in every name.
const char _acScenarioB[] = "cpu \"Board B\"\n"
                            "version 3.88\n"
                            "flags 3\n"
                            "tickrate 1000\n"
                            "task 0x30000100 Beta prio=10 state=ready stack=0x30001000/512/100 "
                            "load=40.00\n"
                            "task 0x30000200 Gamma prio=20 state=sem stack=1/256/64 load=2.50\n";

// Each test gets two fresh boards: pSimA, called "left", with the four tasks of the shared
// scenario, and pSimB, called "right-2", with Beta and Gamma. Request counts therefore start anew
// in each test. A CHILD_PROCESS local to a test is destroyed before the fixture, so the program is
// gone before its boards quit.
class BoardsE2e : public ::testing::Test {
protected:
  void SetUp() override {
    pSimA = std::make_unique<SIM_PROCESS>(std::vector<std::string>{
        "--baud", _BAUD, "--scenario", E2E_WriteTempFile("a.scn", E2E_acScenario)});
    pSimB = std::make_unique<SIM_PROCESS>(std::vector<std::string>{
        "--baud", _BAUD, "--scenario", E2E_WriteTempFile("b.scn", _acScenarioB)});
    // An empty path means the board did not start; a failed assertion here keeps the test body
    // from running.
    ASSERT_FALSE(pSimA->PtyPath().empty());
    ASSERT_FALSE(pSimB->PtyPath().empty());
  }
  // The options common to these runs come first and the test's own follow. It reads both terminal
  // paths, so it can be called only after SetUp().
  std::vector<std::string> Argv(const std::vector<std::string>& Args) const {
    std::vector<std::string> All = {KARVELVIEW_CLI_PATH,
                                    "--baud",
                                    _BAUD,
                                    "--board",
                                    "left=" + pSimA->PtyPath(),
                                    "--board",
                                    "right-2=" + pSimB->PtyPath()};
    All.insert(All.end(), Args.begin(), Args.end());
    return All;
  }
  std::unique_ptr<SIM_PROCESS> pSimA;
  std::unique_ptr<SIM_PROCESS> pSimB;
};

// Cuts the request counter out of the answer to "status", so that other parts of the answer cannot
// make two readings differ. Without a counter the whole answer is compared.
std::string _Requests(const std::string& Status) {
  std::smatch Match;
  static const std::regex Count("requests=[0-9]+");
  return std::regex_search(Status, Match, Count) ? Match.str() : Status;
}

// Whether the board's request count stands still for a second, within a wait that a
// loaded machine needs.
bool _NobodyPolls(SIM_PROCESS* pSim) {
  return E2E_WaitFor(
      [&] {
        std::string Before = _Requests(pSim->Command("status"));
        E2E_SleepMs(1000); // many cycles at this baud rate and the default delay
        // A board that was never asked would also stand still, so a count of 0 does not pass.
        return _Requests(pSim->Command("status")) == Before && Before != "requests=0";
      },
      20000);
}

// The task names each board has.
const std::map<std::string, std::set<std::string>> _Tasks = {
    {"left", {"Main", "Comm, Rx", "Idle", "Sleeper"}},
    {"right-2", {"Beta", "Gamma"}},
};
} // namespace

TEST_F(BoardsE2e, JsonRecordsNameTheirBoard) {
  CHILD_PROCESS Cli(Argv({"--json", "--cycles", "3"}));
  ASSERT_EQ(Cli.Wait(30000), 0) << Cli.Stderr();
  std::map<std::string, int> NumCycles;
  for (const std::string& Line : E2E_SplitLines(Cli.Stdout())) {
    nlohmann::json j = nlohmann::json::parse(Line);
    ASSERT_TRUE(j.contains("board")) << Line;
    std::string Board = j["board"];
    // Also guards the _Tasks.at() below, which would throw for an unknown name.
    ASSERT_EQ(_Tasks.count(Board), 1u) << Line;
    // Records without "cycle" report a change of the link's state and have no tasks to compare.
    if (!j.contains("cycle")) {
      continue;
    }
    NumCycles[Board]++;
    std::set<std::string> Names;
    for (const auto& Task : j["tasks"]) {
      Names.insert(Task["name"].get<std::string>());
    }
    EXPECT_EQ(Names, _Tasks.at(Board)) << Line;
  }
  // Comparing whole maps also catches a board that delivered nothing, which the loop would not
  // notice.
  EXPECT_EQ(NumCycles, (std::map<std::string, int>{{"left", 3}, {"right-2", 3}}));
  // The log of each child comes with its board's name.
  EXPECT_GE(E2E_Count(Cli.Stderr(), "[left] karvelview-cli: link: connected"), 1);
  // At least once and not exactly once, because a link that drops and comes back logs this again.
  EXPECT_GE(E2E_Count(Cli.Stderr(), "[right-2] karvelview-cli: link: connected"), 1);
}

TEST_F(BoardsE2e, CsvAndTableLinesNameTheirBoard) {
  CHILD_PROCESS Csv(Argv({"--csv", "--cycles", "2"}));
  ASSERT_EQ(Csv.Wait(30000), 0) << Csv.Stderr();
  std::vector<std::string> aLine = E2E_SplitLines(Csv.Stdout());
  ASSERT_FALSE(aLine.empty());
  EXPECT_EQ(aLine[0].rfind("board,cycle,", 0), 0u);
  // The header appears once for the whole output, not once for each board.
  EXPECT_EQ(E2E_Count(Csv.Stdout(), "board,cycle,"), 1);
  std::map<std::string, int> NumRows;
  for (size_t i = 1; i < aLine.size(); i++) {
    std::string Board = aLine[i].substr(0, aLine[i].find(','));
    ASSERT_EQ(_Tasks.count(Board), 1u) << aLine[i];
    NumRows[Board]++;
  }
  // One row for each task in each cycle: 2 cycles of 4 tasks make 8 rows for the left board, 2
  // cycles of 2 tasks make 4 for the right one.
  EXPECT_EQ(NumRows, (std::map<std::string, int>{{"left", 2 * 4}, {"right-2", 2 * 2}}));

  CHILD_PROCESS Table(Argv({"--cycles", "1"}));
  ASSERT_EQ(Table.Wait(30000), 0) << Table.Stderr();
  for (const std::string& Line : E2E_SplitLines(Table.Stdout())) {
    EXPECT_TRUE(Line.rfind("[left] ", 0) == 0 || Line.rfind("[right-2] ", 0) == 0) << Line;
  }
  // A single cycle was asked for, so each board's heading appears once. Version 3.88 and "Board B"
  // come from the second scenario, which shows that the prefix stands before the right board's
  // data.
  EXPECT_EQ(E2E_CountLinesWithWords(Table.Stdout(), {"[right-2]", "Karvel", "3.88", "Board", "B"}),
            1);
  EXPECT_EQ(E2E_CountLinesWithWords(Table.Stdout(), {"[left]", "Karvel", "3.10"}), 1);
}

TEST_F(BoardsE2e, OneEndpointForBothBoardsAndTheChildrenEndWithTheParent) {
  CHILD_PROCESS Cli(Argv({"--json", "--metrics", "0"}));
  // With --metrics 0 the port is not known beforehand; it is read from what the program prints on
  // standard error.
  int Port = E2E_MetricsPort(Cli);
  ASSERT_GT(Port, 0) << Cli.Stderr();
  httplib::Client Client("127.0.0.1", Port);
  std::string Body;
  // The metric is a ratio, not a percentage: the scenario's load of 12.34 percent becomes 0.1234,
  // and Beta's 40.00 becomes 0.4.
  const std::string LoadA =
      "karvel_task_cpu_load_ratio{board=\"left\",task=\"Main\",id=\"0x20000100\"} 0.1234\n";
  const std::string LoadB =
      "karvel_task_cpu_load_ratio{board=\"right-2\",task=\"Beta\",id=\"0x30000100\"} 0.4\n";
  EXPECT_TRUE(E2E_WaitFor(
      [&] {
        auto Res = Client.Get("/metrics");
        // A failed request leaves Body empty, so the condition is false and the next round asks
        // again. Both loads must be in the same answer, as the boards connect independently of
        // each other.
        Body = Res ? Res->body : "";
        return Body.find(LoadA) != std::string::npos && Body.find(LoadB) != std::string::npos;
      },
      20000))
      << Body;
  // Body still holds the last answer of the wait above, so these checks look at the same reading
  // as the loads.
  EXPECT_NE(Body.find("karvel_board_link_state{board=\"left\",state=\"connected\"} 1\n"),
            std::string::npos);
  EXPECT_NE(Body.find("karvel_board_info{board=\"right-2\",version=\"3.88\",cpu=\"Board B\"} 1\n"),
            std::string::npos);

  Cli.Signal(SIGTERM);
  EXPECT_EQ(Cli.Wait(15000), 0) << Cli.Stderr();
  // Nobody polls the boards once the parent has ended.
  EXPECT_TRUE(_NobodyPolls(pSimA.get()));
  EXPECT_TRUE(_NobodyPolls(pSimB.get()));
}

// A board whose port does not open leaves the others running; its series say so, and its
// exit status is the run's.
TEST_F(BoardsE2e, ABoardWithoutPortIsShownAndEndsTheRunWithItsStatus) {
  CHILD_PROCESS Cli({KARVELVIEW_CLI_PATH, "--baud", _BAUD, "--board", "left=" + pSimA->PtyPath(),
                     "--board", std::string("gone=") + E2E_MISSING_PORT, "--json", "--metrics",
                     "0"});
  int Port = E2E_MetricsPort(Cli);
  ASSERT_GT(Port, 0) << Cli.Stderr();
  httplib::Client Client("127.0.0.1", Port);
  std::string Body;
  EXPECT_TRUE(E2E_WaitFor(
      [&] {
        auto Res = Client.Get("/metrics");
        Body = Res ? Res->body : "";
        return Body.find("karvel_board_link_state{board=\"gone\",state=\"no-port\"} 1\n") !=
                   std::string::npos &&
               Body.find("karvel_board_link_state{board=\"left\",state=\"connected\"} 1\n") !=
                   std::string::npos;
      },
      20000))
      << Body;
  // This board has never completed a cycle, so there is no finite time to report.
  EXPECT_NE(Body.find("karvel_board_seconds_since_cycle{board=\"gone\"} +Inf\n"),
            std::string::npos);
  EXPECT_GE(E2E_Count(Cli.Stderr(), std::string("[gone] karvelview-cli: ")), 1);
  Cli.Signal(SIGTERM);
  // The same signal gives 0 when both boards work; here the status 2 of the board without a port
  // is passed on.
  EXPECT_EQ(Cli.Wait(15000), 2) << Cli.Stderr();
}

// A parent killed outright cannot end its children; they end at their next line, on the
// broken pipe.
TEST_F(BoardsE2e, ChildrenOfAKilledParentEndToo) {
  CHILD_PROCESS Cli(Argv({"--json"}));
  // Both boards must have delivered a cycle before the kill. Otherwise a child might not have
  // begun to poll, and its end would prove nothing.
  ASSERT_TRUE(E2E_WaitFor(
      [&] {
        std::string Out = Cli.Stdout();
        return E2E_Count(Out, "{\"board\":\"left\",\"cycle\"") > 0 &&
               E2E_Count(Out, "{\"board\":\"right-2\",\"cycle\"") > 0;
      },
      20000))
      << Cli.Stderr();
  Cli.Signal(SIGKILL);
  // SIGKILL leaves no exit status, which Wait() reports as -1.
  EXPECT_EQ(Cli.Wait(10000), -1);
  EXPECT_TRUE(_NobodyPolls(pSimA.get()));
  EXPECT_TRUE(_NobodyPolls(pSimB.get()));
}

// The ports file a run reads is that of its profile.
TEST_F(BoardsE2e, ProfilesKeepTheirOwnPortsFile) {
  // Lies below the XDG_CONFIG_HOME directory of this test program, which the started program
  // inherits through its environment.
  std::string Base = E2E_GetConfigHome() + "/Trelmark/KarvelView_V310d/profiles/";
  const struct {
    const char* sProfile;
    std::string Port;
    int Exit;
  } aCase[] = {
      {"with-board", pSimA->PtyPath(), 0},
      {"without", E2E_MISSING_PORT, 2},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.sProfile);
    ASSERT_EQ(system(("mkdir -p '" + Base + c.sProfile + "'").c_str()), 0);
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // program starts.
    std::ofstream(Base + c.sProfile + "/ports")
        << "COM1=" << c.Port << "\nCOM2=" << E2E_MISSING_PORT << "\n";
    // No --port or --board is given, so only the profile's file can lead to the board. The first
    // case finds it on COM1 and ends with 0; in the second both ports are missing and the exit
    // status is 2.
    CHILD_PROCESS Cli(
        {KARVELVIEW_CLI_PATH, "--profile", c.sProfile, "--baud", _BAUD, "--cycles", "1", "--json"});
    EXPECT_EQ(Cli.Wait(30000), c.Exit) << Cli.Stderr();
  }
}
