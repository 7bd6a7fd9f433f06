/*
 * Runs queued jobs on one thread, started with the first job, with a mutex and a condition
 * variable guarding the queue.
 */
#include "worker_thread.h"

namespace engine {

WorkerThread::~WorkerThread() {
  // No job was ever given, so there is no thread to stop.
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_one();
  thread_.join();
}

void WorkerThread::Run(std::function<void()> job) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  if (!thread_.joinable()) thread_ = std::thread([this] { RunInTurn(); });
  wake_.notify_one();
}

void WorkerThread::DropWaiting() {
  const std::lock_guard<std::mutex> lock(mutex_);
  jobs_.clear();
}

void WorkerThread::RunInTurn() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // stopping_ is checked before the queue, so the thread exits without starting queued jobs; a
      // job already running finishes before join returns.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // The job runs outside the lock, so Run and DropWaiting do not wait for it.
    job();
  }
}

}  // namespace engine
