// Script outcomes of growing size through the exported calls: QUORV_EvaluateScript of a script
// whose result is a string of the given length, from the call to its QUORV_EVENT_SCRIPT_RESULT,
// pumping without pause. Per size it prints the median round trip, the longest single
// QUORV_Update while the outcome was on its way, and the most processor time a single
// QUORV_Update used on this thread: the host's own cost of receiving the outcome, which a loaded
// machine does not inflate as it does the wall time. The 2-byte row is a near-empty outcome.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "quorvane.h"

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t awaited = 0;
std::size_t received = 0;  // the length of the awaited outcome, once it came
bool came = false;

void Event(int32_t type, int64_t value, const char* text, void*) {
  if (value != awaited) return;
  if (type == QUORV_EVENT_SCRIPT_RESULT || type == QUORV_EVENT_SCRIPT_ERROR) {
    came = true;
    received = type == QUORV_EVENT_SCRIPT_RESULT ? std::char_traits<char>::length(text) : 0;
  }
}

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double ThreadMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Sample {
  double round_trip_ms = 0;
  double longest_pump_ms = 0;
  double most_pump_cpu_ms = 0;
};

// Runs `script` and pumps until its outcome; false when none came within 30 s.
bool Run(const std::string& script, Sample& sample) {
  came = false;
  sample = Sample{};
  const Clock::time_point start = Clock::now();
  awaited = QUORV_EvaluateScript(script.c_str());
  while (!came && Clock::now() - start < std::chrono::seconds(30)) {
    const Clock::time_point pump = Clock::now();
    const double cpu = ThreadMilliseconds();
    QUORV_Update();
    sample.most_pump_cpu_ms = std::max(sample.most_pump_cpu_ms, ThreadMilliseconds() - cpu);
    sample.longest_pump_ms = std::max(sample.longest_pump_ms, Milliseconds(Clock::now() - pump));
  }
  sample.round_trip_ms = Milliseconds(Clock::now() - start);
  return came;
}

}  // namespace

int main() {
  const std::size_t kSizes[] = {2, 1 << 10, 1 << 20, 4 << 20, 16 << 20};
  constexpr int kSamples = 9;
  QUORV_SetEventCallback(&Event, nullptr);
  QUORV_Initialize("data:text/html,<p>outcomes</p>", nullptr, 64, 64);
  Sample sample;
  // The page is up once its text reads "outcomes", 10 bytes of JSON (the blank page before it has
  // none).
  while (!Run("document.body && document.body.textContent", sample) || received != 10) {
  }
  std::printf("%-10s %8s %12s %14s %14s\n", "outcome", "samples", "median ms", "longest pump",
              "most pump cpu");
  for (const std::size_t size : kSizes) {
    // A string of size - 2 characters is a JSON text of `size` bytes.
    const std::string script = "'x'.repeat(" + std::to_string(size - 2) + ")";
    std::vector<double> round_trips;
    double longest = 0, most_cpu = 0;
    for (int taken = 0; taken < kSamples; ++taken) {
      if (!Run(script, sample) || received != size) {
        std::printf("%-10zu no outcome of that size\n", size);
        break;
      }
      round_trips.push_back(sample.round_trip_ms);
      longest = std::max(longest, sample.longest_pump_ms);
      most_cpu = std::max(most_cpu, sample.most_pump_cpu_ms);
    }
    if (round_trips.empty()) continue;
    std::printf("%-10zu %8zu %12.2f %11.2f ms %11.2f ms\n", size, round_trips.size(),
                Median(round_trips), longest, most_cpu);
  }
  QUORV_Shutdown();
  return 0;
}
