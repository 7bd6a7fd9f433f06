// Round trips of page queries through the exported calls: page script's cefQuery reaches the
// host's query callback, which answers at once with QUORV_QuerySuccess, and the page's onSuccess
// sends the next query. The host times from one callback to the next, a whole round trip, while
// pumping at a fixed rate (0: pumping without pause, which shows the round trip itself). An answer
// reaches the host at its next pump at the earliest, so at a fixed rate a round trip lasts about one
// pump period, which the table prints beside it. Prints the median and p90 in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "quorvane.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each answer carries the next request's size; the page sends a request of that many bytes.
const char kPage[] =
    "data:text/html,<script>"
    "function ask(size) { cefQuery({request: 'q'.repeat(size), onSuccess: r => ask(r.length)}); }"
    "ask(10);</script>";

struct Run {
  std::size_t size;
  int samples;
  std::vector<double> round_trips_ms;
  Clock::time_point last;
  bool started = false;
};

Run* current = nullptr;

void Answer(int64_t query, const char* request, int32_t, void*) {
  Run& run = *current;
  const Clock::time_point now = Clock::now();
  // The first query of a run comes at its first size; only round trips at the run's size count.
  if (run.started && std::char_traits<char>::length(request) == run.size) {
    run.round_trips_ms.push_back(std::chrono::duration<double, std::milli>(now - run.last).count());
  }
  run.started = true;
  run.last = Clock::now();
  const bool more = int(run.round_trips_ms.size()) < run.samples;
  QUORV_QuerySuccess(query, more ? std::string(run.size, 'a').c_str() : "a");
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[std::size_t(fraction * double(values.size() - 1) + 0.5)];
}

}  // namespace

int main() {
  const struct {
    int host_hz;
    std::size_t size;
    int samples;
    bool goal;  // 10 bytes: under 1 ms of its own, and within one pump period at a fixed rate
  } kConfigs[] = {{0, 10, 1000, true},     {0, 1 << 20, 40, false},
                  {1000, 10, 300, true},   {1000, 1 << 20, 40, false},
                  {60, 10, 60, true},      {60, 1 << 20, 20, false}};
  QUORV_SetQueryCallback(&Answer, nullptr);
  std::printf("%-8s %-10s %8s %10s %10s %10s  %s\n", "host Hz", "request", "samples",
              "median ms", "p90 ms", "pump ms", "goal");
  for (const auto& config : kConfigs) {
    Run run{config.size, config.samples, {}, {}, false};
    current = &run;
    QUORV_Initialize(kPage, nullptr, 64, 64);
    const auto tick = std::chrono::microseconds(config.host_hz ? 1000000 / config.host_hz : 0);
    const Clock::time_point start = Clock::now();
    const Clock::time_point give_up = start + std::chrono::seconds(60);
    long pumps = 0;
    while (int(run.round_trips_ms.size()) < run.samples && Clock::now() < give_up) {
      QUORV_Update();
      ++pumps;
      if (config.host_hz) std::this_thread::sleep_for(tick);
    }
    const double pump_ms =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count() / double(pumps);
    QUORV_Shutdown();
    if (run.round_trips_ms.empty()) {
      std::printf("%-8d %-10zu no round trips\n", config.host_hz, config.size);
      continue;
    }
    const double median = Percentile(run.round_trips_ms, 0.5);
    char goal[80] = "none set";
    if (config.goal) {
      const double limit = config.host_hz ? pump_ms : 1.0;
      std::snprintf(goal, sizeof goal, "median <= %s: %s",
                    config.host_hz ? "one pump period" : "1 ms", median <= limit ? "met" : "NOT met");
    }
    std::printf("%-8d %-10zu %8zu %10.3f %10.3f %10.3f  %s\n", config.host_hz, config.size,
                run.round_trips_ms.size(), median, Percentile(run.round_trips_ms, 0.9), pump_ms,
                goal);
  }
  return 0;
}
