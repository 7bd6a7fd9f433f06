// Runs every configuration of both clients, each in a fresh process, and prints the comparison.
#pragma once

#include <string>

namespace bench {

// The host loop pumps at most once per millisecond.
constexpr int kMaxHostHz = 1000;

struct ComparisonOptions {
  std::string page;          // URL of an animated page that repaints the whole view every frame
  double seconds = 4;        // measured window of each run
  int repeat = 1;            // runs per client and configuration; the table shows medians
  int first_paint_runs = 9;  // extra short runs per client that only time the first paint
  int host_hz = kMaxHostHz;  // pumps per second of the host loop, 1 to kMaxHostHz
  bool frame_callback = false;  // the library's host takes frames through the frame callback
};

// Returns 0 when every run produced figures.
int RunComparison(const ComparisonOptions& options);

}  // namespace bench
