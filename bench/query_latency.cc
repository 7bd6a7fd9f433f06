// Round trips of page queries through the exported calls: page script's cefQuery reaches the
// host's query callback, which answers at once with QUORV_QuerySuccess, and the page's onSuccess
// sends the next query. The host times from one callback to the next, a whole round trip, while
// pumping at a fixed rate (0: pumping without pause, which shows the round trip itself). An answer
// reaches the host at its next pump at the earliest, so at a fixed rate a round trip lasts about one
// pump period, which the table prints beside it. The first kWarmUp round trips of each run are
// counted apart: they pay for memory the processes touch for the first time and for compiling the
// page's script. Prints the median, p90 and longest in milliseconds, and the warm-up's median.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "quorvane.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmUp = 50;
constexpr double kOnePump = -1;

// Each answer carries the next request's size; the page sends a request of that many bytes.
const char kPage[] =
    "data:text/html,<script>"
    "function ask(size) { cefQuery({request: 'q'.repeat(size), onSuccess: r => ask(r.length)}); }"
    "ask(10);</script>";

struct Run {
  std::size_t size;
  int samples;
  std::vector<double> round_trips_ms;
  std::vector<double> warm_up_ms;
  Clock::time_point last;
  bool started = false;
};

Run* current = nullptr;

void Answer(int64_t query, const char* request, int32_t, void*) {
  Run& run = *current;
  const Clock::time_point now = Clock::now();
  // The first query of a run comes at its first size; only round trips at the run's size count.
  if (run.started && std::char_traits<char>::length(request) == run.size) {
    const double ms = std::chrono::duration<double, std::milli>(now - run.last).count();
    (run.warm_up_ms.size() < std::size_t(kWarmUp) ? run.warm_up_ms : run.round_trips_ms).push_back(ms);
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
  // The library's diagnostic lines go to standard output; the table goes to a copy of it.
  FILE* out = fdopen(dup(STDOUT_FILENO), "w");
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  close(null);
  const struct {
    int host_hz;
    std::size_t size;
    int samples;
    // The median's goal: at most this many ms, one pump period (kOnePump), or none (0).
    double goal_ms;
  } kConfigs[] = {{0, 10, 1000, 1},         {0, 1 << 20, 40, 10},
                  {1000, 10, 300, kOnePump}, {1000, 1 << 20, 40, 0},
                  {60, 10, 60, kOnePump},    {60, 1 << 20, 20, 0}};
  QUORV_SetQueryCallback(&Answer, nullptr);
  std::fprintf(out, "%-8s %-10s %8s %10s %10s %10s %10s %10s  %s\n", "host Hz", "request",
               "samples", "median ms", "p90 ms", "longest", "pump ms", "warm-up", "goal");
  std::fflush(out);
  for (const auto& config : kConfigs) {
    Run run{config.size, config.samples, {}, {}, {}, false};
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
      std::fprintf(out, "%-8d %-10zu no round trips\n", config.host_hz, config.size);
      continue;
    }
    const double median = Percentile(run.round_trips_ms, 0.5);
    char goal[80] = "none set";
    if (config.goal_ms == kOnePump) {
      std::snprintf(goal, sizeof goal, "median <= one pump period: %s",
                    median <= pump_ms ? "met" : "NOT met");
    } else if (config.goal_ms > 0) {
      std::snprintf(goal, sizeof goal, "median <= %g ms: %s", config.goal_ms,
                    median <= config.goal_ms ? "met" : "NOT met");
    }
    std::fprintf(out, "%-8d %-10zu %8zu %10.3f %10.3f %10.3f %10.3f %10.3f  %s\n",
                 config.host_hz, config.size, run.round_trips_ms.size(), median,
                 Percentile(run.round_trips_ms, 0.9),
                 *std::max_element(run.round_trips_ms.begin(), run.round_trips_ms.end()), pump_ms,
                 Percentile(run.warm_up_ms, 0.5), goal);
    std::fflush(out);
  }
  return 0;
}
