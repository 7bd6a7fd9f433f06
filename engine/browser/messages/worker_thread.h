// A thread that runs jobs one after another, in the order given, started with the first job. It
// shares nothing with the engine's main loop: whoever gives a job picks its result up.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class WorkerThread {
 public:
  WorkerThread() = default;
  // Jobs not started yet are dropped; the one running is waited for.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Run(std::function<void()> job);
  // Drops the jobs not started yet.
  void DropWaiting();

 private:
  void RunInTurn();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
