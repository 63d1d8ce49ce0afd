// karvelview-cli as a program against the simulated board: what it prints, what it logs,
// and how it ends.
#include "E2eUtil.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#define _BAUD "115200"

namespace {
class CliE2e : public ::testing::Test {
protected:
  void SetUp() override {
    pSim = std::make_unique<SIM_PROCESS>(std::vector<std::string>{
        "--baud", _BAUD, "--scenario", E2E_WriteTempFile("board.scn", E2E_acScenario)});
    ASSERT_FALSE(pSim->PtyPath().empty());
  }

  std::vector<std::string> Cli(const std::vector<std::string>& Args) const {
    std::vector<std::string> Argv = {KARVELVIEW_CLI_PATH,
                                     "--port",
                                     "COM1=" + pSim->PtyPath(),
                                     "--port",
                                     std::string("COM2=") + E2E_MISSING_PORT,
                                     "--baud",
                                     _BAUD};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    return Argv;
  }

  std::unique_ptr<SIM_PROCESS> pSim;
};

std::vector<std::string> _CsvFields(const std::string& Line) {
  std::vector<std::string> Fields(1);
  bool InQuotes = false;
  for (size_t i = 0; i < Line.size(); i++) {
    char c = Line[i];
    if (InQuotes && c == '"' && i + 1 < Line.size() && Line[i + 1] == '"') {
      Fields.back() += '"';
      i++;
    } else if (c == '"') {
      InQuotes = !InQuotes;
    } else if (c == ',' && !InQuotes) {
      Fields.emplace_back();
    } else {
      Fields.back() += c;
    }
  }
  return Fields;
}

std::string _Hex(uint32_t Id) {
  char ac[16];
  snprintf(ac, sizeof(ac), "0x%X", (unsigned)Id);
  return ac;
}

// The JSON lines of cycles, without the objects that report a change of the link's state.
std::vector<std::string> _CycleLines(const std::string& Text) {
  std::vector<std::string> Lines;
  for (const std::string& Line : E2E_SplitLines(Text)) {
    if (Line.rfind("{\"link\":", 0) != 0 || Line.find("\"cycle\"") != std::string::npos) {
      Lines.push_back(Line);
    }
  }
  return Lines;
}

// Waits until the program has printed NumLines lines (of cycles, with --json).
bool _WaitLines(const CHILD_PROCESS& Child, size_t NumLines) {
  return E2E_WaitFor([&] { return _CycleLines(Child.Stdout()).size() >= NumLines; }, 10000);
}

} // namespace

TEST_F(CliE2e, JsonCarriesEveryCycleOfTheBoard) {
  CHILD_PROCESS Cli(this->Cli({"--json", "--cycles", "5", "--delay", "30"}));
  ASSERT_EQ(Cli.Wait(20000), 0) << Cli.Stderr();
  std::vector<std::string> Lines = _CycleLines(Cli.Stdout());
  ASSERT_EQ(Lines.size(), 5u);
  for (size_t n = 0; n < Lines.size(); n++) {
    SCOPED_TRACE(Lines[n]);
    nlohmann::json j = nlohmann::json::parse(Lines[n]);
    EXPECT_EQ(j["cycle"], n + 1);
    EXPECT_EQ(j["link"], "connected");
    EXPECT_TRUE(j["ticks"].is_number_unsigned());
    EXPECT_EQ(j["version"], "3.10");
    EXPECT_EQ(j["cpu"], E2E_CPU);
    EXPECT_EQ(j["currentTask"], _Hex(E2E_aTask[0].Id)); // the ready task of highest priority
    EXPECT_EQ(j["measured"], true);
    EXPECT_EQ(
        j["intStack"],
        nlohmann::json({{"base", E2E_INTSTACK_BASE}, {"size", E2E_INTSTACK_SIZE}, {"used", 0}}));
    ASSERT_EQ(j["tasks"].size(), (size_t)E2E_NumTasks);
    for (int i = 0; i < E2E_NumTasks; i++) {
      const E2E_TASK& e = E2E_aTask[i];
      const nlohmann::json& t = j["tasks"][i];
      EXPECT_EQ(t["id"], _Hex(e.Id));
      EXPECT_EQ(t["name"], e.sName);
      EXPECT_EQ(t["prio"], e.Prio);
      EXPECT_EQ(t["status"], e.Status);
      EXPECT_EQ(t["data"], e.Data);
      EXPECT_EQ(t["timeout"], e.Timeout);
      EXPECT_EQ(
          t["stack"],
          nlohmann::json({{"base", e.Stack.Base}, {"size", e.Stack.Size}, {"used", e.Stack.Used}}));
      EXPECT_TRUE(t["contextSwitches"].is_number_unsigned());
      // Cycles of more than 25 ms give the board's load exactly; the first one is taken
      // against zero and may be one off.
      int Load = t["load"];
      EXPECT_NEAR(Load, e.Load, n == 0 ? 1 : 0) << e.sName;
    }
    EXPECT_EQ(j["tasks"][0]["state"], "Ready");
    EXPECT_EQ(j["tasks"][1]["state"], "Q");
    EXPECT_EQ(j["tasks"][3]["state"], "DELAY");
  }
  std::string Log = Cli.Stderr();
  EXPECT_EQ(E2E_Count(Log, "Communication started\n"), 1) << Log;
  EXPECT_EQ(E2E_Count(Log, "COM1 opened (115200 baud"), 1)
      << "opened by the protocol thread alone" << Log;
  EXPECT_EQ(E2E_CountBreakdowns(Log), 0) << Log;
  // A tool: nothing of the viewer's settings is written.
  std::ifstream Stored(E2E_GetConfigHome() + "/Trelmark/KarvelView_V310d/Settings");
  EXPECT_FALSE(Stored.good());
}

TEST_F(CliE2e, CsvHasAHeaderAndOneLinePerTaskAndCycle) {
  CHILD_PROCESS Cli(this->Cli({"--csv", "--cycles", "3", "--delay", "0"}));
  ASSERT_EQ(Cli.Wait(20000), 0) << Cli.Stderr();
  std::vector<std::string> Lines = E2E_SplitLines(Cli.Stdout());
  ASSERT_EQ(Lines.size(), 1u + 3 * E2E_NumTasks);
  EXPECT_EQ(Lines[0], "cycle,ticks,measured,id,name,prio,status,state,data,timeout,stackBase,"
                      "stackSize,stackUsed,load,contextSwitches,stale");
  for (size_t n = 1; n < Lines.size(); n++) {
    SCOPED_TRACE(Lines[n]);
    std::vector<std::string> f = _CsvFields(Lines[n]);
    ASSERT_EQ(f.size(), 16u);
    EXPECT_EQ(f[15], "0");
    const E2E_TASK& e = E2E_aTask[(n - 1) % E2E_NumTasks];
    EXPECT_EQ(f[0], std::to_string((n - 1) / E2E_NumTasks + 1));
    EXPECT_EQ(f[2], "1");
    EXPECT_EQ(f[3], _Hex(e.Id));
    EXPECT_EQ(f[4], e.sName);
    EXPECT_EQ(f[5], std::to_string(e.Prio));
    EXPECT_EQ(f[6], std::to_string(e.Status));
    EXPECT_EQ(f[10], std::to_string(e.Stack.Base));
    EXPECT_NEAR(std::stoi(f[13]), e.Load, 1);
  }
  EXPECT_NE(Lines[2].find(",\"Comm, Rx\","), std::string::npos);
}

TEST_F(CliE2e, TableIsRedrawnInPlaceOnlyOnATerminal) {
  {
    CHILD_PROCESS Cli(this->Cli({"--cycles", "2", "--delay", "0"}));
    ASSERT_EQ(Cli.Wait(20000), 0) << Cli.Stderr();
    std::string Out = Cli.Stdout();
    EXPECT_EQ(E2E_CountLinesWithWords(Out, {"Prio", "Id", "Name", "Status", "Data", "Timeout",
                                            "Stack", "CPULoad", "ContextSwitches"}),
              2)
        << Out;
    EXPECT_EQ(
        E2E_CountLinesWithWords(Out, {"Comm, Rx", "Q", "0008", "400 / 1024 @ 20001800", "25.50%"}),
        2)
        << Out;
    EXPECT_EQ(Out.find('\x1b'), std::string::npos);
  }
  int Master = -1, Slave = -1;
  ASSERT_EQ(openpty(&Master, &Slave, nullptr, nullptr, nullptr), 0);
  CHILD_PROCESS Cli(this->Cli({"--cycles", "2", "--delay", "0"}), Slave);
  close(Slave);
  std::string Out;
  for (;;) { // drained as it comes, so the program never blocks on a full terminal
    struct pollfd Poll = {Master, POLLIN, 0};
    char ac[4096];
    ssize_t n = poll(&Poll, 1, 10000) > 0 ? read(Master, ac, sizeof(ac)) : -1;
    if (n <= 0) {
      break; // the program ended: no writer is left
    }
    Out.append(ac, (size_t)n);
  }
  close(Master);
  EXPECT_EQ(Cli.Wait(5000), 0) << Cli.Stderr();
  EXPECT_EQ(E2E_Count(Out, "\x1b[H"), 2) << Out;
  EXPECT_EQ(E2E_CountLinesWithWords(Out, {"Idle", "Ready", "64/256", "0.05%"}), 2) << Out;
  // Every line of both tables, four of them above the tasks, clears what stood behind it.
  EXPECT_EQ(E2E_Count(Out, "\x1b[K\r\n"), 2 * (4 + E2E_NumTasks)) << Out;
  EXPECT_EQ(E2E_Count(Out, "\x1b[J"), 2) << Out;
}

TEST_F(CliE2e, SilentBoardIsLoggedOnceAndNoCycleIsLostOrRepeated) {
  CHILD_PROCESS Cli(this->Cli({"--json", "--delay", "0"}));
  ASSERT_TRUE(_WaitLines(Cli, 3));
  ASSERT_EQ(pSim->Command("silent 700"), "ok");
  ASSERT_TRUE(
      E2E_WaitFor([&] { return E2E_Count(Cli.Stderr(), "Communication started") == 2; }, 10000))
      << Cli.Stderr();
  size_t NumLines = _CycleLines(Cli.Stdout()).size();
  ASSERT_TRUE(_WaitLines(Cli, NumLines + 2));
  Cli.Signal(SIGINT);
  ASSERT_EQ(Cli.Wait(5000), 0);
  std::string Log = Cli.Stderr();
  EXPECT_EQ(E2E_CountBreakdowns(Log), 1) << Log;
  EXPECT_EQ(E2E_StripStamp(E2E_SplitLines(Log).back()), "All COMPORTS closed");
  std::vector<std::string> Lines = _CycleLines(Cli.Stdout());
  for (size_t n = 0; n < Lines.size(); n++) {
    EXPECT_EQ(nlohmann::json::parse(Lines[n])["cycle"], n + 1);
  }
  // Each change of the link's state, on standard error and as an object of its own.
  std::vector<std::string> States;
  for (const std::string& Line : E2E_SplitLines(Cli.Stdout())) {
    nlohmann::json j = nlohmann::json::parse(Line);
    if (!j.contains("cycle")) {
      States.push_back(j["link"]);
    }
  }
  EXPECT_EQ(States, (std::vector<std::string>{"waiting", "connected", "no-reply", "connected"}));
  EXPECT_EQ(E2E_Count(Log, "karvelview-cli: link: no-reply\n"), 1) << Log;
  EXPECT_EQ(E2E_Count(Log, "karvelview-cli: link: connected\n"), 2) << Log;
}

TEST_F(CliE2e, BothPortsSelectedWithTheBoardOnCom2) {
  CHILD_PROCESS Cli({KARVELVIEW_CLI_PATH, "--port", std::string("COM1=") + E2E_MISSING_PORT,
                     "--port", "COM2=" + pSim->PtyPath(), "--com", "0", "--baud", _BAUD, "--delay",
                     "0", "--cycles", "2", "--json"});
  ASSERT_EQ(Cli.Wait(20000), 0) << Cli.Stderr();
  EXPECT_EQ(_CycleLines(Cli.Stdout()).size(), 2u);
  std::string Log = Cli.Stderr();
  EXPECT_EQ(E2E_Count(Log, "COM1 opened"), 0) << Log;
  EXPECT_EQ(E2E_Count(Log, "COM2 opened (115200 baud"), 1) << Log;
}

TEST_F(CliE2e, InterruptOrTerminationEndsWith0) {
  for (int Sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(Sig);
    CHILD_PROCESS Cli(this->Cli({"--csv", "--delay", "0"}));
    ASSERT_TRUE(_WaitLines(Cli, 2));
    Cli.Signal(Sig);
    EXPECT_EQ(Cli.Wait(5000), 0);
    std::vector<std::string> Log = E2E_SplitLines(Cli.Stderr());
    ASSERT_FALSE(Log.empty());
    EXPECT_EQ(E2E_StripStamp(Log.back()), "All COMPORTS closed");
    EXPECT_EQ(E2E_Count(Cli.Stderr(), "COM1 closed"), 1) << "closed by the protocol thread alone";
  }
}

TEST_F(CliE2e, NoCycleForTheTimeOutExitsWith3) {
  CHILD_PROCESS Cli(this->Cli({"--json", "--delay", "0", "--timeout", "800"}));
  ASSERT_TRUE(_WaitLines(Cli, 1));
  ASSERT_EQ(pSim->Command("silent 10000"), "ok");
  EXPECT_EQ(Cli.Wait(10000), 3);
  std::string Log = Cli.Stderr();
  EXPECT_EQ(E2E_CountBreakdowns(Log), 1) << Log;
  EXPECT_NE(Log.find("karvelview-cli: no cycle committed for 800 ms"), std::string::npos) << Log;
}

// With --stack-alarm the program runs until a task's stack use rises above the threshold,
// then prints that cycle, logs the task and exits with 4. Below it, it runs as without.
TEST_F(CliE2e, StackAlarmExitsWith4WhenATaskCrossesIt) {
  {
    CHILD_PROCESS Cli(
        this->Cli({"--json", "--delay", "0", "--cycles", "3", "--stack-alarm", "40"}));
    EXPECT_EQ(Cli.Wait(10000), 0) << "Main's 812 of 2048 bytes are 39.6 %, less than 40 %";
    EXPECT_EQ(E2E_Count(Cli.Stderr(), "Stack alarm"), 0) << Cli.Stderr();
  }
  CHILD_PROCESS Running(this->Cli({"--json", "--delay", "0", "--stack-alarm", "80"}));
  ASSERT_TRUE(_WaitLines(Running, 2));
  ASSERT_EQ(pSim->Command("stack Comm, Rx 900"), "ok");
  EXPECT_EQ(Running.Wait(10000), 4);
  std::string Log = Running.Stderr();
  EXPECT_EQ(E2E_Count(Log, "Stack alarm: task Comm, Rx (id 20000200) uses 900 of 1024 bytes of "
                           "its stack (87%), more than 80%"),
            1)
      << Log;
  std::vector<std::string> Lines = _CycleLines(Running.Stdout());
  ASSERT_FALSE(Lines.empty());
  nlohmann::json Last = nlohmann::json::parse(Lines.back());
  EXPECT_EQ(Last["tasks"][1]["stack"]["used"], 900) << Lines.back();
}

namespace {
struct CLI_RUN {
  int Exit;
  std::string Stdout;
  std::string Stderr;
};

// A board that reads only frames and needs DelayMs for each reply.
std::vector<std::string> _SlowBoardArgs(int DelayMs) {
  return {"--baud",
          _BAUD,
          "--framed-only",
          "--reply-delay-us",
          std::to_string(DelayMs * 1000),
          "--scenario",
          E2E_WriteTempFile("slow.scn", E2E_acScenario)};
}

// karvelview-cli with --json against that board.
std::vector<std::string> _SlowBoardCli(const SIM_PROCESS& Sim,
                                       const std::vector<std::string>& Extra) {
  std::vector<std::string> Argv = {KARVELVIEW_CLI_PATH,
                                   "--port",
                                   "COM1=" + Sim.PtyPath(),
                                   "--port",
                                   std::string("COM2=") + E2E_MISSING_PORT,
                                   "--baud",
                                   _BAUD,
                                   "--delay",
                                   "0",
                                   "--json"};
  Argv.insert(Argv.end(), Extra.begin(), Extra.end());
  return Argv;
}

// A run against a board of its own that needs 300 ms for each reply.
CLI_RUN _RunAgainstSlowBoard(const std::vector<std::string>& Extra) {
  SIM_PROCESS Sim(_SlowBoardArgs(300));
  EXPECT_FALSE(Sim.PtyPath().empty());
  CHILD_PROCESS Cli(_SlowBoardCli(Sim, Extra));
  int Exit = Cli.Wait(20000);
  return {Exit, Cli.Stdout(), Cli.Stderr()};
}

// Every task of every cycle has the values the board gives the task of its id: a reply
// taken for the answer to a later request puts one task's values under another's id.
void _ExpectTheBoardsTasks(const std::vector<std::string>& Lines) {
  for (const std::string& Line : Lines) {
    nlohmann::json j = nlohmann::json::parse(Line);
    for (const nlohmann::json& t : j["tasks"]) {
      const E2E_TASK* pTask = nullptr;
      for (int i = 0; i < E2E_NumTasks; i++) {
        pTask = t["id"] == _Hex(E2E_aTask[i].Id) ? &E2E_aTask[i] : pTask;
      }
      ASSERT_NE(pTask, nullptr) << Line;
      EXPECT_EQ(t["name"], pTask->sName) << Line;
      EXPECT_EQ(t["prio"], pTask->Prio) << Line;
      EXPECT_EQ(t["status"], pTask->Status) << Line;
      EXPECT_EQ(t["data"], pTask->Data) << Line;
      EXPECT_EQ(t["stack"]["size"], pTask->Stack.Size) << Line;
    }
  }
}
} // namespace

// A board that reads only frames and needs 300 ms for each reply. With the default
// deadline of 200 ms every request times out, and no reply is taken for the answer to a
// later request of the same type: no cycle commits, and the link reads no-reply, never
// connected. With a longer deadline none times out, and every cycle has the board's values.
// Each run gets a board of its own: the first leaves replies on the way.
TEST(CliSlowBoardE2e, ReplyTimeoutLetsASlowBoardThrough) {
  CLI_RUN Default = _RunAgainstSlowBoard({"--cycles", "3", "--timeout", "4000"});
  EXPECT_EQ(Default.Exit, 3) << Default.Stderr;
  std::vector<std::string> Cycles = _CycleLines(Default.Stdout);
  EXPECT_EQ(Cycles.size(), 0u) << Default.Stdout;
  _ExpectTheBoardsTasks(Cycles);
  EXPECT_NE(Default.Stderr.find("karvelview-cli: link: no-reply"), std::string::npos)
      << Default.Stderr;
  EXPECT_EQ(Default.Stderr.find("karvelview-cli: link: connected"), std::string::npos)
      << Default.Stderr;
  // Time enough for a board slowed down further by a loaded machine.
  CLI_RUN Longer =
      _RunAgainstSlowBoard({"--cycles", "3", "--reply-timeout", "2000", "--timeout", "8000"});
  EXPECT_EQ(Longer.Exit, 0) << Longer.Stderr;
  Cycles = _CycleLines(Longer.Stdout);
  EXPECT_EQ(Cycles.size(), 3u);
  _ExpectTheBoardsTasks(Cycles);
  EXPECT_EQ(E2E_CountBreakdowns(Longer.Stderr), 0) << Longer.Stderr;
}

// A run ends while the board has a reply on its way. A run started right after it must not
// take that reply for the answer to its own first request: its cycles commit, with the
// board's values.
TEST(CliSlowBoardE2e, ARunStartedWhileAReplyIsOnItsWayGetsTheBoardsValues) {
  const int DelayMs = 500; // room for the start of the second run
  SIM_PROCESS Sim(_SlowBoardArgs(DelayMs));
  ASSERT_FALSE(Sim.PtyPath().empty());
  const std::vector<std::string> Argv =
      _SlowBoardCli(Sim, {"--reply-timeout", "2000", "--timeout", "10000"});
  size_t NumLogLines;
  {
    CHILD_PROCESS First(Argv);
    ASSERT_TRUE(_WaitLines(First, 1));
    First.Signal(SIGTERM);
    EXPECT_EQ(First.Wait(5000), 0);
    NumLogLines = Sim.LogLines().size();
  }
  std::vector<std::string> SecondArgv = Argv;
  SecondArgv.insert(SecondArgv.end(), {"--cycles", "2"});
  CHILD_PROCESS Second(SecondArgv);
  EXPECT_EQ(Second.Wait(30000), 0) << Second.Stderr();
  std::vector<std::string> Cycles = _CycleLines(Second.Stdout());
  EXPECT_EQ(Cycles.size(), 2u) << Second.Stderr();
  _ExpectTheBoardsTasks(Cycles);
  // The first run's last request and the second's first came closer than a reply's delay.
  std::vector<double> Times;
  std::vector<std::string> Log = Sim.LogLines(&Times);
  ASSERT_GT(Log.size(), NumLogLines);
  ASSERT_GT(NumLogLines, 0u);
  EXPECT_EQ(Log[NumLogLines - 1].rfind("rx ", 0), 0u) << Log[NumLogLines - 1];
  EXPECT_EQ(Log[NumLogLines].rfind("rx ", 0), 0u) << Log[NumLogLines];
  EXPECT_LT(Times[NumLogLines] - Times[NumLogLines - 1], DelayMs / 1000.0);
}

TEST(CliOptionsE2e, ExitStatusOfBadStarts) {
  const std::string Missing = std::string("COM1=") + E2E_MISSING_PORT;
  const std::string Missing2 = std::string("COM2=") + E2E_MISSING_PORT;
  const struct {
    std::vector<std::string> Args;
    int Exit;
    const char* sStderr;
  } aCase[] = {
      {{"--port", Missing, "--com", "1"}, 2, "None of the selected com ports is available !"},
      {{"--port", Missing, "--port", Missing2, "--com", "0"},
       2,
       "None of the selected com ports is available !"},
      {{"--port", Missing2, "--com", "2", "--json"},
       2,
       "None of the selected com ports is available !"},
      {{"--json", "--csv"}, 1, "--json and --csv exclude each other"},
      {{"--baud", "fast"}, 1, "--baud: 'fast' is not a number"},
      {{"--com", "3"}, 1, "--com: '3' is not a number from 0 to 2"},
      {{"--delay", "2001"}, 1, "--delay: '2001' is not a number from 0 to 2000"},
      {{"--port", "COM3=/dev/null"}, 1, "--port: 'COM3=/dev/null' is not COM1=PATH"},
      {{"--cycles"}, 1, "'--cycles' needs a value"},
      {{"--verbose"}, 1, "unknown option '--verbose'"},
      {{"extra"}, 1, "unexpected argument 'extra'"},
      {{"--stack-alarm", "0"}, 1, "--stack-alarm: '0' is not a number from 1 to 100"},
      {{"--stack-alarm", "101"}, 1, "--stack-alarm: '101' is not a number from 1 to 100"},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.sStderr);
    std::vector<std::string> Argv = {KARVELVIEW_CLI_PATH};
    Argv.insert(Argv.end(), c.Args.begin(), c.Args.end());
    CHILD_PROCESS Cli(Argv);
    EXPECT_EQ(Cli.Wait(5000), c.Exit);
    EXPECT_NE(Cli.Stderr().find(c.sStderr), std::string::npos) << Cli.Stderr();
    EXPECT_EQ(Cli.Stdout(), "");
  }
  CHILD_PROCESS Help({KARVELVIEW_CLI_PATH, "--help"});
  EXPECT_EQ(Help.Wait(5000), 0);
  EXPECT_NE(Help.Stdout().find("never writes them"), std::string::npos);
  EXPECT_NE(Help.Stdout().find("4 stack alarm"), std::string::npos);
}
