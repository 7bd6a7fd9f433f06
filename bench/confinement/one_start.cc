/*
 * Runs a single engine start inside a child process and hands its figures back to the parent.
 * MeasureInChild forks, points the child's standard output at /dev/null, puts the pipe's write end
 * at descriptor 3 and runs this program again with "--child". OneStartMain in the child sets the
 * one engine option, and Measure starts the engine on a built-in data: page. The child then writes
 * one line of five numbers on descriptor 3, which the parent reads to end of file and parses. The
 * engine's callbacks and the pump conditions share the file-wide Run, and memory and sandbox state
 * are read from /proc over this process's descendants.
 */
#include "one_start.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "quorvane.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Where the child writes its figures: standard output carries the library's line per paint.
constexpr int kResultFd = 3;

const char kStaticPage[] =
    "data:text/html,<body style='font:20px sans-serif'><h1>Quorvane</h1>"
    "<p>A page of text and colour.</p><div style='height:200px;background:teal'></div></body>";

// 10^7 objects, each kept for a while in a ring so that no compiler can leave them out.
const char kScriptPage[] =
    "data:text/html,<script>function allocate() { const ring = new Array(1024); let sum = 0;"
    " const start = performance.now();"
    " for (let i = 0; i < 1e7; i++) { const o = {a: i, b: i + 1}; ring[i & 1023] = o;"
    "   sum += o.b - o.a; }"
    " return [sum, performance.now() - start]; }</script>";

// The state that the engine's callbacks fill and that Measure's pump conditions read; each start
// is its own process, so it begins fresh.
struct Run {
  Clock::time_point first_frame{};
  bool framed = false;
  std::string result;
};
Run run;

// Only the first paint's time is kept; later paints leave it as it is.
void OnPaint(const void*) {
  if (!run.framed) run.first_frame = Clock::now();
  run.framed = true;
}

void OnEvent(int32_t type, int64_t, const char* text, void*) {
  // An error ends the wait just as a result does; Measure parses the text afterwards.
  if (type == QUORV_EVENT_SCRIPT_RESULT || type == QUORV_EVENT_SCRIPT_ERROR) run.result = text;
}

// QUORV_Update runs before the check, so a condition met by that update's callbacks returns at
// once. With a condition that is always false it simply pumps for the whole timeout, as the 1 s
// wait before the memory reading does.
template <class Done>
bool PumpUntil(Done done, std::chrono::seconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    QUORV_Update();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// pid -> (parent, name) of every process.
std::map<int, std::pair<int, std::string>> Processes() {
  std::map<int, std::pair<int, std::string>> all;
  DIR* proc = opendir("/proc");
  // Every entry of /proc is tried; entries with no readable stat file fail the getline and are
  // skipped.
  while (const dirent* entry = proc ? readdir(proc) : nullptr) {
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    // The name lies between the first '(' and the last ')', since it may itself hold parentheses
    // or spaces; the parent pid is the number after the state letter that follows ')'.
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    int parent = 0;
    std::sscanf(line.c_str() + close + 1, " %*c %d", &parent);
    all[std::atoi(entry->d_name)] = {parent, line.substr(open + 1, close - open - 1)};
  }
  if (proc) closedir(proc);
  return all;
}

std::vector<int> Descendants(const std::map<int, std::pair<int, std::string>>& all) {
  // Breadth-first: tree grows while it is walked, so children found later are searched too. With
  // this process as 100, its child 101 and that child's child 102, tree becomes {100, 101, 102}
  // and then {101, 102}.
  std::vector<int> tree = {getpid()};
  for (std::size_t next = 0; next < tree.size(); ++next) {
    for (const auto& [pid, process] : all) {
      if (process.first == tree[next]) tree.push_back(pid);
    }
  }
  tree.erase(tree.begin());
  return tree;
}

// One field of the process's memory summary, in KiB.
double MemoryKib(int pid, const char* field) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(rollup, line);) {
    // The character after the name must be ':', so a longer field name that begins the same way
    // does not match. A missing file or field gives 0.
    if (line.rfind(field, 0) == 0 && line[std::strlen(field)] == ':') {
      return std::atof(line.c_str() + std::strlen(field) + 1);
    }
  }
  return 0;
}

// Every process the engine runs for this one: web, network, bubblewrap and its D-Bus proxy.
void MeasureEngineMemory(StartFigures& figures) {
  double rss = 0;
  double own = 0;
  for (int pid : Descendants(Processes())) {
    rss += MemoryKib(pid, "Rss");
    own += MemoryKib(pid, "Private_Clean") + MemoryKib(pid, "Private_Dirty");
  }
  // The summary's values are in KiB, so dividing by 1024 gives MiB.
  figures.engine_rss_mib = rss / 1024;
  figures.engine_private_mib = own / 1024;
}

bool WebProcessSandboxed() {
  const auto all = Processes();
  for (int pid : Descendants(all)) {
    // Only a process named WPEWebProcess is examined, and the first one found decides the answer;
    // with none, the result is false.
    if (all.at(pid).second != "WPEWebProcess") continue;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      // NSpid lists the process's id in each pid namespace it belongs to, so more than one id
      // means it sits in a namespace below this one.
      if (line.rfind("NSpid:", 0) == 0) {
        std::istringstream ids(line.substr(6));
        int count = 0;
        for (std::string id; ids >> id;) ++count;
        return count > 1;
      }
    }
  }
  return false;
}

int Measure(Probe probe, StartFigures& figures) {
  QUORV_SetEventCallback(&OnEvent, nullptr);
  // The clock starts before QUORV_Initialize, so first_frame_ms includes engine start and page
  // load.
  const Clock::time_point start = Clock::now();
  if (QUORV_Initialize(probe == Probe::kFirstFrame ? kStaticPage : kScriptPage, &OnPaint, 1280,
                       720) != 1) {
    std::fprintf(stderr, "the engine did not start\n");
    return 1;
  }
  if (!PumpUntil([] { return run.framed; }, std::chrono::seconds(60))) {
    std::fprintf(stderr, "no frame\n");
    return 1;
  }
  figures.first_frame_ms =
      std::chrono::duration<double, std::milli>(run.first_frame - start).count();
  figures.sandboxed = WebProcessSandboxed();
  if (probe == Probe::kFirstFrame) {
    PumpUntil([] { return false; }, std::chrono::seconds(1));
    MeasureEngineMemory(figures);
  } else {
    QUORV_EvaluateScript("allocate()");
    double sum = 0;
    // The page returns [sum, ms], and each pass adds o.b - o.a = 1, so a complete loop gives
    // exactly 1e7. A timeout, an error text or any other sum fails the start.
    if (!PumpUntil([] { return !run.result.empty(); }, std::chrono::seconds(600)) ||
        std::sscanf(run.result.c_str(), "[%lf,%lf]", &sum, &figures.script_ms) != 2 ||
        sum != 1e7) {
      std::fprintf(stderr, "the script gave %s\n", run.result.c_str());
      return 1;
    }
  }
  QUORV_Shutdown();
  return 0;
}

}  // namespace

std::optional<StartFigures> MeasureInChild(Probe probe, const std::string& option,
                                           const std::string& value) {
  int ends[2];
  // O_CLOEXEC keeps both ends out of the executed child except the copy placed at 3. The flush
  // comes before fork so that buffered output is not written by both processes.
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int null_fd = open("/dev/null", O_WRONLY);
    // dup2 keeps close-on-exec off on the copy; a pipe end already at 3 needs it cleared.
    if (null_fd < 0 || dup2(null_fd, STDOUT_FILENO) < 0 ||
        (ends[1] == kResultFd ? fcntl(kResultFd, F_SETFD, 0) : dup2(ends[1], kResultFd)) < 0) {
      _exit(127);
    }
    const char* kind = probe == Probe::kFirstFrame ? "first-frame" : "script";
    execl("/proc/self/exe", "quorvane-bench-confinement", "--child", kind, option.c_str(),
          value.c_str(), nullptr);
    _exit(127);
  }
  // The parent's write end must be closed, or the read below would never see end of file once the
  // child exits.
  close(ends[1]);
  std::string report;
  char chunk[256];
  // Reads until end of file, retrying on EINTR and stopping on any other error.
  for (ssize_t got; (got = read(ends[0], chunk, sizeof chunk)) != 0;) {
    if (got > 0) report.append(chunk, std::size_t(got));
    if (got < 0 && errno != EINTR) break;
  }
  close(ends[0]);
  int status = 0;
  if (child < 0) return std::nullopt;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  StartFigures figures;
  int sandboxed = 0;
  // A start counts only when the child exited with 0 and all five numbers parsed.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(report.c_str(), "%lf %lf %lf %lf %d", &figures.first_frame_ms,
                  &figures.engine_rss_mib, &figures.engine_private_mib, &figures.script_ms,
                  &sandboxed) != 5) {
    return std::nullopt;
  }
  figures.sandboxed = sandboxed != 0;
  return figures;
}

int OneStartMain(int argc, char** argv) {
  // --child first-frame|script OPTION VALUE
  if (argc != 5) return 2;
  // Any kind other than "script" means the first-frame probe.
  const Probe probe = std::strcmp(argv[2], "script") == 0 ? Probe::kScript : Probe::kFirstFrame;
  // The option is set before Measure starts the engine; a refused option exits with 2.
  if (QUORV_SetOption(argv[3], argv[4]) != 1) {
    std::fprintf(stderr, "option %s=%s refused\n", argv[3], argv[4]);
    return 2;
  }
  StartFigures figures;
  const int status = Measure(probe, figures);
  // Figures are written only on success, so a failed start leaves the pipe empty and the parent
  // discards it.
  if (status == 0) {
    dprintf(kResultFd, "%.3f %.3f %.3f %.3f %d\n", figures.first_frame_ms,
            figures.engine_rss_mib, figures.engine_private_mib, figures.script_ms,
            figures.sandboxed ? 1 : 0);
  }
  return status;
}

}  // namespace bench
