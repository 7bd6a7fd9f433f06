// The timing frame every renderer performance test shares: wall-clock time around its loop.
#pragma once

#include <cstdint>

#include "cef_logging.h"
#include "cef_time.h"

namespace client {
namespace performance_test {

class PerfStopwatch {
 public:
  void Start() {
    running_ = true;
    cef_time_now(&start_time_);
  }

  void Stop() {
    cef_time_now(&end_time_);
    CHECK(running_);
    running_ = false;
  }

  // Milliseconds from Start to Stop; 0 when the difference cannot be computed.
  std::int64_t ElapsedMs() {
    long long delta = 0;
    cef_time_delta(&start_time_, &end_time_, &delta);
    return delta;
  }

 private:
  bool running_ = false;
  CefTime start_time_;
  CefTime end_time_;
};

}  // namespace performance_test
}  // namespace client
