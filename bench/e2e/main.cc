// quorvane-bench-e2e: a bare WPE client and libQuorvane side by side on an animated page.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "child_run.h"
#include "comparison.h"

namespace {

// Returns 2, which main passes on as the exit status for any bad argument.
int Usage() {
  std::fprintf(stderr,
               "usage: quorvane-bench-e2e [--seconds S] [--repeat N] [--first-paint-runs N]\n"
               "                          [--host-hz N] [--page URL] [--frame-callback]\n"
               "  --seconds  measured window of each run, default 4\n"
               "  --repeat   runs per client and configuration (medians shown), default 1\n"
               "  --first-paint-runs  extra starts per client timing only the first paint,\n"
               "             default 9, 0 for none\n"
               "  --host-hz  pumps per second of the host loop, 1 to 1000, default 1000\n"
               "  --page     animated page that repaints the whole view, default the bundled one\n"
               "  --frame-callback  the library's host takes frames through the frame callback\n"
               "             instead of the paint callback\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // RunInChild starts this program again with "--child" first; everything after it goes to
  // ChildMain unparsed.
  if (!args.empty() && args[0] == "--child") {
    return bench::ChildMain(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  bench::ComparisonOptions options;
  options.page = QUORVANE_BENCH_PAGE;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // The only option that takes no value.
    if (args[i] == "--frame-callback") {
      options.frame_callback = true;
      continue;
    }
    // Every other option needs a value, so a name in last place is an error.
    if (i + 1 >= args.size()) return Usage();
    // Advancing i skips the value on the next pass and leaves args[i - 1] as the option's name.
    const std::string& value = args[++i];
    if (args[i - 1] == "--seconds") {
      // atof and atoi give 0 for text that is not a number. The range check below rejects 0 for
      // seconds, repeat and host-hz, but for first-paint-runs 0 is accepted and turns that phase
      // off.
      options.seconds = std::atof(value.c_str());
    } else if (args[i - 1] == "--repeat") {
      options.repeat = std::atoi(value.c_str());
    } else if (args[i - 1] == "--first-paint-runs") {
      options.first_paint_runs = std::atoi(value.c_str());
    } else if (args[i - 1] == "--host-hz") {
      options.host_hz = std::atoi(value.c_str());
    } else if (args[i - 1] == "--page") {
      options.page = value;
    } else {
      return Usage();
    }
  }
  // Checked only after every argument is read, so a repeated option's last value is the one
  // tested.
  if (options.seconds <= 0 || options.repeat < 1 || options.first_paint_runs < 0 ||
      options.host_hz < 1 || options.host_hz > bench::kMaxHostHz) {
    return Usage();
  }
  return bench::RunComparison(options);
}
