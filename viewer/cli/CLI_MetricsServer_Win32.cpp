// The Windows build has no HTTP library to stand on, so it has no metrics endpoint.
#include "CLI_MetricsServer.h"

const char* CLI_MetricsStart(const std::string&, int, CLI_PF_GATHER_METRICS, int*) {
  return "not available in the Windows build";
}

void CLI_MetricsStop(void) {}
