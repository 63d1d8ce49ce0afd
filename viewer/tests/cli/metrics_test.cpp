// The metrics of karvelview-cli: the exposition text, checked by Prometheus's own promtool,
// and the HTTP endpoint, which must serve a scrape while the task model changes and turn
// every other request away.
#include "CLI_Metrics.h"
#include "CLI_MetricsServer.h"

#include "LINK.h"
#include "TASK.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// Clears the slot and fills it with fixed values that the expected samples repeat: Status 0xF0 as
// 240, 300 stack bytes used and 77 context switches. Load is in hundredths of a percent, so 10000
// is full load.
void _SetTask(TASK_INFO* pTask, uint32_t Id, const char* sName, int32_t Load) {
  *pTask = TASK_INFO{};
  pTask->Id = Id;
  snprintf(pTask->Name, sizeof(pTask->Name), "%s", sName);
  pTask->Prio = 100;
  pTask->Status = 0xF0;
  pTask->Stack = {0x20001000, 1024, 300};
  pTask->Load = Load;
  pTask->NumContextSwitches = 77;
}

// Two boards: the first has names that need escaping, a repeated task and two tasks of one
// name; the second has not committed a cycle yet.
std::vector<CLI_BOARD_METRICS> _Fleet() {
  std::vector<CLI_BOARD_METRICS> aBoard(2);
  CLI_BOARD_METRICS& a = aBoard[0];
  a = CLI_BOARD_METRICS{};
  a.Board = "rack \"A\"";
  a.Snap.Version = 310;
  snprintf(a.Snap.CpuName, sizeof(a.Snap.CpuName), "Cortex-M3");
  _SetTask(&a.Snap.Tasks[0], 0x100, "say \"hi\"", 1234);
  _SetTask(&a.Snap.Tasks[1], 0x200, "a\\b", 10000);
  _SetTask(&a.Snap.Tasks[2], 0x300, "two\nlines", 5);
  // Three bytes that are not valid UTF-8; each must come out as its own U+FFFD.
  _SetTask(&a.Snap.Tasks[3], 0x400, "bad\xFF\xC0\xAF", 0);
  _SetTask(&a.Snap.Tasks[4], 0x100, "say \"hi\"", 999); // a repeat of slot 0
  _SetTask(&a.Snap.Tasks[5], 0x500, "a\\b", 1);         // same name, another task
  // Six slots are filled, but slot 4 repeats the id of slot 0, so five tasks are expected in the
  // output.
  a.Snap.NumTasks = 6;
  a.Link = LINK_CONNECTED;
  a.NumCycles = 12;
  a.CyclesPerSecond = 4.5;
  a.SecondsSinceCycle = 0.25;
  // The other kinds stay at zero and are still served, because every board has a sample for each
  // kind.
  a.aNumErrors[CLI_ERROR_CHECKSUM] = 3;
  CLI_BOARD_METRICS& b = aBoard[1];
  b = CLI_BOARD_METRICS{};
  b.Board = "bench";
  b.Link = LINK_NO_PORT;
  // A negative value means that no cycle has been seen yet; it is served as +Inf.
  b.SecondsSinceCycle = -1;
  return aBoard;
}

std::string _TempPath(const char* sName) {
  return ::testing::TempDir() + sName;
}

// Prometheus's own parser and linter; 0 when it accepts the text.
int _PromtoolCheck(const std::string& Text, std::string* pReport) {
  std::string Path = _TempPath("metrics.txt");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before promtool reads it.
  std::ofstream(Path, std::ios::binary) << Text;
  // The error output is joined to the standard output, so that promtool's complaints reach the
  // report shown on failure.
  std::string Command = "promtool check metrics < '" + Path + "' 2>&1";
  FILE* pPipe = popen(Command.c_str(), "r");
  char acBuf[512];
  size_t n;
  while (pPipe && (n = fread(acBuf, 1, sizeof(acBuf), pPipe)) > 0) {
    pReport->append(acBuf, n);
  }
  // The result is the wait status of the shell, so it is also nonzero when promtool is not
  // installed: the tests then fail instead of passing unchecked.
  return pPipe ? pclose(pPipe) : -1;
}

// Returns only lines ended by a line feed; text after the last one is left out, so an unfinished
// last sample is not found by _HasLine.
std::vector<std::string> _Lines(const std::string& Text) {
  std::vector<std::string> aLine;
  size_t Pos = 0;
  for (size_t End; (End = Text.find('\n', Pos)) != std::string::npos; Pos = End + 1) {
    aLine.push_back(Text.substr(Pos, End - Pos));
  }
  return aLine;
}

// Compares whole lines. A search for a substring would accept a sample of 12 where 1 is expected.
bool _HasLine(const std::string& Text, const std::string& Line) {
  std::vector<std::string> aLine = _Lines(Text);
  return std::find(aLine.begin(), aLine.end(), Line) != aLine.end();
}
} // namespace

TEST(CliMetrics, ExpositionIsValidAndEscapesTextsFromTheBoard) {
  std::vector<CLI_BOARD_METRICS> aBoard = _Fleet();
  std::string Text = CLI_FormatMetrics(aBoard.data(), (int)aBoard.size());
  std::string Report;
  EXPECT_EQ(_PromtoolCheck(Text, &Report), 0) << Report << Text;

  // The ratio is Load divided by 10000: 1234 gives 0.1234 and 5 gives 0.0005. The two tasks named
  // a\b differ only in their id label, which keeps their series apart.
  const char* const asLine[] = {
      "karvel_task_cpu_load_ratio{board=\"rack \\\"A\\\"\",task=\"say \\\"hi\\\"\",id=\"0x100\"} "
      "0.1234",
      "karvel_task_cpu_load_ratio{board=\"rack \\\"A\\\"\",task=\"a\\\\b\",id=\"0x200\"} 1",
      "karvel_task_cpu_load_ratio{board=\"rack \\\"A\\\"\",task=\"two\\nlines\",id=\"0x300\"} "
      "0.0005",
      "karvel_task_cpu_load_ratio{board=\"rack \\\"A\\\"\",task=\"bad\xEF\xBF\xBD\xEF\xBF\xBD\xEF"
      "\xBF\xBD\",id=\"0x400\"} 0",
      "karvel_task_cpu_load_ratio{board=\"rack \\\"A\\\"\",task=\"a\\\\b\",id=\"0x500\"} 0.0001",
      "karvel_task_status{board=\"rack \\\"A\\\"\",task=\"a\\\\b\",id=\"0x500\"} 240",
      "karvel_task_stack_used_bytes{board=\"rack \\\"A\\\"\",task=\"a\\\\b\",id=\"0x500\"} 300",
      "karvel_task_context_switches_total{board=\"rack \\\"A\\\"\",task=\"a\\\\b\",id=\"0x500\"} "
      "77",
      "karvel_board_info{board=\"rack \\\"A\\\"\",version=\"3.10\",cpu=\"Cortex-M3\"} 1",
      "karvel_board_cycles_total{board=\"rack \\\"A\\\"\"} 12",
      "karvel_board_cycles_per_second{board=\"rack \\\"A\\\"\"} 4.5",
      "karvel_board_seconds_since_cycle{board=\"rack \\\"A\\\"\"} 0.25",
      "karvel_board_seconds_since_cycle{board=\"bench\"} +Inf",
      "karvel_board_link_state{board=\"rack \\\"A\\\"\",state=\"connected\"} 1",
      "karvel_board_link_state{board=\"rack \\\"A\\\"\",state=\"no-port\"} 0",
      "karvel_board_link_state{board=\"bench\",state=\"no-port\"} 1",
      "karvel_board_errors_total{board=\"rack \\\"A\\\"\",kind=\"checksum\"} 3",
      "karvel_board_errors_total{board=\"bench\",kind=\"timeout\"} 0",
  };
  for (const char* sLine : asLine) {
    EXPECT_TRUE(_HasLine(Text, sLine)) << sLine;
  }

  // One sample a series; every family's samples follow its one # HELP and # TYPE.
  std::set<std::string> Series;
  std::map<std::string, int> NumSamples;
  std::string Family;
  for (const std::string& Line : _Lines(Text)) {
    if (Line.rfind("# TYPE ", 0) == 0) {
      // The family name starts after the seven characters of "# TYPE " and runs to the next space.
      Family = Line.substr(7, Line.find(' ', 7) - 7);
      // Has to come before the assignment below, which creates the entry.
      EXPECT_EQ(NumSamples.count(Family), 0u) << "family " << Family << " twice";
      NumSamples[Family] = 0;
      continue;
    }
    if (Line.rfind("#", 0) == 0) {
      continue;
    }
    EXPECT_EQ(Line.rfind(Family, 0), 0u) << Line << " outside its family";
    // A series is the name with its labels, that is, everything before the last space. The search
    // runs from the end because label values such as rack "A" contain spaces themselves. insert()
    // reports false for a series already seen.
    EXPECT_TRUE(Series.insert(Line.substr(0, Line.rfind(' '))).second) << Line;
    NumSamples[Family]++;
  }
  // All five belong to the first board; the second has no tasks and adds none.
  EXPECT_EQ(NumSamples["karvel_task_cpu_load_ratio"], 5) << "the repeated task is left out";
  // Each board has one sample for every state, with 1 for the current state and 0 for the others,
  // hence the factor of two.
  EXPECT_EQ(NumSamples["karvel_board_link_state"], 2 * LINK_NUM_STATES);
  EXPECT_EQ(NumSamples["karvel_board_errors_total"], 2 * CLI_NUM_ERROR_KINDS);
}

// Samples that had only the board label lose their braces too, while the link state keeps its
// state label.
TEST(CliMetrics, AOneBoardRunHasNoBoardLabel) {
  CLI_BOARD_METRICS Board{};
  Board.Link = LINK_WAITING;
  Board.SecondsSinceCycle = -1;
  std::string Text = CLI_FormatMetrics(&Board, 1);
  EXPECT_TRUE(_HasLine(Text, "karvel_board_cycles_total 0")) << Text;
  EXPECT_TRUE(_HasLine(Text, "karvel_board_link_state{state=\"waiting\"} 1")) << Text;
  std::string Report;
  EXPECT_EQ(_PromtoolCheck(Text, &Report), 0) << Report;
}

// The time stamp in front of a line is optional, and -1 means that the line is not an error. The
// word "Timeout" by itself is not enough to count as one.
TEST(CliMetrics, LogLinesAreCountedByKind) {
  const struct {
    const char* sLine;
    int Kind;
  } aCase[] = {
      {"003:120: Com-breakdown: Timeout. Stage 3:2", CLI_ERROR_TIMEOUT},
      {"000:010: First start delimiter incorrect, 4 byte(s) dropped", CLI_ERROR_FRAMING},
      {"Second start delimiter incorrect", CLI_ERROR_FRAMING},
      {"010:000: Empty packet received", CLI_ERROR_FRAMING},
      {"010:000: Illegal checksum, packet ignored", CLI_ERROR_CHECKSUM},
      {"010:000: Rx error, buffer erased", CLI_ERROR_OVERFLOW},
      {"010:000: TASK: Too much data received", CLI_ERROR_OVERFLOW},
      {"010:000: Expected sysinfo packet (type 73), received type 6c", CLI_ERROR_BAD_REPLY},
      {"010:000: Invalid task reply (NAT ?) when reading task status", CLI_ERROR_BAD_REPLY},
      {"010:000: Late reply (type 74) dropped", CLI_ERROR_LATE_REPLY},
      {"000:011: Communication started", -1},
      {"000:001: COM1 opened (38400 baud, Handle 3)", -1},
      {"", -1},
      {"Timeout", -1},
  };
  CLI_ERROR_COUNTS Counts;
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.sLine);
    EXPECT_EQ(CLI_ClassifyLogLine(c.sLine, strlen(c.sLine)), c.Kind);
    // Lines of kind -1 are passed on as well and must leave the counters alone.
    CLI_CountLogLine(&Counts, c.sLine, strlen(c.sLine));
  }
  EXPECT_EQ(Counts.aNum[CLI_ERROR_TIMEOUT], 1u);
  // The two start delimiter lines and the empty packet.
  EXPECT_EQ(Counts.aNum[CLI_ERROR_FRAMING], 3u);
  EXPECT_EQ(Counts.aNum[CLI_ERROR_BAD_REPLY], 2u);
}

// A bare number is a port on the loopback address, and port 0 is allowed. An IPv6 host needs
// brackets, which are removed from the result; without them "::1:9100" does not show where the
// host ends. The sign in "+80" is refused although the usual number parsers would take it.
TEST(CliMetrics, AddressOption) {
  const struct {
    const char* sText;
    int Result;
    const char* sHost;
    int Port;
  } aCase[] = {
      {"9100", 0, "127.0.0.1", 9100},
      {"0", 0, "127.0.0.1", 0},
      {"0.0.0.0:9100", 0, "0.0.0.0", 9100},
      {"lab-pc:65535", 0, "lab-pc", 65535},
      {"[::1]:9100", 0, "::1", 9100},
      {"::1:9100", -1, "", 0},
      {"", -1, "", 0},
      {":9100", -1, "", 0},
      {"host:", -1, "", 0},
      {"65536", -1, "", 0},
      {"-1", -1, "", 0},
      {"+80", -1, "", 0},
      {"91x", -1, "", 0},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.sText);
    std::string Host;
    int Port = -1;
    ASSERT_EQ(CLI_ParseMetricsAddress(c.sText, &Host, &Port), c.Result);
    // Host and Port are compared only after success; a refused text promises nothing about them.
    if (c.Result == 0) {
      EXPECT_EQ(Host, c.sHost);
      EXPECT_EQ(Port, c.Port);
    }
  }
}

// Keeps the dashboard and the exporter in step: a family renamed in only one of them is reported
// with the panel that uses it.
TEST(CliMetrics, DashboardUsesTheServedFamilies) {
  std::ifstream File(KARVEL_GRAFANA_DASHBOARD);
  ASSERT_TRUE(File.good()) << KARVEL_GRAFANA_DASHBOARD;
  nlohmann::json Dashboard = nlohmann::json::parse(File);
  std::vector<CLI_BOARD_METRICS> aBoard = _Fleet();
  std::string Text = CLI_FormatMetrics(aBoard.data(), (int)aBoard.size());
  // Stops at the first character that is not a lower-case letter or underscore, such as the brace
  // that opens a label list. A family name with a digit would be cut short here.
  const std::regex Name("karvel_[a-z_]+");
  int NumExpressions = 0;
  ASSERT_TRUE(Dashboard["panels"].is_array());
  for (const auto& Panel : Dashboard["panels"]) {
    // A panel without "targets" yields an empty array and is passed over.
    for (const auto& Target : Panel.value("targets", nlohmann::json::array())) {
      std::string Expr = Target.at("expr");
      NumExpressions++;
      for (std::sregex_iterator it(Expr.begin(), Expr.end(), Name), End; it != End; ++it) {
        // The space after the name forces a full match; otherwise karvel_board_cycles would pass
        // because of karvel_board_cycles_total.
        EXPECT_NE(Text.find("# TYPE " + it->str() + " "), std::string::npos)
            << Panel.value("title", "") << ": " << it->str() << " is not served";
      }
    }
  }
  // Without this, a dashboard in which no expression was found would pass.
  EXPECT_GT(NumExpressions, 0);
}

// The endpoint against the real task model, with the model changing on another thread.
namespace {
CLI_ERROR_COUNTS _Counts;

std::vector<CLI_BOARD_METRICS> _GatherLocal() {
  std::vector<CLI_BOARD_METRICS> aBoard(1);
  CLI_GatherLocalMetrics(&aBoard[0], _Counts);
  return aBoard;
}

// A raw exchange: the bytes are sent as they are, and all that comes back until the peer
// closes or nothing comes for TimeoutMs.
std::string _Exchange(int Port, const std::string& Request, int TimeoutMs = 10000) {
  // A plain socket is used because an HTTP client library would not send the malformed and
  // unfinished requests these tests need.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in Addr{};
  Addr.sin_family = AF_INET;
  Addr.sin_port = htons((uint16_t)Port);
  Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, (sockaddr*)&Addr, sizeof(Addr)) != 0) {
    close(fd);
    // Returned as if it were a reply, so the comparison of the status line fails with a readable
    // reason.
    return "connect failed";
  }
  (void)!send(fd, Request.data(), Request.size(), MSG_NOSIGNAL);
  std::string Reply;
  pollfd Poll = {fd, POLLIN, 0};
  char acBuf[4096];
  while (poll(&Poll, 1, TimeoutMs) == 1) {
    ssize_t n = recv(fd, acBuf, sizeof(acBuf), 0);
    // Zero means that the peer has closed and a negative value is an error such as a reset; what
    // arrived before is still returned.
    if (n <= 0) {
      break;
    }
    Reply.append(acBuf, (size_t)n);
  }
  close(fd);
  return Reply;
}

std::string _StatusLine(const std::string& Reply) {
  return Reply.substr(0, Reply.find("\r\n"));
}

// Runs the server on a port of its own for every test, with a writer thread that keeps committing
// cycles. Scrapes therefore read the model while it is being changed.
class CliMetricsServer : public ::testing::Test {
protected:
  void SetUp() override {
    // The model and the link state are set up before the server starts, because a scrape reads
    // both through _GatherLocal.
    TASK_Init();
    LINK_Init();
    // Port 0 lets the system choose a free port, which comes back in Port, so parallel runs do not
    // collide. A null result means success.
    ASSERT_EQ(CLI_MetricsStart("127.0.0.1", 0, _GatherLocal, &Port), nullptr);
    // The protocol thread's part: commits, as fast as they come.
    Writer = std::thread([this] {
      while (!Stop) {
        TASK_Commit();
        LINK_OnCycleCommitted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  void TearDown() override {
    // Must be set before join(), which would otherwise wait for ever. The flag is atomic because
    // the writer reads it on another thread.
    Stop = true;
    Writer.join();
    CLI_MetricsStop();
  }
  // A scrape as Prometheus makes it.
  void ExpectScrape() const {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    httplib::Client Client("127.0.0.1", Port);
    auto Res = Client.Get(CLI_METRICS_PATH);
    ASSERT_TRUE(Res);
    EXPECT_EQ(Res->status, 200);
    EXPECT_EQ(Res->get_header_value("Content-Type"), CLI_acMetricsContentType);
    // The line feed in front ties the match to a sample line, since the # HELP and # TYPE lines
    // contain the same name.
    EXPECT_NE(Res->body.find("\nkarvel_board_cycles_total "), std::string::npos);
  }
  int Port = 0;
  std::atomic<bool> Stop{false};
  std::thread Writer;
};
} // namespace

TEST_F(CliMetricsServer, ScrapesFollowTheModel) {
  httplib::Client Client("127.0.0.1", Port);
  uint64_t Last = 0;
  for (int i = 0; i < 20; i++) {
    auto Res = Client.Get(CLI_METRICS_PATH);
    ASSERT_TRUE(Res);
    ASSERT_EQ(Res->status, 200);
    size_t Pos = Res->body.find("\nkarvel_board_cycles_total ");
    ASSERT_NE(Pos, std::string::npos);
    // 27 is the length of the text searched for: the line feed, 25 characters of name and the
    // space. It must change with the name. stoull stops at the end of the line.
    uint64_t Cycles = std::stoull(Res->body.substr(Pos + 27));
    // Equal values are fine, as two scrapes can fall between two commits; the counter must only
    // never go back.
    EXPECT_GE(Cycles, Last);
    Last = Cycles;
  }
  EXPECT_GT(Last, 0u);
  auto Head = Client.Head(CLI_METRICS_PATH);
  ASSERT_TRUE(Head);
  EXPECT_EQ(Head->status, 200);
}

TEST_F(CliMetricsServer, EverythingButAGetOfMetricsIsRefused) {
  const std::string Body = "x=1";
  const struct {
    // Requests carry "Connection: close" so that _Exchange ends when the server closes instead of
    // waiting for its time-out. The GET with a body announces 100000 bytes but sends none, so it
    // has to be refused on its header alone.
    const char* sName;
    std::string Request;
    const char* sStatus;
  } aCase[] = {
      {"POST",
       "POST /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 3\r\n\r\n" + Body,
       "HTTP/1.1 405 Method Not Allowed"},
      {"PUT", "PUT /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 0\r\n\r\n",
       "HTTP/1.1 405 Method Not Allowed"},
      {"DELETE", "DELETE /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 405 Method Not Allowed"},
      {"other path", "GET /debug HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 404 Not Found"},
      {"below the path", "GET /metrics/x HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 404 Not Found"},
      {"long path",
       "GET /metrics" + std::string(20000, 'a') +
           " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 414 URI Too Long"},
      {"oversized header",
       "GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\nX-Big: " +
           std::string(20000, 'b') + "\r\n\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"GET with a body",
       "GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 100000\r\n\r\n",
       "HTTP/1.1 413 Payload Too Large"},
      {"not HTTP", "HELLO\r\n\r\n", "HTTP/1.1 400 Bad Request"},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.sName);
    std::string Reply = _Exchange(Port, c.Request);
    EXPECT_EQ(_StatusLine(Reply), c.sStatus);
    EXPECT_EQ(Reply.find("karvel_"), std::string::npos);
    // A normal scrape after each refusal shows that the bad request did not leave the server
    // stuck.
    ExpectScrape();
  }
  std::string Reply =
      _Exchange(Port, "POST /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  // The reply to a refused method has to name the methods that are allowed.
  EXPECT_NE(Reply.find("\r\nAllow: GET, HEAD\r\n"), std::string::npos) << Reply;
}

TEST_F(CliMetricsServer, SlowClientsAreCutOffAndDoNotHoldTheScrape) {
  // As many stalled clients as the server has threads but one, each half-way through its
  // request line or its headers.
  std::vector<int> aSlow;
  for (int i = 0; i < CLI_METRICS_THREADS - 1; i++) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Addr{};
    Addr.sin_family = AF_INET;
    Addr.sin_port = htons((uint16_t)Port);
    Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, (sockaddr*)&Addr, sizeof(Addr)), 0);
    // Odd clients stop within the request line, even ones after a header but before the empty line
    // that would end the headers.
    const char* sPart = i % 2 ? "GET /metr" : "GET /metrics HTTP/1.1\r\nHost: x\r\n";
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would end
    // the whole test program.
    ASSERT_GT(send(fd, sPart, strlen(sPart), MSG_NOSIGNAL), 0);
    aSlow.push_back(fd);
  }
  // One thread is left for these scrapes while the stalled connections are still open.
  ExpectScrape();
  ExpectScrape();
  // The server ends each stalled request after its read time-out; the wait here is only an
  // upper bound for a loaded machine.
  for (int fd : aSlow) {
    std::string Reply;
    pollfd Poll = {fd, POLLIN, 0};
    char acBuf[256];
    // Starts above zero so that a poll that runs out leaves it positive, which the check below
    // reports as a connection still open.
    ssize_t n = 1;
    while (n > 0 && poll(&Poll, 1, CLI_METRICS_TIMEOUT_S * 1000 * 10) == 1) {
      n = recv(fd, acBuf, sizeof(acBuf), 0);
      Reply.append(acBuf, n > 0 ? (size_t)n : 0);
    }
    EXPECT_LE(n, 0) << "still open";
    // An unfinished request may get an error reply or none, but no metrics.
    EXPECT_EQ(Reply.find("karvel_"), std::string::npos) << Reply;
    close(fd);
  }
  ExpectScrape();
}
