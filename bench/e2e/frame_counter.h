// Counts the frames a client hands to its host and notes when the first one came.
#pragma once

#include <chrono>
#include <cstdint>

namespace bench {

using Clock = std::chrono::steady_clock;

class FrameCounter {
 public:
  void Add() {
    if (frames_++ == 0) first_ = Clock::now();
  }
  std::uint64_t frames() const { return frames_; }
  Clock::time_point first_frame() const { return first_; }

 private:
  std::uint64_t frames_ = 0;
  Clock::time_point first_;
};

}  // namespace bench
