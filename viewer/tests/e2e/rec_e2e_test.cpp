// Recordings of karvelview-cli against the simulated board, read back with SQLite and with
// the sqlite3 program: what they hold, what a kill -9 and a full disk leave, and the
// queries of docs/recording.md.
#include "E2eUtil.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <memory>
#include <sstream>

#define _BAUD "115200"

namespace {

// The rows of a query, each row its columns as text ("NULL" for none).
std::vector<std::vector<std::string>> _Query(const std::string& Path, const std::string& Sql) {
  std::vector<std::vector<std::string>> Rows;
  sqlite3* pDb = nullptr;
  sqlite3_stmt* pStmt = nullptr;
  EXPECT_EQ(sqlite3_open_v2(Path.c_str(), &pDb, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_prepare_v2(pDb, Sql.c_str(), -1, &pStmt, nullptr), SQLITE_OK)
      << sqlite3_errmsg(pDb) << "\n"
      << Sql;
  while (pStmt && sqlite3_step(pStmt) == SQLITE_ROW) {
    Rows.emplace_back();
    for (int i = 0; i < sqlite3_column_count(pStmt); i++) {
      const unsigned char* s = sqlite3_column_text(pStmt, i);
      Rows.back().push_back(s ? (const char*)s : "NULL");
    }
  }
  sqlite3_finalize(pStmt);
  sqlite3_close(pDb);
  return Rows;
}

std::string _Value(const std::string& Path, const std::string& Sql) {
  std::vector<std::vector<std::string>> Rows = _Query(Path, Sql);
  return Rows.empty() || Rows[0].empty() ? "" : Rows[0][0];
}

std::vector<std::string> _JsonCycles(const std::string& Text) {
  std::vector<std::string> Lines;
  for (const std::string& Line : E2E_SplitLines(Text)) {
    if (Line.find("\"cycle\"") != std::string::npos) {
      Lines.push_back(Line);
    }
  }
  return Lines;
}

// karvelview-cli recording into Path from the board at Pty; Before goes in front (prlimit).
std::vector<std::string> _RecordingCli(const std::string& Pty, const std::string& Path,
                                       const std::vector<std::string>& Args,
                                       const std::vector<std::string>& Before = {}) {
  std::vector<std::string> Argv = Before;
  Argv.insert(Argv.end(),
              {KARVELVIEW_CLI_PATH, "--port", "COM1=" + Pty, "--port",
               std::string("COM2=") + E2E_MISSING_PORT, "--baud", _BAUD, "--record", Path});
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  return Argv;
}

class RecE2e : public ::testing::Test {
protected:
  void SetUp() override {
    pSim = std::make_unique<SIM_PROCESS>(std::vector<std::string>{
        "--baud", _BAUD, "--scenario", E2E_WriteTempFile("board.scn", E2E_acScenario)});
    ASSERT_FALSE(pSim->PtyPath().empty());
    static int _Num;
    Path = E2E_WriteTempFile("rec" + std::to_string(++_Num) + ".db", "");
    remove(Path.c_str()); // a recording goes to a new file only
  }

  std::vector<std::string> Cli(const std::vector<std::string>& Args,
                               const std::vector<std::string>& Before = {}) const {
    return _RecordingCli(pSim->PtyPath(), Path, Args, Before);
  }

  // Every recorded cycle has one row a task, and between two cycles lie the frames that
  // made the later one: its system information, its task list and one reply a task (and
  // those of an attempt that a time-out cut short, on a loaded machine).
  void ExpectWholeCycles() const {
    EXPECT_EQ(_Value(Path, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(_Value(Path, "SELECT count(*) FROM cycles c WHERE num_tasks != "
                           "(SELECT count(*) FROM tasks t WHERE t.cycle = c.cycle)"),
              "0");
    EXPECT_EQ(_Value(Path, "SELECT count(*) FROM cycles c WHERE (SELECT count(*) FROM frames f "
                           "WHERE f.dir = 'rx' AND f.type = 116 AND f.t_us <= c.t_us AND f.t_us > "
                           "ifnull((SELECT max(t_us) FROM cycles p WHERE p.cycle < c.cycle), -1)) "
                           "< c.num_tasks"),
              "0");
  }

  std::unique_ptr<SIM_PROCESS> pSim;
  std::string Path;
};

// The frames are those on the line: a checksum that adds up, the delimiters of their
// direction, and the requests of the cycle in their order.
TEST_F(RecE2e, KeepsFramesCyclesTasksSettingsAndLinkStates) {
  CHILD_PROCESS Cli(this->Cli({"--json", "--cycles", "4", "--delay", "30"}));
  ASSERT_EQ(Cli.Wait(20000), 0) << Cli.Stderr();
  EXPECT_EQ(_Value(Path, "PRAGMA user_version"), "1");
  EXPECT_EQ(_Value(Path, "PRAGMA journal_mode"), "wal");
  auto Settings = _Query(Path, "SELECT name, value FROM settings WHERE t_us = 0 ORDER BY name");
  std::map<std::string, std::string> Setting;
  for (const auto& Row : Settings) {
    Setting[Row[0]] = Row[1];
  }
  EXPECT_EQ(Setting["baud_rate"], _BAUD);
  EXPECT_EQ(Setting["update_delay_ms"], "30");
  EXPECT_EQ(Setting["reply_timeout_ms"], "200");
  EXPECT_EQ(Setting["port"], pSim->PtyPath());
  EXPECT_NE(_Value(Path, "SELECT value FROM settings WHERE name = 'stopped_us'"), "");

  std::vector<std::string> Json = _JsonCycles(Cli.Stdout());
  ASSERT_EQ(Json.size(), 4u);
  auto Cycles = _Query(Path, "SELECT cycle, ticks, num_tasks, cpu, version FROM cycles");
  ASSERT_GE(Cycles.size(), 4u);
  for (size_t n = 0; n < Json.size(); n++) {
    SCOPED_TRACE(Json[n]);
    nlohmann::json j = nlohmann::json::parse(Json[n]);
    EXPECT_EQ(Cycles[n][0], std::to_string(n + 1));
    EXPECT_EQ(Cycles[n][1], std::to_string((unsigned)j["ticks"]));
    EXPECT_EQ(Cycles[n][2], std::to_string(E2E_NumTasks));
    EXPECT_EQ(Cycles[n][3], E2E_CPU);
    EXPECT_EQ(Cycles[n][4], std::to_string(E2E_VERSION));
    auto Tasks = _Query(Path, "SELECT id, name, prio, status, load, stack_base, stack_size, "
                              "stack_used, data, timeout FROM tasks WHERE cycle = " +
                                  std::to_string(n + 1) + " ORDER BY slot");
    ASSERT_EQ(Tasks.size(), (size_t)E2E_NumTasks);
    for (int i = 0; i < E2E_NumTasks; i++) {
      const E2E_TASK& e = E2E_aTask[i];
      EXPECT_EQ(Tasks[i][0], std::to_string(e.Id));
      EXPECT_EQ(Tasks[i][1], e.sName);
      EXPECT_EQ(Tasks[i][2], std::to_string(e.Prio));
      EXPECT_EQ(Tasks[i][3], std::to_string(e.Status));
      EXPECT_EQ(Tasks[i][4], std::to_string((int)j["tasks"][i]["load"]));
      EXPECT_EQ(Tasks[i][5], std::to_string(e.Stack.Base));
      EXPECT_EQ(Tasks[i][6], std::to_string(e.Stack.Size));
      EXPECT_EQ(Tasks[i][7], std::to_string(e.Stack.Used));
      EXPECT_EQ(Tasks[i][8], std::to_string(e.Data));
      EXPECT_EQ(Tasks[i][9], std::to_string(e.Timeout));
    }
  }
  ExpectWholeCycles();

  sqlite3* pDb = nullptr;
  ASSERT_EQ(sqlite3_open_v2(Path.c_str(), &pDb, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* pStmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(pDb, "SELECT t_us, dir, type, data FROM frames ORDER BY id", -1,
                               &pStmt, nullptr),
            SQLITE_OK);
  std::string Requests;
  long LastUs = -1;
  int NumRx = 0;
  while (sqlite3_step(pStmt) == SQLITE_ROW) {
    long Us = (long)sqlite3_column_int64(pStmt, 0);
    std::string Dir = (const char*)sqlite3_column_text(pStmt, 1);
    const uint8_t* d = (const uint8_t*)sqlite3_column_blob(pStmt, 3);
    int n = sqlite3_column_bytes(pStmt, 3);
    EXPECT_GE(Us, LastUs);
    LastUs = Us;
    ASSERT_GE(n, 6) << Dir;
    EXPECT_EQ(d[2], n - 5);
    EXPECT_EQ(sqlite3_column_int(pStmt, 2), d[3]);
    uint8_t Sum = d[2];
    for (int i = 3; i < n - 2; i++) {
      Sum = (uint8_t)(Sum + d[i]);
    }
    if (Dir == "tx") {
      EXPECT_EQ(d[0], 0xED);
      EXPECT_EQ(d[1], 0x8C);
      EXPECT_EQ((uint8_t)(Sum + d[n - 2]), 0) << "the sender's checksum";
      EXPECT_EQ(d[n - 1], 0x8D);
      Requests += (char)d[3];
    } else {
      ASSERT_EQ(Dir, "rx");
      EXPECT_EQ(d[0], 0x8C);
      EXPECT_EQ(d[1], 0xED);
      EXPECT_EQ(Sum, d[n - 2]) << "the board's checksum";
      NumRx++;
    }
  }
  sqlite3_finalize(pStmt);
  sqlite3_close(pDb);
  EXPECT_EQ(Requests.substr(0, 3 * (2 + E2E_NumTasks)), "slttttslttttsltttt");
  EXPECT_GE(NumRx, 4 * (2 + E2E_NumTasks));
  auto States = _Query(Path, "SELECT state FROM link_states ORDER BY rowid");
  ASSERT_GE(States.size(), 2u);
  EXPECT_EQ(States[0][0], "waiting");
  EXPECT_EQ(States[1][0], "connected");
}

// The program is killed between two commits, in the middle of a cycle's frames: the file
// opens, every cycle in it is whole, and none that was printed is missing.
TEST_F(RecE2e, KillDashNineLeavesReadableFileWithWholeCycles) {
  CHILD_PROCESS Cli(this->Cli({"--json", "--delay", "0"}));
  ASSERT_TRUE(E2E_WaitFor([&] { return _JsonCycles(Cli.Stdout()).size() >= 6; }, 20000));
  Cli.Signal(SIGKILL);
  Cli.Wait(5000);
  size_t NumPrinted = _JsonCycles(Cli.Stdout()).size();
  std::ifstream Wal(Path + "-wal");
  EXPECT_TRUE(Wal.good()) << "the write-ahead log is left as it was";
  CHILD_PROCESS Shell({"/usr/bin/sqlite3", Path, "SELECT count(*) FROM cycles"});
  ASSERT_EQ(Shell.Wait(10000), 0) << Shell.Stderr();
  EXPECT_GE(std::stoul(Shell.Stdout()), NumPrinted);
  ExpectWholeCycles();
  EXPECT_EQ(_Value(Path, "SELECT count(*) FROM settings WHERE name = 'stopped_us'"), "0");
}

// A disk that fills up (a tmpfs of 256 KB, where the test may mount one) and a file-size
// limit of 96 KB: the recording stops with one clear line after some cycles, every cycle in
// it is whole, and the program prints every cycle it was asked for.
TEST_F(RecE2e, FullDiskStopsTheRecordingAndTheLinkGoesOn) {
  const struct {
    const char* sName;
    bool IsTmpfs;
    const char* sReason;
  } aCase[] = {
      {"file-size limit", false, "disk I/O error (the file-size limit is 98304 bytes)"},
      {"full tmpfs", true, "the disk is full"},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.sName);
    std::string Dir = Path + ".dir";
    std::vector<std::string> Before = {"/usr/bin/prlimit", "--fsize=98304", "--"};
    if (c.IsTmpfs) {
      mkdir(Dir.c_str(), 0700);
      if (mount("tmpfs", Dir.c_str(), "tmpfs", 0, "size=256k") != 0) {
        rmdir(Dir.c_str());
        std::cout << "[ SKIPPED  ] " << c.sName << ": cannot mount a tmpfs here\n";
        continue;
      }
      Path = Dir + "/rec.db";
      Before.clear();
    }
    CHILD_PROCESS Cli(this->Cli({"--json", "--cycles", "40", "--delay", "0"}, Before));
    EXPECT_EQ(Cli.Wait(60000), 0) << Cli.Stderr();
    EXPECT_EQ(_JsonCycles(Cli.Stdout()).size(), 40u);
    std::string Log = Cli.Stderr();
    EXPECT_EQ(E2E_Count(Log, "Recording stopped: "), 1) << Log;
    EXPECT_EQ(E2E_Count(Log, c.sReason), 1) << Log;
    EXPECT_EQ(E2E_Count(Log, "Recording to " + Path + " ended"), 0) << Log;
    int NumRecorded = std::stoi(_Value(Path, "SELECT count(*) FROM cycles"));
    EXPECT_GT(NumRecorded, 0);
    EXPECT_LT(NumRecorded, 40);
    ExpectWholeCycles();
    if (c.IsTmpfs) {
      umount(Dir.c_str());
      rmdir(Dir.c_str());
    }
  }
}

TEST_F(RecE2e, AnExistingFileIsNotOverwritten) {
  std::ofstream(Path) << "precious";
  CHILD_PROCESS Cli(this->Cli({"--json", "--cycles", "1"}));
  EXPECT_EQ(Cli.Wait(10000), 1);
  EXPECT_NE(Cli.Stderr().find("--record: " + Path + " exists already"), std::string::npos)
      << Cli.Stderr();
  std::ifstream In(Path);
  std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Text, "precious");
}

// Every query of the documentation runs on a real recording and gives rows.
TEST_F(RecE2e, TheDocumentedQueriesRun) {
  CHILD_PROCESS Cli(this->Cli({"--json", "--cycles", "3", "--delay", "0"}));
  ASSERT_EQ(Cli.Wait(20000), 0) << Cli.Stderr();
  std::ifstream Doc(KARVEL_SOURCE_DIR "/docs/recording.md");
  ASSERT_TRUE(Doc.good());
  std::vector<std::string> Queries;
  std::string Line;
  bool InQuery = false;
  while (std::getline(Doc, Line)) {
    if (Line == "```sql") {
      Queries.emplace_back();
      InQuery = true;
    } else if (Line == "```") {
      InQuery = false;
    } else if (InQuery) {
      Queries.back() += Line + "\n";
    }
  }
  ASSERT_EQ(Queries.size(), 3u);
  const size_t aMinLines[] = {1 + 3u * E2E_NumTasks, 2, 1 + 2 + 2};
  for (size_t i = 0; i < Queries.size(); i++) {
    SCOPED_TRACE(Queries[i]);
    CHILD_PROCESS Shell({"/usr/bin/sqlite3", "-header", Path, Queries[i]});
    ASSERT_EQ(Shell.Wait(10000), 0) << Shell.Stderr();
    EXPECT_EQ(Shell.Stderr(), "");
    EXPECT_GE(E2E_SplitLines(Shell.Stdout()).size(), aMinLines[i]) << Shell.Stdout();
  }
}

} // namespace

namespace {

// A live run against a board with the given faults, recorded; returns what it printed.
std::string _RecordLive(const std::vector<std::string>& SimArgs,
                        const std::vector<std::string>& CliArgs, const std::string& Path) {
  std::vector<std::string> Args = {"--baud", _BAUD, "--scenario",
                                   E2E_WriteTempFile("board.scn", E2E_acScenario)};
  Args.insert(Args.end(), SimArgs.begin(), SimArgs.end());
  SIM_PROCESS Sim(Args);
  EXPECT_FALSE(Sim.PtyPath().empty());
  CHILD_PROCESS Cli(_RecordingCli(Sim.PtyPath(), Path, CliArgs));
  EXPECT_EQ(Cli.Wait(60000), 0) << Cli.Stderr();
  return Cli.Stdout();
}

std::string _NewPath(const std::string& Name) {
  std::string Path = E2E_WriteTempFile(Name, "");
  remove(Path.c_str());
  return Path;
}

CHILD_PROCESS* _Replay(const std::string& Path, const std::vector<std::string>& Args) {
  std::vector<std::string> Argv = {KARVELVIEW_CLI_PATH, "--replay", Path};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  return new CHILD_PROCESS(Argv);
}

} // namespace

// The replay prints what the live run printed, line for line, at every speed: the cycles
// with their loads and the changes of the link's state, also around a board that falls
// silent, loses, corrupts and delays replies and sends noise.
TEST(ReplayE2e, PrintsWhatTheLiveRunPrinted) {
  const struct {
    const char* sName;
    std::vector<std::string> SimArgs;
    const char* sCycles;
  } aBoard[] = {
      {"a board that answers", {}, "6"},
      {"a board with faults",
       {"--at", "150:silent 500", "--at", "1400:drop 2", "--at", "2000:corrupt 1", "--at",
        "2200:garbage 20", "--at", "2400:late 300"},
       "30"},
  };
  for (const auto& b : aBoard) {
    SCOPED_TRACE(b.sName);
    std::string Path = _NewPath("live.db");
    std::string Live =
        _RecordLive(b.SimArgs, {"--json", "--delay", "30", "--cycles", b.sCycles}, Path);
    ASSERT_EQ(_JsonCycles(Live).size(), (size_t)std::stoi(b.sCycles));
    if (!b.SimArgs.empty()) {
      EXPECT_GE(E2E_Count(Live, "{\"link\":\"no-reply\"}"), 2) << Live;
    }
    for (const char* sSpeed : {"max", "1", "7"}) {
      SCOPED_TRACE(sSpeed);
      std::unique_ptr<CHILD_PROCESS> pReplay(
          _Replay(Path, {"--json", "--speed", sSpeed, "--cycles", b.sCycles}));
      ASSERT_EQ(pReplay->Wait(60000), 0) << pReplay->Stderr();
      EXPECT_EQ(pReplay->Stdout(), Live);
    }
    // Without a number of cycles the replay ends with the recording, which may hold a
    // cycle that the live run committed but did not print before it ended.
    std::unique_ptr<CHILD_PROCESS> pAll(_Replay(Path, {"--json", "--speed", "max"}));
    ASSERT_EQ(pAll->Wait(60000), 0) << pAll->Stderr();
    std::string All = pAll->Stdout();
    EXPECT_EQ(All.substr(0, Live.size()), Live);
    EXPECT_LE(_JsonCycles(All).size(), _JsonCycles(Live).size() + 1);
  }
}

// The recorded pace: a replay at the recorded speed cannot end before the recording's time
// has passed (a loaded machine only makes it later); ten times faster it prints the same.
TEST(ReplayE2e, RecordedSpeedTakesTheRecordedTime) {
  std::string Path = _NewPath("pace.db");
  std::string Live = _RecordLive({}, {"--json", "--delay", "100", "--cycles", "5"}, Path);
  double RecordedS = std::stod(_Value(Path, "SELECT max(t_us) - min(t_us) FROM frames")) / 1e6;
  for (const char* sSpeed : {"1", "10"}) {
    SCOPED_TRACE(sSpeed);
    auto Start = std::chrono::steady_clock::now();
    std::unique_ptr<CHILD_PROCESS> pReplay(
        _Replay(Path, {"--json", "--speed", sSpeed, "--cycles", "5"}));
    ASSERT_EQ(pReplay->Wait(60000), 0) << pReplay->Stderr();
    double Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    EXPECT_EQ(pReplay->Stdout(), Live);
    EXPECT_GE(Seconds, 0.9 * RecordedS / std::stoi(sSpeed))
        << "the recording is " << RecordedS << " s";
  }
}

// Files that are no recording of this version are refused with their reason, before any
// port is opened.
TEST(ReplayE2e, RefusesANewerSchemaAndFilesThatAreNoRecording) {
  std::string Newer = _NewPath("newer.db");
  _RecordLive({}, {"--json", "--cycles", "1"}, Newer);
  CHILD_PROCESS Bump({"/usr/bin/sqlite3", Newer, "PRAGMA user_version = 2"});
  ASSERT_EQ(Bump.Wait(10000), 0) << Bump.Stderr();
  std::string Other = _NewPath("other.db");
  CHILD_PROCESS Make({"/usr/bin/sqlite3", Other, "CREATE TABLE t(x); INSERT INTO t VALUES (1)"});
  ASSERT_EQ(Make.Wait(10000), 0) << Make.Stderr();
  std::string Text = E2E_WriteTempFile("notes.txt", "not a database at all, just some text\n");
  const struct {
    std::string Path;
    std::string sError;
  } aCase[] = {
      {Newer, Newer + " was recorded by a newer KarvelView (schema version 2; this one reads up "
                      "to 1)"},
      {Other, Other + " is no KarvelView recording"},
      {Text, Text + ": cannot be read as a recording (file is not a database)"},
      {Text + ".missing", Text + ".missing: cannot be read as a recording (unable to open "
                                 "database file)"},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.Path);
    std::unique_ptr<CHILD_PROCESS> pReplay(_Replay(c.Path, {"--json"}));
    EXPECT_EQ(pReplay->Wait(10000), 1);
    EXPECT_EQ(pReplay->Stderr(), "karvelview-cli: --replay: " + c.sError + "\n");
    EXPECT_EQ(pReplay->Stdout(), "");
  }
}

TEST(ReplayE2e, BadReplayOptionsExitWith1) {
  const struct {
    std::vector<std::string> Args;
    const char* sStderr;
  } aCase[] = {
      {{"--replay", "a.db", "--record", "b.db"}, "--record and --replay exclude each other"},
      {{"--replay", "a.db", "--speed", "0"}, "--speed: '0' is not a number from 1 to 100"},
      {{"--replay", "a.db", "--speed", "101"}, "--speed: '101' is not a number from 1 to 100"},
      {{"--replay", "a.db", "--speed", "fast"}, "--speed: 'fast' is not a number from 1 to 100"},
      {{"--replay"}, "'--replay' needs a value"},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.sStderr);
    std::vector<std::string> Argv = {KARVELVIEW_CLI_PATH};
    Argv.insert(Argv.end(), c.Args.begin(), c.Args.end());
    CHILD_PROCESS Cli(Argv);
    EXPECT_EQ(Cli.Wait(10000), 1);
    EXPECT_NE(Cli.Stderr().find(c.sStderr), std::string::npos) << Cli.Stderr();
  }
}

// A file made elsewhere that breaks the schema's rules (frames without a direction or bytes,
// a frame longer than any on the line) replays without harm and ends with the recording.
TEST(ReplayE2e, AFileThatBreaksTheSchemasRulesEndsCleanly) {
  std::string Path = _NewPath("broken.db");
  CHILD_PROCESS Make({"/usr/bin/sqlite3", Path,
                      "PRAGMA application_id = 1263948363; PRAGMA user_version = 1;"
                      "CREATE TABLE settings(t_us, name, value); CREATE TABLE cycles(cycle, t_us);"
                      "CREATE TABLE link_states(t_us, state);"
                      "CREATE TABLE frames(id INTEGER PRIMARY KEY, t_us, dir, type, data);"
                      "INSERT INTO frames(t_us, dir, data) VALUES (5, 'tx', x'ED8C01738C8D'),"
                      " (10, NULL, x'8CED0173748D'), (20, 'rx', NULL),"
                      " (30, 'rx', zeroblob(4000)), (40, 'sideways', x'00'), (50, 'tx', NULL);"});
  ASSERT_EQ(Make.Wait(10000), 0) << Make.Stderr();
  std::unique_ptr<CHILD_PROCESS> pReplay(_Replay(Path, {"--json", "--speed", "max"}));
  EXPECT_EQ(pReplay->Wait(20000), 0) << pReplay->Stderr();
  // The bytes of the row behind the request, received whatever their direction says, are a
  // system information reply: the link comes up, and no cycle completes.
  EXPECT_EQ(pReplay->Stdout(), "{\"link\":\"waiting\"}\n{\"link\":\"connected\"}\n");
}

// One cycle for each line on standard input; at its end the rest runs on, and the output is
// the live run's.
TEST(ReplayE2e, StepModeLetsOneCycleThroughForEachLine) {
  std::string Path = _NewPath("step.db");
  std::string Live = _RecordLive({}, {"--json", "--delay", "30", "--cycles", "5"}, Path);
  std::string OutPath = E2E_WriteTempFile("step.out", "");
  int aIn[2];
  ASSERT_EQ(pipe(aIn), 0);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, aIn[0], 0);
  posix_spawn_file_actions_addclose(&Actions, aIn[1]);
  posix_spawn_file_actions_addopen(&Actions, 1, OutPath.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> Args = {KARVELVIEW_CLI_PATH, "--replay", Path,       "--json",
                                   "--speed",           "step",     "--cycles", "5"};
  std::vector<char*> apArg;
  for (std::string& s : Args) {
    apArg.push_back(&s[0]);
  }
  apArg.push_back(nullptr);
  pid_t Pid = -1;
  ASSERT_EQ(posix_spawn(&Pid, apArg[0], &Actions, nullptr, apArg.data(), environ), 0);
  posix_spawn_file_actions_destroy(&Actions);
  close(aIn[0]);
  auto NumPrinted = [&] {
    std::ifstream In(OutPath);
    std::stringstream Text;
    Text << In.rdbuf();
    return _JsonCycles(Text.str()).size();
  };
  // The first cycle runs, then the replay waits for a line before each next one.
  EXPECT_TRUE(E2E_WaitFor([&] { return NumPrinted() == 1; }, 20000));
  E2E_SleepMs(300);
  EXPECT_EQ(NumPrinted(), 1u);
  ASSERT_EQ(write(aIn[1], "\n\n", 2), 2);
  EXPECT_TRUE(E2E_WaitFor([&] { return NumPrinted() == 3; }, 20000));
  E2E_SleepMs(300);
  EXPECT_EQ(NumPrinted(), 3u);
  close(aIn[1]);
  int Status = -1;
  ASSERT_EQ(waitpid(Pid, &Status, 0), Pid);
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
  std::ifstream In(OutPath);
  std::stringstream Text;
  Text << In.rdbuf();
  EXPECT_EQ(Text.str(), Live);
}
