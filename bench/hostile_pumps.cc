// quorvane-bench-hostile: how long a host's QUORV_Update takes while a hostile page floods it,
// against a quiet page in the same run. Both pages animate the whole 1280x720 view; the hostile
// one also sends a 16 MiB query every turn of its event loop, floods its console, and sets a
// 16 MiB title and opens a dialog five times a second. The host answers everything at once, as a
// host does: queries with "ok" (with --echo-every N, every Nth with its own request, 16 MiB going
// back), dialogs, and a script of its own twice a second that reads the page's title. Prints the
// median, p99 and longest QUORV_Update of each page and the goals: the longest under 20 ms, the
// hostile p99 within 1.2x of the quiet one.
#include <fcntl.h>
#include <unistd.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "quorvane.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr auto kSettle = std::chrono::seconds(1);
constexpr auto kFirstFrameTimeout = std::chrono::seconds(30);
constexpr auto kScriptPeriod = std::chrono::milliseconds(500);
constexpr double kLongestGoalMs = 20;
constexpr double kP99Goal = 1.2;

// What one phase saw, and each QUORV_Update's time in milliseconds: on the clock, and on the
// host thread's own CPU clock, which leaves out the time other processes took the processor.
struct Phase {
  std::vector<double> update_ms;
  std::vector<double> update_cpu_ms;
  // Times the thread waited during each update: it blocked (voluntary) or was preempted.
  std::vector<long> blocked;
  std::vector<long> preempted;
  long frames = 0;
  long queries = 0;
  long echoes = 0;
  double longest_echo_ms = 0;  // the longest QUORV_QuerySuccess of an echo, within its update
  long console = 0;
  long dialogs = 0;
  long titles = 0;
  long script_results = 0;
};

Phase* current = nullptr;
int echo_every = 0;  // 0: no echo

void Paint(const void*) { ++current->frames; }

void OnQuery(int64_t query, const char* request, int32_t, void*) {
  ++current->queries;
  if (echo_every == 0 || current->queries % echo_every != 0) {
    QUORV_QuerySuccess(query, "ok");
    return;
  }
  ++current->echoes;
  const Clock::time_point before = Clock::now();
  QUORV_QuerySuccess(query, request);
  current->longest_echo_ms =
      std::max(current->longest_echo_ms,
               std::chrono::duration<double, std::milli>(Clock::now() - before).count());
}

void OnEvent(int32_t event, int64_t, const char*, void*) {
  switch (event) {
    case QUORV_EVENT_DIALOG:
      ++current->dialogs;
      QUORV_AnswerDialog(1, "");
      break;
    case QUORV_EVENT_CONSOLE:
      ++current->console;
      break;
    case QUORV_EVENT_TITLE_CHANGED:
      ++current->titles;
      break;
    case QUORV_EVENT_SCRIPT_RESULT:
    case QUORV_EVENT_SCRIPT_ERROR:
      ++current->script_results;
      break;
    default:
      break;
  }
}

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

rusage ThreadUsage() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage;
}

// One QUORV_Update per tick of the host loop, each timed, until `end`.
void Pump(Phase& phase, Clock::duration tick, Clock::time_point end, bool timed) {
  Clock::time_point next = Clock::now();
  Clock::time_point next_script = next + kScriptPeriod;
  while (Clock::now() < end) {
    const rusage usage_before = ThreadUsage();
    const double cpu_before = ThreadCpuMs();
    const Clock::time_point before = Clock::now();
    QUORV_Update();
    const Clock::time_point after = Clock::now();
    if (timed) {
      const rusage usage_after = ThreadUsage();
      phase.update_ms.push_back(std::chrono::duration<double, std::milli>(after - before).count());
      phase.update_cpu_ms.push_back(ThreadCpuMs() - cpu_before);
      phase.blocked.push_back(usage_after.ru_nvcsw - usage_before.ru_nvcsw);
      phase.preempted.push_back(usage_after.ru_nivcsw - usage_before.ru_nivcsw);
    }
    if (after >= next_script) {
      QUORV_EvaluateScript("document.title");
      next_script = after + kScriptPeriod;
    }
    next += tick;
    if (next < after) next = after;
    std::this_thread::sleep_until(next);
  }
}

bool RunPhase(const char* page, double seconds, Clock::duration tick, Phase& phase) {
  current = &phase;
  QUORV_Initialize(page, &Paint, kWidth, kHeight);
  const Clock::time_point give_up = Clock::now() + kFirstFrameTimeout;
  while (phase.frames == 0 && Clock::now() < give_up) {
    QUORV_Update();
    std::this_thread::sleep_for(tick);
  }
  const bool painted = phase.frames > 0;
  if (painted) {
    Pump(phase, tick, Clock::now() + kSettle, false);
    phase = Phase();
    Pump(phase, tick, Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(seconds)),
         true);
  }
  QUORV_Shutdown();
  current = nullptr;
  return painted;
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[std::size_t(fraction * double(values.size() - 1) + 0.5)];
}

void Append(Phase& into, const Phase& phase) {
  into.update_ms.insert(into.update_ms.end(), phase.update_ms.begin(), phase.update_ms.end());
  into.update_cpu_ms.insert(into.update_cpu_ms.end(), phase.update_cpu_ms.begin(),
                            phase.update_cpu_ms.end());
  into.blocked.insert(into.blocked.end(), phase.blocked.begin(), phase.blocked.end());
  into.preempted.insert(into.preempted.end(), phase.preempted.begin(), phase.preempted.end());
  into.frames += phase.frames;
  into.queries += phase.queries;
  into.echoes += phase.echoes;
  into.longest_echo_ms = std::max(into.longest_echo_ms, phase.longest_echo_ms);
  into.console += phase.console;
  into.dialogs += phase.dialogs;
  into.titles += phase.titles;
  into.script_results += phase.script_results;
}

double Longest(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end());
}

void PrintTimes(FILE* out, const char* name, const char* clock, const std::vector<double>& ms) {
  std::fprintf(out, "%-8s %-6s %7zu %9.3f %9.3f %9.3f\n", name, clock, ms.size(),
               Percentile(ms, 0.5), Percentile(ms, 0.99), Longest(ms));
}

// The longest updates on the clock, with what the thread did meanwhile: a long update with little
// CPU waited for the processor (preempted) or for something (blocked).
void PrintLongest(FILE* out, const char* name, const Phase& phase) {
  std::vector<std::size_t> order(phase.update_ms.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return phase.update_ms[a] > phase.update_ms[b]; });
  std::fprintf(out, "%-8s", name);
  for (std::size_t k = 0; k < std::min<std::size_t>(5, order.size()); ++k) {
    const std::size_t i = order[k];
    std::fprintf(out, "  %.1f/%.1f ms b%ld p%ld", phase.update_ms[i], phase.update_cpu_ms[i],
                 phase.blocked[i], phase.preempted[i]);
  }
  std::fprintf(out, "\n");
}

void PrintTraffic(FILE* out, const char* name, const Phase& phase, double seconds) {
  std::fprintf(out, "%-8s %7.1f %8ld %6ld %9.2f %8ld %7ld %7ld %8ld\n", name,
               double(phase.frames) / seconds, phase.queries, phase.echoes, phase.longest_echo_ms,
               phase.console, phase.dialogs, phase.titles, phase.script_results);
}

double LoadAverage() {
  double load = 0;
  if (FILE* file = std::fopen("/proc/loadavg", "re")) {
    if (std::fscanf(file, "%lf", &load) != 1) load = 0;
    std::fclose(file);
  }
  return load;
}

int Usage() {
  std::fprintf(stderr,
               "usage: quorvane-bench-hostile [--seconds S] [--rounds N] [--host-hz N]\n"
               "                              [--echo-every N]\n"
               "  --seconds     measured time of each page in each round, default 5\n"
               "  --rounds      quiet then hostile, this many times, default 2\n"
               "  --host-hz     QUORV_Update calls per second, 1 to 1000, default 60\n"
               "  --echo-every  answer every Nth query with its own request, default 0: never\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  int rounds = 2;
  int host_hz = 60;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return Usage();
    const std::string name = argv[i];
    if (name == "--seconds") {
      seconds = std::atof(argv[i + 1]);
    } else if (name == "--rounds") {
      rounds = std::atoi(argv[i + 1]);
    } else if (name == "--host-hz") {
      host_hz = std::atoi(argv[i + 1]);
    } else if (name == "--echo-every") {
      echo_every = std::atoi(argv[i + 1]);
    } else {
      return Usage();
    }
  }
  if (seconds <= 0 || rounds < 1 || host_hz < 1 || host_hz > 1000 || echo_every < 0) {
    return Usage();
  }

  // The library's diagnostic line per paint goes to standard output; the figures go to a copy.
  FILE* out = fdopen(dup(STDOUT_FILENO), "w");
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  close(null);

  QUORV_SetQueryCallback(&OnQuery, nullptr);
  QUORV_SetEventCallback(&OnEvent, nullptr);
  const Clock::duration tick = Clock::duration(std::chrono::seconds(1)) / host_hz;
  std::fprintf(out,
               "QUORV_Update times, %dx%d animated, %d pumps/s, %d round(s) of %.1f s per page\n"
               "load average before: %.2f\n",
               kWidth, kHeight, host_hz, rounds, seconds, LoadAverage());
  std::fflush(out);
  Phase quiet, hostile;
  for (int round = 0; round < rounds; ++round) {
    // Alternating spreads any drift in the machine's load over both pages.
    Phase quiet_round, hostile_round;
    if (!RunPhase(QUORVANE_BENCH_QUIET_PAGE, seconds, tick, quiet_round) ||
        !RunPhase(QUORVANE_BENCH_HOSTILE_PAGE, seconds, tick, hostile_round)) {
      std::fprintf(out, "no frame within %lld s\n", (long long)kFirstFrameTimeout.count());
      return 1;
    }
    Append(quiet, quiet_round);
    Append(hostile, hostile_round);
  }
  const double total = seconds * rounds;
  std::fprintf(out,
               "\nwhat the host received (echo ms: the longest QUORV_QuerySuccess of 16 MiB):\n"
               "%-8s %7s %8s %6s %9s %8s %7s %7s %8s\n",
               "page", "fps", "queries", "echoes", "echo ms", "console", "dialogs", "titles",
               "scripts");
  PrintTraffic(out, "quiet", quiet, total);
  PrintTraffic(out, "hostile", hostile, total);
  std::fprintf(out, "\nQUORV_Update in ms (clock: wall; cpu: the host thread's own):\n"
               "%-8s %-6s %7s %9s %9s %9s\n", "page", "clock", "pumps", "median", "p99",
               "longest");
  PrintTimes(out, "quiet", "wall", quiet.update_ms);
  PrintTimes(out, "hostile", "wall", hostile.update_ms);
  PrintTimes(out, "quiet", "cpu", quiet.update_cpu_ms);
  PrintTimes(out, "hostile", "cpu", hostile.update_cpu_ms);
  std::fprintf(out, "\nlongest updates, wall/cpu, times blocked (b) and preempted (p):\n");
  PrintLongest(out, "quiet", quiet);
  PrintLongest(out, "hostile", hostile);
  const double longest = Longest(hostile.update_ms);
  const double ratio =
      Percentile(hostile.update_ms, 0.99) / Percentile(quiet.update_ms, 0.99);
  std::fprintf(out, "\ngoal: longest hostile QUORV_Update < %.0f ms: %.2f ms, %s\n", kLongestGoalMs,
               longest, longest < kLongestGoalMs ? "met" : "MISSED");
  std::fprintf(out, "goal: hostile p99 <= %.1fx quiet p99: %.2fx, %s\n", kP99Goal, ratio,
               ratio <= kP99Goal ? "met" : "MISSED");
  std::fprintf(out, "load average after: %.2f\n", LoadAverage());
  return 0;
}
