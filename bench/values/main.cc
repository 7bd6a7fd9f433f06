// quorvane-bench-values: each renderer performance test in a real web process beside the bare
// JavaScriptCore GLib call it wraps, in nanoseconds per pass, and whether the engine's value API
// keeps within 1.5 times the bare call; and the same test in this process, beside the same call.
#include <jsc/jsc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bare_jsc.h"
#include "batch.h"
#include "in_process.h"
#include "renderer_rounds.h"

namespace {

// A renderer figure meets the goal when it is at most this multiple of the bare figure; for
// example, 120 ns against 100 ns gives 1.20, which is met.
constexpr double kGoal = 1.5;

// One table line per renderer test. The renderer list grows by one figure each kept round; jsc and
// in_process stay empty where there is no bare run or no in-process test.
struct Row {
  std::string test;
  int iterations = 0;
  const values_bench::BareCase* bare = nullptr;
  std::vector<double> renderer;  // ns per pass, one figure per round
  std::vector<double> jsc;
  std::vector<double> in_process;
};

// For an even count it averages the two middle figures: 3, 1, 4, 2 sorts to 1 2 3 4 and gives 2.5.
// An empty list must not be passed.
double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const std::size_t middle = samples.size() / 2;
  return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

// Null when no bare case carries this test name; such a row gets no bare figure.
const values_bench::BareCase* BareFor(const std::string& test) {
  for (int i = 0; i < values_bench::kBareCasesCount; ++i) {
    if (test == values_bench::kBareCases[i].test) return &values_bench::kBareCases[i];
  }
  return nullptr;
}

// One round of the bare calls, each with as many passes as its renderer test.
void BareRound(JSCContext* context, std::vector<Row>& rows, bool keep) {
  // Rows with no bare case, or with a case that has no run function, keep an empty jsc list. When
  // keep is false the calls still run, but the figure is dropped.
  for (Row& row : rows) {
    if (!row.bare || !row.bare->run) continue;
    const double figure = values_bench::NsPerPass(
        row.iterations, [&](int iterations) { row.bare->run(context, iterations); });
    if (keep) row.jsc.push_back(figure);
  }
}

void InProcessRound(values_bench::InProcessTests& tests, std::vector<Row>& rows, bool keep) {
  for (Row& row : rows) {
    // A negative figure means the in-process list has no such test, so nothing is kept for it.
    const double figure = tests.NsPerPass(row.test);
    if (keep && figure >= 0) row.in_process.push_back(figure);
  }
}

void PrintLoad(const char* when) {
  double one = 0, five = 0;
  // Prints nothing when the file cannot be opened or its first two fields, the 1- and 5-minute
  // averages, cannot be read.
  if (FILE* load = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(load, "%lf %lf", &one, &five) == 2) {
      std::printf("load average %s: %.2f (1 min), %.2f (5 min)\n", when, one, five);
    }
    std::fclose(load);
  }
}

void PrintTable(const std::vector<Row>& rows, int rounds, double clock_step_ms) {
  std::printf(
      "\nns per pass, median of %d rounds; the three kinds of round take turns.\n"
      "renderer:  RunPerfTest in a WPE web process, called back to back for at least 50 ms\n"
      "           by performance.now(), whose step here is %.3f ms\n"
      "bare:      the JavaScriptCore GLib call in this process, on a context of its own, its\n"
      "           runs back to back for at least 50 ms as well\n"
      "in-process: the same test in this process, on an engine context of its own, and its ratio\n"
      "           to bare: the value API's own cost, without the web process's conditions\n\n",
      rounds, clock_step_ms);
  std::printf("%-30s %9s %9s %6s  %-11s %10s %6s  %s\n", "test", "renderer", "bare", "ratio",
              "goal <=1.5x", "in-process", "ratio", "bare call");
  // judged counts only rows with bare figures; the others print dashes and n/a and do not count
  // toward met.
  int met = 0, judged = 0;
  for (const Row& row : rows) {
    const double renderer = Median(row.renderer);
    // An empty in-process list prints as 0.0.
    const double in_process = row.in_process.empty() ? 0 : Median(row.in_process);
    const char* call = row.bare ? row.bare->call : "none";
    if (row.jsc.empty()) {
      std::printf("%-30s %9.1f %9s %6s  %-11s %10.1f %6s  %s\n", row.test.c_str(), renderer, "-",
                  "-", "n/a", in_process, "-", call);
      continue;
    }
    const double bare = Median(row.jsc);
    // For example, 140 ns over 100 ns gives 1.40, which is met, and 160 over 100 gives 1.60, which
    // is MISSED.
    const double ratio = renderer / bare;
    const bool ok = ratio <= kGoal;
    ++judged;
    met += ok;
    std::printf("%-30s %9.1f %9.1f %6.2f  %-11s %10.1f %6.2f  %s\n", row.test.c_str(), renderer,
                bare, ratio, ok ? "met" : "MISSED", in_process, in_process / bare, call);
  }
  std::printf("\ngoal met by %d of %d tests with a bare counterpart\n", met, judged);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 10;
  for (int i = 1; i < argc; ++i) {
    // --rounds needs a following value; values below 1, and text that atoi reads as 0, become 1.
    // Any other argument prints the usage and fails.
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--rounds N]\n", argv[0]);
      return EXIT_FAILURE;
    }
  }

  PrintLoad("before");
  // Construction starts the engine and waits for the page to list its tests.
  values_bench::RendererRounds renderer(QUORVANE_VALUES_PAGE);
  if (!renderer.ready()) {
    std::fprintf(stderr, "the rounds page did not report in (is the renderer module built?)\n");
    return EXIT_FAILURE;
  }
  std::vector<Row> rows;
  // Rows follow the page's test order, the same order in which each Round returns its figures.
  for (std::size_t i = 0; i < renderer.tests().size(); ++i) {
    const std::string& test = renderer.tests()[i];
    rows.push_back({test, renderer.iterations()[i], BareFor(test), {}, {}, {}});
  }

  // The bare context is released with g_object_unref when main returns.
  const std::unique_ptr<JSCContext, decltype(&g_object_unref)> context(jsc_context_new(),
                                                                       &g_object_unref);
  values_bench::InProcessTests in_process;
  // Round 0 warms every side up (code paths, allocators, the script engines' heaps) and counts
  // for nothing.
  for (int round = 0; round <= rounds; ++round) {
    // The three kinds of figure are taken in turn within each round, so each round's three are
    // close together in time.
    const std::vector<double> figures = renderer.Round();
    // An empty reply from a page that stopped answering fails this check and ends the run.
    if (figures.size() != rows.size()) {
      std::fprintf(stderr, "the renderer stopped answering in round %d\n", round);
      return EXIT_FAILURE;
    }
    if (round > 0) {
      for (std::size_t i = 0; i < rows.size(); ++i) rows[i].renderer.push_back(figures[i]);
    }
    // round > 0 drops the warm-up round's figures on all three sides.
    BareRound(context.get(), rows, round > 0);
    InProcessRound(in_process, rows, round > 0);
  }

  PrintTable(rows, rounds, renderer.clock_step_ms());
  PrintLoad("after");
  return EXIT_SUCCESS;
}
