// quorvane-bench-confinement: what the sandbox and turning the JIT off cost. Every start is a
// process of its own, in run-without-dockerenv so that the sandbox really runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "one_start.h"
#include "without_dockerenv.h"

namespace {

// Prints the first line of /proc/loadavg as it stands, with its own newline; when the file cannot
// be opened or read, the buffer stays empty and "unknown" plus a newline is printed instead.
void PrintLoad(const char* when) {
  char load[128] = {};
  if (FILE* file = std::fopen("/proc/loadavg", "re")) {
    if (!std::fgets(load, sizeof load, file)) load[0] = '\0';
    std::fclose(file);
  }
  std::printf("load average %s: %s", when, load[0] ? load : "unknown\n");
}

// Takes its copy by value, so sorting leaves the caller's figures untouched. An even count
// averages the two middle values: {4, 1, 3, 2} sorts to {1, 2, 3, 4} and gives (2 + 3) / 2 = 2.5.
// It needs at least one value, and both callers check for empty first.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The figures of every start of one setting.
struct Series {
  // One entry per start whose child reported all its figures; failed counts the starts that gave
  // none.
  std::vector<bench::StartFigures> starts;
  int failed = 0;
};

// `runs` starts of each setting, the settings taking turns so that load from other work on the
// machine falls on all of them alike.
std::vector<Series> Measure(bench::Probe probe, const std::string& option,
                            const std::vector<std::string>& settings, int runs) {
  // One Series per setting, in the order of settings, so callers index by the setting's position:
  // sandbox[0] is "off" and jit[0] is "1".
  std::vector<Series> series(settings.size());
  for (int run = 0; run < runs; ++run) {
    for (std::size_t i = 0; i < settings.size(); ++i) {
      // Each start is a fresh child process. A nullopt, whether from a refused option, an engine
      // that did not start, no frame or a bad report, only counts as failed and adds no figures.
      if (const auto figures = bench::MeasureInChild(probe, option, settings[i])) {
        series[i].starts.push_back(*figures);
      } else {
        ++series[i].failed;
      }
    }
  }
  return series;
}

using Figure = double bench::StartFigures::*;

// Figure points to a double member, so one function can read any column; start.*figure picks, for
// example, first_frame_ms from each start.
std::vector<double> Values(const Series& series, Figure figure) {
  std::vector<double> values;
  for (const bench::StartFigures& start : series.starts) values.push_back(start.*figure);
  return values;
}

void PrintRow(const char* name, const Series& series, Figure figure, const char* unit) {
  const std::vector<double> values = Values(series, figure);
  if (values.empty()) {
    std::printf("  %-10s no figures (%d starts failed)\n", name, series.failed);
    return;
  }
  // Each bool adds 0 or 1, which counts the starts whose web process ran in a pid namespace of its
  // own.
  int sandboxed = 0;
  for (const bench::StartFigures& start : series.starts) sandboxed += start.sandboxed;
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  std::printf("  %-10s %8.1f %-4s (%.1f to %.1f; %zu starts, %d sandboxed", name, Median(values),
              unit, *low, *high, values.size(), sandboxed);
  if (series.failed) std::printf(", %d failed", series.failed);
  std::printf(")\n");
}

// Divides the median of over by the median of under: medians of 120 and 100 ms print 1.20. Nothing
// is printed unless both sides have figures.
void PrintRatio(const Series& over, const Series& under, Figure figure) {
  const std::vector<double> top = Values(over, figure);
  const std::vector<double> bottom = Values(under, figure);
  if (!top.empty() && !bottom.empty()) {
    std::printf("  %-10s %8.2f\n", "ratio", Median(top) / Median(bottom));
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: quorvane-bench-confinement [--starts N] [--script-starts N]\n"
               "  --starts         starts with and without the sandbox, each, default 10\n"
               "  --script-starts  starts with and without the JIT, each, default 3\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The child branch is checked before anything else, so a child started by MeasureInChild neither
  // reruns itself nor parses the parent's options.
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return bench::OneStartMain(argc, argv);
  // A returned status means the program has already run elsewhere and this is its exit status to
  // pass on; with none, this process carries on.
  if (const std::optional<int> status = RerunWithoutDockerenv(argc, argv)) return *status;
  int starts = 10;
  int script_starts = 3;
  // Options come in flag and value pairs. A flag without a value, or an unknown flag, gives usage;
  // atoi turns a non-number into 0, which the check below refuses.
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return Usage();
    if (std::strcmp(argv[i], "--starts") == 0) {
      starts = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--script-starts") == 0) {
      script_starts = std::atoi(argv[i + 1]);
    } else {
      return Usage();
    }
  }
  if (starts < 1 || script_starts < 1) return Usage();
  if (!SandboxUnavailable().empty()) {
    std::printf("note: %s; WebKit may leave its sandbox off, see \"sandboxed\" below\n\n",
                SandboxUnavailable().c_str());
  }

  PrintLoad("before");
  std::printf("\nSandbox, %d starts each (medians):\n", starts);
  // "off" first and "auto" second, so each ratio below is the sandboxed median over the median
  // without the sandbox.
  const std::vector<Series> sandbox =
      Measure(bench::Probe::kFirstFrame, "sandbox", {"off", "auto"}, starts);
  std::printf(" from QUORV_Initialize to the first frame (1280x720)\n");
  PrintRow("without", sandbox[0], &bench::StartFigures::first_frame_ms, "ms");
  PrintRow("sandboxed", sandbox[1], &bench::StartFigures::first_frame_ms, "ms");
  PrintRatio(sandbox[1], sandbox[0], &bench::StartFigures::first_frame_ms);
  std::printf(" memory of all the engine's processes 1 s after it: resident\n");
  PrintRow("without", sandbox[0], &bench::StartFigures::engine_rss_mib, "MiB");
  PrintRow("sandboxed", sandbox[1], &bench::StartFigures::engine_rss_mib, "MiB");
  PrintRatio(sandbox[1], sandbox[0], &bench::StartFigures::engine_rss_mib);
  std::printf(" and private to them (USS)\n");
  PrintRow("without", sandbox[0], &bench::StartFigures::engine_private_mib, "MiB");
  PrintRow("sandboxed", sandbox[1], &bench::StartFigures::engine_private_mib, "MiB");
  PrintRatio(sandbox[1], sandbox[0], &bench::StartFigures::engine_private_mib);

  std::printf("\nJIT, %d starts each (medians):\n"
              " a page's loop of 10^7 object allocations, as the page times it\n",
              script_starts);
  // "1" first, so the ratio is JIT off over JIT on: 3.00 means the loop took three times as long
  // without it.
  const std::vector<Series> jit =
      Measure(bench::Probe::kScript, "javascript-jit", {"1", "0"}, script_starts);
  PrintRow("JIT on", jit[0], &bench::StartFigures::script_ms, "ms");
  PrintRow("JIT off", jit[1], &bench::StartFigures::script_ms, "ms");
  PrintRatio(jit[1], jit[0], &bench::StartFigures::script_ms);
  std::printf("\n");
  PrintLoad("after");
  return 0;
}
