// The metrics endpoint of a karvelview-cli that the test started with --metrics 0.
#pragma once

#include "E2eUtil.h"

#include <regex>
#include <string>

// The port the program names on standard error for its endpoint, or -1 when it named none
// within the wait.
inline int E2E_MetricsPort(const CHILD_PROCESS& Cli) {
  static const std::regex Line("metrics at http://127\\.0\\.0\\.1:([0-9]+)/metrics");
  int Port = -1;
  E2E_WaitFor(
      [&] {
        std::smatch Match;
        std::string Err = Cli.Stderr();
        if (std::regex_search(Err, Match, Line)) {
          Port = std::stoi(Match[1]);
        }
        return Port > 0;
      },
      10000);
  return Port;
}
