// A lab in small: two simulated boards, one karvelview-cli each with its metrics endpoint,
// and one real Prometheus server that scrapes both; the test asks Prometheus's HTTP API.
#include "E2eMetrics.h"
#include "E2eUtil.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <csignal>
#include <memory>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

#define _BAUD "115200"
#define _PROMETHEUS "/usr/bin/prometheus"
#define _WAIT_MS 90000 // Prometheus starts, then scrapes every second: ample on a loaded machine

namespace {
// The directory part of a path: "/a/b/prometheus.yml" gives "/a/b". A path without a slash comes
// back whole, as rfind() then gives npos.
std::string _Dir(const std::string& Path) {
  return Path.substr(0, Path.rfind('/'));
}
} // namespace

TEST(MetricsE2e, PrometheusScrapesTwoViewersOfTwoBoards) {
  std::string Scenario = E2E_WriteTempFile("board.scn", E2E_acScenario);
  SIM_PROCESS SimA({"--baud", _BAUD, "--scenario", Scenario});
  SIM_PROCESS SimB({"--baud", _BAUD, "--scenario", Scenario});
  ASSERT_FALSE(SimA.PtyPath().empty());
  ASSERT_FALSE(SimB.PtyPath().empty());
  // Held by pointer, so that a growing vector moves the pointers and each process object stays
  // where it is.
  std::vector<std::unique_ptr<CHILD_PROCESS>> apCli;
  std::vector<int> aPort;
  for (const SIM_PROCESS* pSim : {&SimA, &SimB}) {
    // Port 0 lets the kernel choose a free port for each endpoint, so the two viewers cannot
    // collide. Without --cycles they run until the SIGINT at the end.
    apCli.push_back(std::make_unique<CHILD_PROCESS>(
        std::vector<std::string>{KARVELVIEW_CLI_PATH, "--port", "COM1=" + pSim->PtyPath(), "--port",
                                 std::string("COM2=") + E2E_MISSING_PORT, "--baud", _BAUD, "--json",
                                 "--metrics", "127.0.0.1:0"}));
    aPort.push_back(E2E_MetricsPort(*apCli.back()));
    ASSERT_GT(aPort.back(), 0) << apCli.back()->Stderr();
  }

  // Prometheus's own port has to be known beforehand, as it goes both on its command line and into
  // the HTTP client.
  int PromPort = E2E_GetFreePort();
  ASSERT_GT(PromPort, 0);
  // Both viewers are targets of one job; Prometheus labels each sample with its target's host:port
  // as "instance", which tells the two apart below. Prometheus refuses a scrape_timeout above the
  // scrape_interval, so change them together.
  std::string Config =
      E2E_WriteTempFile("prometheus.yml", "global:\n"
                                          "  scrape_interval: 1s\n"
                                          "  scrape_timeout: 1s\n"
                                          "scrape_configs:\n"
                                          "  - job_name: karvel\n"
                                          "    static_configs:\n"
                                          "      - targets: ['127.0.0.1:" +
                                              std::to_string(aPort[0]) +
                                              "', '127.0.0.1:" + std::to_string(aPort[1]) + "']\n");
  CHILD_PROCESS Prometheus({_PROMETHEUS, "--config.file=" + Config,
                            "--storage.tsdb.path=" + _Dir(Config) + "/tsdb",
                            "--web.listen-address=127.0.0.1:" + std::to_string(PromPort)});

  // Main's load, 12.34 %, as both scrape targets gave it.
  httplib::Client Client("127.0.0.1", PromPort);
  std::set<std::string> Instances;
  nlohmann::json Result;
  bool Found = E2E_WaitFor(
      [&] {
        // The braces, quotes and equals signs of the query must be percent-encoded to pass in a
        // URL.
        auto Res = Client.Get("/api/v1/query?query=" +
                              httplib::detail::encode_query_param(
                                  "karvel_task_cpu_load_ratio{job=\"karvel\",task=\"Main\"}"));
        // No answer or an error status counts as "not yet": the next poll asks again.
        if (!Res || Res->status != 200) {
          return false;
        }
        // With exceptions off, a body that is not JSON gives a discarded value, which is tested
        // before its members are read.
        Result = nlohmann::json::parse(Res->body, nullptr, false);
        // Emptied at each poll, so that both instances must appear in one and the same answer.
        Instances.clear();
        if (Result.is_discarded() || Result.value("status", "") != "success") {
          return false;
        }
        for (const auto& Sample : Result["data"]["result"]) {
          // A sample's value is a pair of time stamp and text, hence the comparison with the
          // string "0.1234".
          if (Sample["value"][1] == "0.1234" && Sample["metric"]["id"] == "0x20000100") {
            Instances.insert(Sample["metric"]["instance"].get<std::string>());
          }
        }
        return Instances.size() == 2;
      },
      _WAIT_MS);
  EXPECT_TRUE(Found) << Result.dump() << "\n" << Prometheus.Stderr();
  EXPECT_EQ(Instances, (std::set<std::string>{"127.0.0.1:" + std::to_string(aPort[0]),
                                              "127.0.0.1:" + std::to_string(aPort[1])}));

  // Prometheus ends before its targets do; on SIGTERM it shuts down in order and exits with 0.
  Prometheus.Signal(SIGTERM);
  EXPECT_EQ(Prometheus.Wait(30000), 0) << Prometheus.Stderr();
  for (auto& pCli : apCli) {
    pCli->Signal(SIGINT);
    EXPECT_EQ(pCli->Wait(10000), 0) << pCli->Stderr();
  }
  SimA.Quit();
  SimB.Quit();
}
