// Figures taken the way the rounds page takes the renderer's: a run of `iterations` passes made
// back to back until the runs have lasted at least 50 ms, so that every figure averages over the
// same stretch of time, collections of the script engine's heap included.
#pragma once

#include <chrono>

namespace values_bench {

constexpr std::chrono::milliseconds kBatch{50};

// Nanoseconds per pass of `run(iterations)`.
template <class Run>
double NsPerPass(int iterations, Run run) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point now = start;
  long long runs = 0;
  for (; now - start < kBatch; now = Clock::now()) {
    run(iterations);
    ++runs;
  }
  const std::chrono::duration<double, std::nano> elapsed = now - start;
  return elapsed.count() / (static_cast<double>(runs) * iterations);
}

}  // namespace values_bench
