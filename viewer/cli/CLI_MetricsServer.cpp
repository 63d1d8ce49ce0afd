/*
 * Runs one HTTP server on a background thread and answers each accepted request with text
 * formatted from freshly gathered boards. CLI_MetricsStart binds on the caller's thread, so that a
 * failure can be returned, and only then starts the loop; _Screen sees a request before the route
 * does. A null _pServer means nothing runs. Start must not be called again before CLI_MetricsStop,
 * since assigning over a joinable std::thread ends the program.
 */
#include "CLI_MetricsServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

static std::unique_ptr<httplib::Server> _pServer;
static std::thread _Thread;
static std::atomic<bool> _IsListenOver;

static httplib::Server::HandlerResponse _Screen(const httplib::Request& Req,
                                                httplib::Response& Res);

const char* CLI_MetricsStart(const std::string& Host, int Port, CLI_PF_GATHER_METRICS pfGather,
                             int* pBoundPort) {
  _pServer = std::make_unique<httplib::Server>();
  httplib::Server& Server = *_pServer;
  Server.new_task_queue = [] { return new httplib::ThreadPool(CLI_METRICS_THREADS); };
  Server.set_read_timeout(CLI_METRICS_TIMEOUT_S, 0);
  Server.set_write_timeout(CLI_METRICS_TIMEOUT_S, 0);
  Server.set_keep_alive_timeout(CLI_METRICS_TIMEOUT_S);
  Server.set_keep_alive_max_count(CLI_METRICS_KEEP_ALIVE_MAX);
  Server.set_payload_max_length(CLI_METRICS_MAX_BODY);
  Server.set_pre_routing_handler(_Screen);
  // pfGather is captured by value, as the handler runs after this call has returned.
  Server.Get(CLI_METRICS_PATH, [pfGather](const httplib::Request&, httplib::Response& Res) {
    std::vector<CLI_BOARD_METRICS> aBoard = pfGather();
    Res.set_content(CLI_FormatMetrics(aBoard.data(), (int)aBoard.size()), CLI_acMetricsContentType);
  });
  int Bound = Port;
  if (Port == 0) {
    Bound = Server.bind_to_any_port(Host);
  } else if (!Server.bind_to_port(Host, Port)) {
    Bound = -1;
  }
  if (Bound <= 0) {
    _pServer.reset();
    return "cannot listen for metrics there";
  }
  *pBoundPort = Bound;
  // Cleared before the thread starts: a true left from an earlier run would let CLI_MetricsStop
  // skip its wait.
  _IsListenOver = false;
  _Thread = std::thread([] {
    _pServer->listen_after_bind();
    _IsListenOver = true;
  });
  return nullptr;
}

void CLI_MetricsStop(void) {
  if (!_pServer) {
    return;
  }
  // A stop before the loop runs would be missed, and the loop would never end.
  while (!_pServer->is_running() && !_IsListenOver) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The order matters: stop makes listen_after_bind return, join waits for that, and only then may
  // the server the thread uses be freed.
  _pServer->stop();
  _Thread.join();
  _pServer.reset();
}

// Everything but a GET (or HEAD) of the one path, without a body, is turned away before
// routing.
static httplib::Server::HandlerResponse _Screen(const httplib::Request& Req,
                                                httplib::Response& Res) {
  if (Req.path != CLI_METRICS_PATH) {
    Res.status = 404;
    return httplib::Server::HandlerResponse::Handled;
  }
  if (Req.method != "GET" && Req.method != "HEAD") {
    Res.status = 405;
    Res.set_header("Allow", "GET, HEAD");
    return httplib::Server::HandlerResponse::Handled;
  }
  // A GET's body would be left unread and taken for the next request.
  if ((Req.has_header("Content-Length") && Req.get_header_value("Content-Length") != "0") ||
      Req.has_header("Transfer-Encoding")) {
    Res.status = 413;
    Res.set_header("Connection", "close");
    return httplib::Server::HandlerResponse::Handled;
  }
  return httplib::Server::HandlerResponse::Unhandled;
}
