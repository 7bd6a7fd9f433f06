// Script-engine micro-benchmarks that page script can list and run.
#pragma once

#include <cstdint>

#include "renderer/client_app_renderer.h"

namespace client {
namespace performance_test {

// Runs its timed loop `iterations` times; returns the loop's milliseconds.
using PerfTestFunc = std::int64_t (*)(int iterations);

struct PerfTestInfo {
  const char* name;
  PerfTestFunc func;
  int iterations;
};

extern const int kDefaultIterations;
constexpr int kPerfTestsCount = 21;
// The tests in the order page script lists them: kPerfTestsCount rows, which is what every user
// walks by. Declared without a bound so that the definition's own row count is checked.
extern const PerfTestInfo kPerfTests[];

// Inserts the delegate that puts GetPerfTests, RunPerfTest and PerfTestReturnValue on every
// script context.
void CreateDelegates(ClientAppRenderer::DelegateSet& delegates);

}  // namespace performance_test
}  // namespace client
