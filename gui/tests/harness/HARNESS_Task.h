/*
 * HARNESS_Task.h: a task of a real-time kernel, played by a thread that stays alive between
 * jobs. It keeps its task identity, and with it its context slot, for its whole life; a
 * test hands it one job at a time and waits for the job to end, so several tasks take
 * turns in an order the test chooses, without sleeps, or starts jobs on several tasks
 * that then run at the same time.
 */
#ifndef HARNESS_TASK_H
#define HARNESS_TASK_H

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class HARNESS_Task {
public:
  HARNESS_Task() : _thread([this] { _Loop(); }) {}
  ~HARNESS_Task() {
    Run(nullptr);
    _thread.join();
  }
  // Runs job on the task and waits for it; a null job ends the task.
  void Run(std::function<void()> job) {
    Start(std::move(job));
    Wait();
  }
  // Hands job to the task and returns at once, so that several tasks run at the same
  // time; Wait then waits for it to end.
  void Start(std::function<void()> job) {
    std::unique_lock<std::mutex> lock(_mutex);
    _cv.wait(lock, [this] { return !_pending; });
    _job = std::move(job);
    _stop = !_job;
    _pending = true;
    _cv.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(_mutex);
    _cv.wait(lock, [this] { return !_pending; });
  }

private:
  void _Loop() {
    for (;;) {
      std::unique_lock<std::mutex> lock(_mutex);
      _cv.wait(lock, [this] { return _pending; });
      if (_stop) {
        _pending = false;
        _cv.notify_all();
        return;
      }
      _job();
      _pending = false;
      _cv.notify_all();
    }
  }
  std::mutex _mutex;
  std::condition_variable _cv;
  std::function<void()> _job;
  bool _pending = false;
  bool _stop = false;
  std::thread _thread;
};

#endif /* HARNESS_TASK_H */
