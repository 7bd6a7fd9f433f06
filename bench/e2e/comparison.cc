#include "comparison.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "child_run.h"

namespace bench {
namespace {

constexpr int kSizes[][2] = {{1280, 720}, {1920, 1080}};
constexpr int kRates[] = {kLibraryDefaultFrameRate, 60};

// What the layer may add over the bare client, and how near the asked rate frames must come.
constexpr double kFirstPaintGoal = 0.10;
constexpr double kCpuGoal = 0.05;
constexpr double kRateTolerance = 0.05;

struct Figures {
  std::vector<double> first_paint_ms, frames_per_second, cpu_ms_per_frame;

  void Add(const Measurement& m) {
    first_paint_ms.push_back(m.first_paint_ms);
    frames_per_second.push_back(m.frames_per_second);
    cpu_ms_per_frame.push_back(m.cpu_ms_per_frame);
  }
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool RunBoth(const ComparisonOptions& options, const ViewConfig& view, Figures& bare,
             Figures& library) {
  for (int round = 0; round < options.repeat; ++round) {
    // Alternating the clients spreads any drift in the machine's load over both.
    for (ClientKind kind : {ClientKind::kBare, ClientKind::kLibrary}) {
      const bool is_bare = kind == ClientKind::kBare;
      std::fprintf(stderr, "  %dx%d at %d/s, %s client, run %d of %d\n", view.width, view.height,
                   view.frame_rate, is_bare ? "bare" : "library", round + 1, options.repeat);
      const std::optional<Measurement> m = RunInChild({kind, view, options.seconds});
      if (!m) return false;
      (is_bare ? bare : library).Add(*m);
    }
  }
  return true;
}

double Overhead(double library, double bare) { return bare > 0 ? library / bare - 1 : 0; }

void PrintConfiguration(const ViewConfig& view, const Figures& bare_runs,
                        const Figures& library_runs) {
  const double bare_first = Median(bare_runs.first_paint_ms);
  const double bare_fps = Median(bare_runs.frames_per_second);
  const double bare_cpu = Median(bare_runs.cpu_ms_per_frame);
  const double lib_first = Median(library_runs.first_paint_ms);
  const double lib_fps = Median(library_runs.frames_per_second);
  const double lib_cpu = Median(library_runs.cpu_ms_per_frame);

  char view_name[32];
  std::snprintf(view_name, sizeof view_name, "%dx%d", view.width, view.height);
  char rate_name[32];
  std::snprintf(rate_name, sizeof rate_name, "%d%s", view.frame_rate,
                view.frame_rate == kLibraryDefaultFrameRate ? " default" : "");
  std::printf("%-10s %-11s %-9s %8.0f ms %12.1f %14.2f\n", view_name, rate_name, "bare",
              bare_first, bare_fps, bare_cpu);
  std::printf("%-10s %-11s %-9s %8.0f ms %12.1f %14.2f\n", "", "", "library", lib_first, lib_fps,
              lib_cpu);

  const double first_overhead = Overhead(lib_first, bare_first);
  const double cpu_overhead = Overhead(lib_cpu, bare_cpu);
  std::printf("%-10s %-11s %-9s %+10.1f%% %+11.1f%% %+13.1f%%\n", "", "", "layer",
              100 * first_overhead, 100 * Overhead(lib_fps, bare_fps), 100 * cpu_overhead);

  const double floor = view.frame_rate * (1 - kRateTolerance);
  char rate_goal[32];
  if (bare_fps >= floor) {
    std::snprintf(rate_goal, sizeof rate_goal, ">=%.1f %s", floor,
                  lib_fps >= floor ? "met" : "MISSED");
  } else {
    std::snprintf(rate_goal, sizeof rate_goal, "n/a (bare)");
  }
  std::printf("%-10s %-11s %-9s %6s %-4s %12s %9s %-4s\n\n", "", "", "goal", "<=10%",
              first_overhead <= kFirstPaintGoal ? "met" : "MISSED", rate_goal, "<=5%",
              cpu_overhead <= kCpuGoal ? "met" : "MISSED");
}

double LoadAverage() {
  double load = 0;
  if (FILE* file = std::fopen("/proc/loadavg", "re")) {
    if (std::fscanf(file, "%lf", &load) != 1) load = 0;
    std::fclose(file);
  }
  return load;
}

}  // namespace

int RunComparison(const ComparisonOptions& options) {
  std::printf("Bare WPE client against libQuorvane, same page, same host loop (one pump per ms).\n"
              "page: %s\n"
              "each run in a fresh process; %.1f s measured after the first frame and 1 s of\n"
              "settling; median of %d run(s); library runs with stdout to /dev/null.\n"
              "CPU: user+system of the host and all its descendants (/proc/<pid>/stat).\n"
              "load average before: %.2f\n\n",
              options.page.c_str(), options.seconds, options.repeat, LoadAverage());
  std::printf("%-10s %-11s %-9s %11s %12s %14s\n", "view", "rate /s", "client", "first paint",
              "frames/s", "CPU ms/frame");
  std::fflush(stdout);

  for (const auto& size : kSizes) {
    for (int rate : kRates) {
      const ViewConfig view{options.page, size[0], size[1], rate};
      Figures bare, library;
      if (!RunBoth(options, view, bare, library)) {
        std::fprintf(stderr, "a run at %dx%d, %d/s produced no figures\n", size[0], size[1], rate);
        return 1;
      }
      PrintConfiguration(view, bare, library);
      std::fflush(stdout);
    }
  }
  std::printf("load average after: %.2f\n", LoadAverage());
  return 0;
}

}  // namespace bench
