// SimTask: the application's task on the PC. The application's drawing code runs in a
// thread of its own, as it would in a task of the kernel on the board; the library lock
// is all it shares with the window's thread.
#ifndef SIMTASK_H
#define SIMTASK_H

#include <atomic>
#include <functional>
#include <thread>

class SimTask {
public:
  // The task body runs until it returns; it should return soon after stopRequested()
  // reads true.
  using Body = std::function<void(const SimTask& task)>;

  SimTask() = default;
  ~SimTask() { stop(); }
  SimTask(const SimTask&) = delete;
  SimTask& operator=(const SimTask&) = delete;

  void start(Body body);
  void stop(); // asks the body to end and waits for it
  bool stopRequested() const { return m_stop.load(std::memory_order_acquire); }
  bool running() const { return m_thread.joinable(); }

private:
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
};

#endif // SIMTASK_H
