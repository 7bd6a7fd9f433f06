// quorvane-bench-views: what several views cost. Memory of 1, 4 and 16 views with shared and
// separate web processes, the CPU of 16 idle views against a loop with no engine, the frame rate
// of 4 animated views and the time from QUORV_CreateView to a first frame against QUORV_LoadURL.
// Each measurement runs in a process of its own (this program again, in child mode), so that no
// engine of one touches another.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "process_tree.h"
#include "quorvane.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every view, main and extra, uses this size, which the report headers print.
constexpr int kWidth = 320;
constexpr int kHeight = 180;
// A still page, in a colour no blank or loading view shows.
const char kStaticPage[] =
    "data:text/html,<body style='margin:0;background:rgb(0,90,160)'><h1>Static</h1>";

// A per-view frame tally reached through the callback's user pointer, so its address must stay
// fixed while frames arrive.
struct ViewFrames {
  long frames = 0;
  bool coloured = false;  // a frame of the page's own colour came
};

// Counts every frame and checks only the first pixel's first three bytes against the page
// background's components in that order; a single match sets coloured for good.
void OnFrame(const QUORV_Frame* frame, void* user) {
  auto* counts = static_cast<ViewFrames*>(user);
  ++counts->frames;
  const std::uint8_t* p = frame->pixels;
  if (p[0] == 0 && p[1] == 90 && p[2] == 160) counts->coloured = true;
}

// Calls QUORV_Update about hz times a second until the given seconds pass. next advances by a
// fixed period instead of from the wake time, so a late wake is followed by a shorter sleep, or
// none. At 1000 Hz the period is 1 ms; at 60 Hz it is about 16.7 ms.
void Pump(double seconds, double hz = 1000) {
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(seconds));
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / hz));
  Clock::time_point next = Clock::now();
  while (Clock::now() < end) {
    QUORV_Update();
    next += period;
    std::this_thread::sleep_until(next);
  }
}

// True as soon as every view satisfies done after an update, and false once timeout seconds pass;
// an empty list is satisfied after the first update.
bool PumpUntil(const std::vector<ViewFrames>& views, bool (*done)(const ViewFrames&),
               double timeout) {
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(timeout));
  while (Clock::now() < end) {
    QUORV_Update();
    if (std::all_of(views.begin(), views.end(), done)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool Coloured(const ViewFrames& v) { return v.coloured; }

// VmRSS in MiB from the kB figure, so 204800 kB gives 200.0. The result is 0 when the file cannot
// be opened or has no VmRSS line.
double ResidentMiB(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  FILE* file = std::fopen(path.c_str(), "re");
  if (!file) return 0;
  char line[256];
  double kib = 0;
  while (std::fgets(line, sizeof line, file)) {
    if (std::sscanf(line, "VmRSS: %lf kB", &kib) == 1) break;
  }
  std::fclose(file);
  return kib / 1024;
}

// Adds every descendant that bench::Descendants reports to this process, so the engine's processes
// count in both shared and separate modes.
double TreeResidentMiB() {
  double total = ResidentMiB(getpid());
  for (pid_t pid : bench::Descendants()) total += ResidentMiB(pid);
  return total;
}

// Starts the main view and makes `count - 1` more of `url`; their frame counts go to `views`.
bool StartViews(int count, const char* url, std::vector<ViewFrames>& views) {
  // views is sized before any callback is registered, because later growth would move the elements
  // whose addresses the callbacks hold.
  views.assign(std::size_t(count), ViewFrames());
  QUORV_SetFrameCallback(&OnFrame, &views[0]);
  // Returns false at the first failure; if the main view fails, no extra views are made.
  if (QUORV_Initialize(url, nullptr, kWidth, kHeight) == 0) return false;
  for (int i = 1; i < count; ++i) {
    // A view id of 0 means creation failed.
    const std::int32_t view = QUORV_CreateView(url, kWidth, kHeight);
    if (view == 0) return false;
    QUORV_ViewSetFrameCallback(view, &OnFrame, &views[std::size_t(i)]);
  }
  return true;
}

// Child modes print one line of figures on the saved standard output.
int Memory(FILE* out, int count, const char* processes) {
  // Shared processes are the default: a library without the option still runs them.
  const bool taken = QUORV_SetOption("view-processes", processes) != 0;
  // Only a refused non-shared mode is reported as refused; a refused shared mode still runs, and
  // its line is marked as the default.
  if (!taken && std::strcmp(processes, "shared") != 0) {
    std::fprintf(out, "refused\n");
    return 0;
  }
  std::vector<ViewFrames> views;
  if (!StartViews(count, kStaticPage, views) || !PumpUntil(views, &Coloured, 120)) return 1;
  Pump(3);  // the engine's memory settles after the first frames
  // The line holds the total MiB, then the process count, then an optional note that ReportMemory
  // copies to the end of its row.
  std::fprintf(out, "%.1f %zu%s\n", TreeResidentMiB(), bench::Descendants().size(),
               taken ? "" : " (option refused; the default)");
  QUORV_Shutdown();
  return 0;
}

// When tree is true the figure covers the whole process tree, otherwise the host alone.
double CpuMs(bool tree) {
  const bench::CpuTime time = bench::ReadCpuTime();
  return tree ? time.tree_ms : time.host_ms;
}

int IdleCpu(FILE* out, int count, double seconds) {
  std::vector<ViewFrames> views;
  // A count of 0 measures the bare 60 Hz loop: no engine is started, so none is shut down.
  if (count > 0) {
    if (!StartViews(count, kStaticPage, views) || !PumpUntil(views, &Coloured, 120)) return 1;
    Pump(3, 60);
  }
  const double before = CpuMs(true);
  Pump(seconds, 60);  // with no engine, QUORV_Update returns at once
  const double used = CpuMs(true) - before;
  // Share of one core in percent: 150 ms over 10 s is 150 / 10000 * 100 = 1.5.
  std::fprintf(out, "%.3f\n", used / (seconds * 1000) * 100);
  if (count > 0) QUORV_Shutdown();
  return 0;
}

int Frames(FILE* out, int count, const char* page, double seconds) {
  // The frame rate is set before any view starts, and its result is not checked; ReportFrames
  // judges each view against 30.
  QUORV_SetOption("frame-rate", "30");
  std::vector<ViewFrames> views;
  auto any_frame = [](const ViewFrames& v) { return v.frames > 0; };
  if (!StartViews(count, page, views) || !PumpUntil(views, any_frame, 120)) return 1;
  Pump(2);
  // Counts restart after two seconds of pumping, so start-up frames are left out.
  for (ViewFrames& v : views) v.frames = 0;
  const double before = CpuMs(true);
  Pump(seconds);
  const double used = CpuMs(true) - before;
  long total = 0;
  for (const ViewFrames& v : views) {
    std::fprintf(out, "%.1f ", double(v.frames) / seconds);
    total += v.frames;
  }
  // The line is each view's frames per second, a bar, then the tree's CPU ms per frame over all
  // views; 600 ms for 300 frames gives 2.00.
  std::fprintf(out, "| %.2f\n", total > 0 ? used / double(total) : 0.0);
  QUORV_Shutdown();
  return 0;
}

// Seconds from the call to the first frame in the page's colour, `runs` times each way.
int FirstFrames(FILE* out, int runs) {
  // One slot, whose address the main view's callback keeps for the whole run.
  std::vector<ViewFrames> views(1);
  QUORV_SetFrameCallback(&OnFrame, &views[0]);
  if (QUORV_Initialize("about:blank", nullptr, kWidth, kHeight) == 0) return 1;
  Pump(2);
  for (int run = 0; run < runs; ++run) {
    views[0] = ViewFrames();
    // Going back to about:blank with a cleared count makes each timed load a change away from the
    // page's colour.
    QUORV_LoadURL("about:blank");
    Pump(0.5);
    // Cleared again so that frames from the blank page cannot count toward the timed load.
    views[0] = ViewFrames();
    Clock::time_point start = Clock::now();
    QUORV_LoadURL(kStaticPage);
    if (!PumpUntil(views, &Coloured, 60)) return 1;
    const double load = std::chrono::duration<double>(Clock::now() - start).count();

    // The timer covers both the creation and the setting of the callback.
    std::vector<ViewFrames> created(1);
    start = Clock::now();
    const std::int32_t view = QUORV_CreateView(kStaticPage, kWidth, kHeight);
    QUORV_ViewSetFrameCallback(view, &OnFrame, &created[0]);
    if (view == 0 || !PumpUntil(created, &Coloured, 60)) return 1;
    const double create = std::chrono::duration<double>(Clock::now() - start).count();
    // Destroying the view and pumping leaves at most one extra view at any time, so each run
    // creates from the same state.
    QUORV_DestroyView(view);
    Pump(0.5);
    std::fprintf(out, "%.4f %.4f\n", load, create);
  }
  QUORV_Shutdown();
  return 0;
}

// Runs this program in child mode and returns the lines it printed.
std::vector<std::string> RunChild(const std::vector<std::string>& arguments) {
  int pipe_ends[2];
  // A failed pipe returns no lines, which every caller reports as failed.
  if (pipe(pipe_ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    // The child's figures leave on descriptor 3, the pipe's write end; if pipe already returned 3,
    // it is used as it is.
    if (pipe_ends[1] != 3) dup2(pipe_ends[1], 3);
    std::vector<char*> argv{const_cast<char*>("quorvane-bench-views"),
                            const_cast<char*>("--child")};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Runs this same binary again with --child first, which main checks; exit code 127 marks a
    // failed exec.
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  close(pipe_ends[1]);
  std::vector<std::string> lines;
  FILE* in = fdopen(pipe_ends[0], "r");
  char line[4096];
  while (std::fgets(line, sizeof line, in)) lines.emplace_back(line, std::strcspn(line, "\n"));
  std::fclose(in);
  int status = 0;
  waitpid(child, &status, 0);
  // A child that did not exit with 0 gets "failed" put first, so callers check lines[0] alone.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) lines.insert(lines.begin(), "failed");
  return lines;
}

int Child(int argc, char** argv) {
  // The figures go to descriptor 3; the library's diagnostic line per paint goes nowhere.
  FILE* out = fdopen(3, "w");
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  close(null);
  // argv[1] is --child, the mode is argv[2], and its arguments follow; an unknown mode or a wrong
  // argument count leaves the status at 2.
  const std::string mode = argc > 2 ? argv[2] : "";
  int status = 2;
  if (mode == "memory" && argc == 5) status = Memory(out, std::atoi(argv[3]), argv[4]);
  if (mode == "idle" && argc == 5) status = IdleCpu(out, std::atoi(argv[3]), std::atof(argv[4]));
  if (mode == "frames" && argc == 6) {
    status = Frames(out, std::atoi(argv[3]), argv[4], std::atof(argv[5]));
  }
  if (mode == "first" && argc == 4) status = FirstFrames(out, std::atoi(argv[3]));
  // Closing flushes the figures into the pipe before the child exits.
  std::fclose(out);
  return status;
}

// For an even count this is the upper middle value (the third smallest of 4), and it is 0 for an
// empty list, which ReportFirstFrames treats as having no result.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void ReportMemory() {
  std::printf("Memory: RSS of the host and all the engine's processes, %dx%d views of a static "
              "page\n", kWidth, kHeight);
  std::printf("  %-9s %6s %12s %10s %14s\n", "processes", "views", "total MiB", "processes",
              "per view past 1");
  for (const char* mode : {"shared", "separate"}) {
    // one holds the single-view total, so each later row shows what each extra view adds: 300 MiB
    // for 16 views against 120 MiB for 1 gives (300 - 120) / 15 = 12.0.
    double one = 0;
    for (int count : {1, 4, 16}) {
      const std::vector<std::string> lines =
          RunChild({"memory", std::to_string(count), mode});
      // A failed count is skipped and leaves one as it was.
      if (lines.empty() || lines[0] == "failed") {
        std::printf("  %-9s %6d   failed\n", mode, count);
        continue;
      }
      // A refused mode skips its remaining counts.
      if (lines[0] == "refused") {
        std::printf("  %-9s %6d   refused: this library does not take view-processes=%s\n", mode,
                    count, mode);
        break;
      }
      double mib = 0;
      int processes = 0;
      std::sscanf(lines[0].c_str(), "%lf %d", &mib, &processes);
      if (count == 1) one = mib;
      std::printf("  %-9s %6d %12.1f %10d", mode, count, mib, processes);
      // Finds the child's optional bracketed note, which is copied to the end of the row.
      const std::size_t note = lines[0].find(" (");
      if (count > 1) {
        const double per_view = (mib - one) / (count - 1);
        std::printf(" %14.1f", per_view);
        // Only shared processes are held to the 20 MiB goal.
        if (std::strcmp(mode, "shared") == 0) {
          std::printf("   goal <= 20 MiB: %s", per_view <= 20 ? "met" : "MISSED");
        }
      }
      std::printf("%s\n", note == std::string::npos ? "" : lines[0].c_str() + note);
    }
  }
}

void ReportIdle(double seconds) {
  const std::vector<std::string> bare = RunChild({"idle", "0", std::to_string(seconds)});
  const std::vector<std::string> views = RunChild({"idle", "16", std::to_string(seconds)});
  if (bare.empty() || views.empty() || bare[0] == "failed" || views[0] == "failed") {
    std::printf("Idle CPU: failed\n");
    return;
  }
  // The goal compares percentage points: 2.30% with views against 1.50% bare is +0.80, which is
  // met.
  const double bare_share = std::atof(bare[0].c_str());
  const double views_share = std::atof(views[0].c_str());
  std::printf("Idle CPU, 60 Hz loop for %.0f s: no engine %.2f%% of a core, 16 static views "
              "%.2f%%: %+.2f%% (goal <= +1%%: %s)\n",
              seconds, bare_share, views_share, views_share - bare_share,
              views_share - bare_share <= 1 ? "met" : "MISSED");
}

void ReportFrames(double seconds) {
  std::printf("Frames: %dx%d, a page repainting all of itself every frame, frame rate 30, "
              "%.0f s\n", kWidth, kHeight, seconds);
  double one_view_ms = 0;
  for (int count : {1, 4}) {
    const std::vector<std::string> lines =
        RunChild({"frames", std::to_string(count), QUORVANE_BENCH_ANIMATED_PAGE,
                  std::to_string(seconds)});
    if (lines.empty() || lines[0] == "failed") {
      std::printf("  %d views: failed\n", count);
      continue;
    }
    const std::string& line = lines[0];
    // The child's line splits at the bar, with the rates before it and the CPU ms per frame after
    // it.
    const std::string rates = line.substr(0, line.find('|'));
    const double ms = std::atof(line.substr(line.find('|') + 1).c_str());
    bool within = true;
    // Reads rates until strtod consumes nothing; each must lie within 1.5 of 30, that is, from
    // 28.5 to 31.5.
    for (const char* p = rates.c_str(); *p;) {
      char* end = nullptr;
      const double rate = std::strtod(p, &end);
      if (end == p) break;
      within = within && std::abs(rate - 30) <= 1.5;
      p = end;
    }
    // The 4-view CPU figure prints as a multiple of this one, and as 0.00x when the one-view run
    // failed.
    if (count == 1) one_view_ms = ms;
    std::printf("  %d view%s: frames/s %s| CPU %.2f ms/frame", count, count > 1 ? "s" : " ",
                rates.c_str(), ms);
    if (count > 1) {
      std::printf(" (%.2fx one view's); each 30 within 5%%: %s",
                  one_view_ms > 0 ? ms / one_view_ms : 0.0, within ? "met" : "MISSED");
    }
    std::printf("\n");
  }
}

void ReportFirstFrames(int runs) {
  const std::vector<std::string> lines = RunChild({"first", std::to_string(runs)});
  if (lines.empty() || lines[0] == "failed") {
    std::printf("First frame: failed\n");
    return;
  }
  std::vector<double> loads, creates;
  // Lines that do not hold two numbers are skipped, so the printed count is the number of runs
  // actually parsed.
  for (const std::string& line : lines) {
    double load = 0, create = 0;
    if (std::sscanf(line.c_str(), "%lf %lf", &load, &create) == 2) {
      loads.push_back(load);
      creates.push_back(create);
    }
  }
  const double load = Median(loads), create = Median(creates);
  std::printf("First frame, median of %zu: QUORV_LoadURL in an existing view %.1f ms, "
              "QUORV_CreateView %.1f ms: %.2fx (goal <= 1.2x: %s)\n",
              loads.size(), load * 1000, create * 1000, load > 0 ? create / load : 0.0,
              load > 0 && create / load <= 1.2 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  // Child mode is chosen only by argv[1]; everything else runs as the parent.
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return Child(argc, argv);
  double seconds = 10;
  int runs = 9;
  // Options come in flag and value pairs; unknown flags and a lone trailing flag are ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
  }
  // Line buffering makes each report line appear as soon as it is printed, even when stdout is a
  // pipe or a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  ReportMemory();
  ReportIdle(seconds);
  ReportFrames(seconds);
  ReportFirstFrames(runs);
  return 0;
}
