/*
 * Runs one body at a time; start joins the previous thread first, because assigning over a
 * joinable std::thread terminates the program.
 */
#include "SimTask.h"

#include <utility>

void SimTask::start(Body body) {
  stop();
  m_stop.store(false, std::memory_order_release);
  m_thread = std::thread([this, body = std::move(body)] { body(*this); });
}

void SimTask::stop() {
  if (m_thread.joinable()) {
    m_stop.store(true, std::memory_order_release);
    m_thread.join();
  }
}
