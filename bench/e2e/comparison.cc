/*
 * Runs the bare client and the library client side by side in every size and rate, then prints the
 * comparison. For each configuration, RunBoth starts one child process per run, alternating the
 * two clients, and collects each client's figures. PrintConfiguration then prints the medians, the
 * library's relative overhead and whether each goal was met. After the table, MeasureFirstPaint
 * makes many extra runs of zero seconds that only time the first paint. Progress lines go to
 * stderr and the table to stdout, which is flushed after each configuration so rows appear as they
 * finish.
 */
#include "comparison.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "child_run.h"

namespace bench {
namespace {

// Width and height pairs; the first pair is also the view that MeasureFirstPaint uses.
constexpr int kSizes[][2] = {{1280, 720}, {1920, 1080}};
// A rate equal to kLibraryDefaultFrameRate is labelled " default" in the printed table.
constexpr int kRates[] = {kLibraryDefaultFrameRate, 60};

// What the layer may add over the bare client, and how near the asked rate frames must come.
constexpr double kFirstPaintGoal = 0.10;
// A fraction of the bare figure: library CPU per frame may exceed bare by at most 5%.
constexpr double kCpuGoal = 0.05;
// Gives the frame-rate floor: 30/s × 0.95 = 28.5 and 60/s × 0.95 = 57.
constexpr double kRateTolerance = 0.05;

// Every run's figures of one client in one configuration.
struct Figures {
  // One entry per round, in the order the runs finished.
  std::vector<Measurement> runs;

  // The median of each figure on its own.
  Measurement Median() const {
    // Each figure's median is taken separately, so the result can mix runs: with frames/s of 29,
    // 30, 28 and CPU of 5, 4, 6, the median takes 29 from the first run and 5 from the first.
    Measurement median;
    median.first_paint_ms = MedianOf(&Measurement::first_paint_ms);
    median.frames_per_second = MedianOf(&Measurement::frames_per_second);
    median.cpu_ms_per_frame = MedianOf(&Measurement::cpu_ms_per_frame);
    median.host_cpu_ms_per_frame = MedianOf(&Measurement::host_cpu_ms_per_frame);
    return median;
  }

  // Copies the field chosen by the pointer to member from every run, so callers can read the
  // minimum and maximum from the ends.
  std::vector<double> Sorted(double Measurement::*figure) const {
    std::vector<double> values;
    for (const Measurement& run : runs) values.push_back(run.*figure);
    std::sort(values.begin(), values.end());
    return values;
  }

 private:
  double MedianOf(double Measurement::*figure) const {
    const std::vector<double> values = Sorted(figure);
    const std::size_t n = values.size();
    // For n = 3, this is values[1]. For n = 4 with 1, 2, 3, 4, it is (2 + 3) / 2 = 2.5. At least
    // one run is needed, which main's check on repeat and the first_paint_runs > 0 test provide.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  }
};

// When it returns true, both clients hold exactly `runs` entries. It stops at the first child that
// yields no figures, and callers then drop what was gathered.
bool RunBoth(int runs, double seconds, int host_hz, ClientKind library_kind,
             const ViewConfig& view, Figures& bare, Figures& library) {
  for (int round = 0; round < runs; ++round) {
    // Alternating the clients spreads any drift in the machine's load over both.
    for (ClientKind kind : {ClientKind::kBare, library_kind}) {
      const bool is_bare = kind == ClientKind::kBare;
      // Progress goes to stderr so that stdout carries only the table.
      std::fprintf(stderr, "  %dx%d at %d/s, %s client, run %d of %d\n", view.width, view.height,
                   view.frame_rate, is_bare ? "bare" : "library", round + 1, runs);
      // With seconds at 0, the child only times the first paint, as Measure documents.
      const std::optional<Measurement> m = RunInChild({kind, view, seconds, host_hz});
      if (!m) return false;
      (is_bare ? bare : library).runs.push_back(*m);
    }
  }
  return true;
}

ClientKind LibraryKind(const ComparisonOptions& options) {
  return options.frame_callback ? ClientKind::kFrameCallback : ClientKind::kLibrary;
}

// A fraction, not a percentage: library 33 against bare 30 gives 0.1, printed as +10.0%. A bare
// figure of 0 yields 0 instead of dividing by zero.
double Overhead(double library, double bare) { return bare > 0 ? library / bare - 1 : 0; }

void PrintRow(const char* view, const char* rate, const char* client, const Measurement& m) {
  // Column widths line up with the header printed in RunComparison.
  std::printf("%-10s %-11s %-8s %8.0f ms %10.1f %14.2f %12.2f\n", view, rate, client,
              m.first_paint_ms, m.frames_per_second, m.cpu_ms_per_frame, m.host_cpu_ms_per_frame);
}

void PrintConfiguration(const ViewConfig& view, const Figures& bare_runs,
                        const Figures& library_runs) {
  const Measurement bare = bare_runs.Median();
  const Measurement library = library_runs.Median();

  char view_name[32];
  std::snprintf(view_name, sizeof view_name, "%dx%d", view.width, view.height);
  char rate_name[32];
  std::snprintf(rate_name, sizeof rate_name, "%d%s", view.frame_rate,
                view.frame_rate == kLibraryDefaultFrameRate ? " default" : "");
  PrintRow(view_name, rate_name, "bare", bare);
  PrintRow("", "", "library", library);

  const double cpu_overhead = Overhead(library.cpu_ms_per_frame, bare.cpu_ms_per_frame);
  // The "layer" row is the library's change over bare. For frames/s a negative value means fewer
  // frames; for the other columns a positive value means more time.
  std::printf("%-10s %-11s %-8s %+10.1f%% %+9.1f%% %+13.1f%% %+11.1f%%\n", "", "", "layer",
              100 * Overhead(library.first_paint_ms, bare.first_paint_ms),
              100 * Overhead(library.frames_per_second, bare.frames_per_second),
              100 * cpu_overhead,
              100 * Overhead(library.host_cpu_ms_per_frame, bare.host_cpu_ms_per_frame));

  const double floor = view.frame_rate * (1 - kRateTolerance);
  char rate_goal[32];
  // If the bare client itself falls below the floor, the shortfall cannot be put on the layer, so
  // the rate goal is not judged.
  if (bare.frames_per_second >= floor) {
    std::snprintf(rate_goal, sizeof rate_goal, ">=%.1f %s", floor,
                  library.frames_per_second >= floor ? "met" : "MISSED");
  } else {
    std::snprintf(rate_goal, sizeof rate_goal, "n/a (bare)");
  }
  // The first-paint goal shows "(below)" because it is judged in MeasureFirstPaint's separate
  // runs.
  std::printf("%-10s %-11s %-8s %14s %10s %9s %-6s\n\n", "", "", "goal", "(below)", rate_goal,
              "<=5%", cpu_overhead <= kCpuGoal ? "met" : "MISSED");
}

void PrintFirstPaintClient(const char* client, const Figures& figures) {
  // The sorted times give the fastest and slowest start, shown as the spread around the median.
  const std::vector<double> times = figures.Sorted(&Measurement::first_paint_ms);
  std::printf("  %-8s %6.0f ms median (%.0f to %.0f)\n", client, figures.Median().first_paint_ms,
              times.front(), times.back());
}

// A first paint varies by a fifth from one start to the next here, far more than the goal, so
// it is judged on many short runs of its own rather than on the few long ones above.
bool MeasureFirstPaint(const ComparisonOptions& options) {
  // Uses the first size at the library's default rate, so both clients paint at the same pace.
  const ViewConfig view{options.page, kSizes[0][0], kSizes[0][1], kLibraryDefaultFrameRate};
  Figures bare, library;
  if (!RunBoth(options.first_paint_runs, 0, options.host_hz, LibraryKind(options), view, bare,
               library)) {
    return false;
  }
  std::printf("first paint alone, %dx%d, %d starts of each client, alternating:\n", view.width,
              view.height, options.first_paint_runs);
  PrintFirstPaintClient("bare", bare);
  PrintFirstPaintClient("library", library);
  const double overhead =
      Overhead(library.Median().first_paint_ms, bare.Median().first_paint_ms);
  std::printf("  %-8s %+6.1f%%    goal <=10%% %s\n\n", "layer", 100 * overhead,
              overhead <= kFirstPaintGoal ? "met" : "MISSED");
  return true;
}

double LoadAverage() {
  double load = 0;
  // "e" opens the file close-on-exec, a glibc extension. The first field is the one-minute load,
  // left at 0 when it cannot be read.
  if (FILE* file = std::fopen("/proc/loadavg", "re")) {
    if (std::fscanf(file, "%lf", &load) != 1) load = 0;
    std::fclose(file);
  }
  return load;
}

}  // namespace

// Returns 1 at the first configuration with no figures; rows already printed stay on stdout.
int RunComparison(const ComparisonOptions& options) {
  std::printf("Bare WPE client against libQuorvane, same page, same host loop (%d pumps/s).\n"
              "page: %s\n"
              "each run in a fresh process; %.1f s measured after the first frame and 1 s of\n"
              "settling; median of %d run(s); library runs with stdout to /dev/null.\n"
              "CPU: user+system of the host and all its descendants (/proc/<pid>/stat);\n"
              "host part: the host process alone, where the layer runs.\n"
              "library host: %s.\n"
              "load average before: %.2f\n\n",
              options.host_hz, options.page.c_str(), options.seconds, options.repeat,
              options.frame_callback ? "a frame callback and no paint callback"
                                     : "the paint callback",
              LoadAverage());
  std::printf("%-10s %-11s %-8s %11s %10s %14s %12s\n", "view", "rate /s", "client",
              "first paint", "frames/s", "CPU ms/frame", "host part");
  // Flushes so the header shows before the first runs, which take several seconds.
  std::fflush(stdout);

  // Runs 1280x720 at both rates, then 1920x1080 at both rates.
  for (const auto& size : kSizes) {
    for (int rate : kRates) {
      const ViewConfig view{options.page, size[0], size[1], rate};
      Figures bare, library;
      if (!RunBoth(options.repeat, options.seconds, options.host_hz, LibraryKind(options), view,
                   bare, library)) {
        std::fprintf(stderr, "a run at %dx%d, %d/s produced no figures\n", size[0], size[1], rate);
        return 1;
      }
      PrintConfiguration(view, bare, library);
      std::fflush(stdout);
    }
  }
  // This phase runs after the table and is skipped when first_paint_runs is 0.
  if (options.first_paint_runs > 0 && !MeasureFirstPaint(options)) {
    std::fprintf(stderr, "a first-paint run produced no figures\n");
    return 1;
  }
  std::printf("load average after: %.2f\n", LoadAverage());
  return 0;
}

}  // namespace bench
