// The HTTP endpoint of the metrics: GET /metrics and nothing else, on one address. It
// only reads; no request reaches a board through it.
#pragma once

#include "CLI_Metrics.h"
#include "CLI_Options.h"

#include <string>
#include <vector>

#define CLI_METRICS_DEFAULT_HOST "127.0.0.1"
#define CLI_METRICS_PATH "/metrics"
#define CLI_METRICS_THREADS 4          // requests served at once; others wait their turn
#define CLI_METRICS_TIMEOUT_S 2        // each read and write of a request, and an idle keep-alive
#define CLI_METRICS_KEEP_ALIVE_MAX 100 // requests on one connection
#define CLI_METRICS_MAX_BODY 0         // a GET has no body; any other is refused (413)

// The boards to show; runs on the server's threads, so it copies what it reads under the
// locks that guard it.
typedef std::vector<CLI_BOARD_METRICS> (*CLI_PF_GATHER_METRICS)(void);

// "PORT" (on 127.0.0.1), "HOST:PORT" or "[IPv6]:PORT"; port 0 takes a free one. Returns 0,
// or -1 when the text is none of these.
int CLI_ParseMetricsAddress(const char* sText, std::string* pHost, int* pPort);

// Starts serving on its own threads; returns an error text or NULL. *pBoundPort gets the
// port listened on.
const char* CLI_MetricsStart(const std::string& Host, int Port, CLI_PF_GATHER_METRICS pfGather,
                             int* pBoundPort);
// Starts what --metrics asks for, if anything, and says where on standard error. Returns 0,
// or -1 (after saying why) when it cannot listen there.
int CLI_StartMetricsOption(const CLI_OPTIONS& Opt, CLI_PF_GATHER_METRICS pfGather);
// Ends the serving and waits for its threads; nothing happens when none was started.
void CLI_MetricsStop(void);
