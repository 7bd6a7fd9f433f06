/*
 * Runs one measurement of a client in a child process of its own and returns its figures to the
 * parent. RunInChild forks, and ExecChild points standard output at /dev/null, moves the pipe's
 * write end to descriptor 3, sets or clears QUORVANE_FRAME_RATE and runs this program again with
 * "--child" and six arguments. ChildMain parses those arguments, runs Measure with the chosen
 * client's start function and writes four numbers on descriptor 3. RunInChild reads them to end of
 * file and parses them once the child has exited.
 */
#include "child_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace bench {
namespace {

// Where the child writes its figures; standard output is taken by the library's lines.
constexpr int kResultFd = 3;

// Owns one descriptor and closes it on destruction or reset; -1 means it holds none.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// The names match ChildMain's first argument; any kind other than bare or library maps to
// "frames".
const char* KindName(ClientKind kind) {
  switch (kind) {
    case ClientKind::kBare:
      return "bare";
    case ClientKind::kLibrary:
      return "library";
    default:
      return "frames";
  }
}

// Runs in the forked child: wires the descriptors and the library's rate, then becomes the child.
[[noreturn]] void ExecChild(const RunRequest& request, int result_fd) {
  const int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd < 0 || dup2(null_fd, STDOUT_FILENO) < 0) _exit(127);
  // dup2 onto itself would keep close-on-exec, so that case clears the flag by hand.
  if (result_fd == kResultFd ? fcntl(kResultFd, F_SETFD, 0) < 0
                             : dup2(result_fd, kResultFd) < 0) {
    _exit(127);
  }
  // Only clients built on the library get a rate through the environment, and only when it differs
  // from the library's default; otherwise the variable is cleared so that an inherited value
  // cannot change the run.
  if (request.kind != ClientKind::kBare && request.view.frame_rate != kLibraryDefaultFrameRate) {
    setenv("QUORVANE_FRAME_RATE", std::to_string(request.view.frame_rate).c_str(), 1);
  } else {
    unsetenv("QUORVANE_FRAME_RATE");
  }
  const std::string size =
      std::to_string(request.view.width) + "x" + std::to_string(request.view.height);
  const std::string rate = std::to_string(request.view.frame_rate);
  const std::string seconds = std::to_string(request.seconds);
  const std::string host_hz = std::to_string(request.host_hz);
  execl("/proc/self/exe", "quorvane-bench-e2e", "--child", KindName(request.kind), size.c_str(),
        rate.c_str(), seconds.c_str(), host_hz.c_str(), request.view.url.c_str(), nullptr);
  _exit(127);
}

std::string ReadAll(int fd) {
  std::string text;
  char chunk[256];
  // Reads until end of file, retrying on EINTR; any other error returns what has been read so far.
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got > 0) {
      text.append(chunk, std::size_t(got));
    } else if (got == 0 || errno != EINTR) {
      return text;
    }
  }
}

}  // namespace

std::optional<Measurement> RunInChild(const RunRequest& request) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  UniqueFd read_end(ends[0]);
  UniqueFd write_end(ends[1]);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  // ExecChild never returns, so only the parent goes past this line.
  if (child == 0) ExecChild(request, write_end.get());

  // Our copy of the write end goes first, or the read would never see the end of the report.
  write_end.reset();
  const std::string report = ReadAll(read_end.get());
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  Measurement result;
  // A run counts only when the child exited with 0 and all four numbers parsed; anything else
  // gives nullopt.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(report.c_str(), "%lf %lf %lf %lf", &result.first_paint_ms,
                  &result.frames_per_second, &result.cpu_ms_per_frame,
                  &result.host_cpu_ms_per_frame) != 4) {
    return std::nullopt;
  }
  return result;
}

int ChildMain(const std::vector<std::string>& args) {
  // args: bare|library|frames WIDTHxHEIGHT RATE SECONDS HOST_HZ URL
  if (args.size() != 6 || (args[0] != "bare" && args[0] != "library" && args[0] != "frames")) {
    return 2;
  }
  ViewConfig view;
  if (std::sscanf(args[1].c_str(), "%dx%d", &view.width, &view.height) != 2) return 2;
  view.frame_rate = std::atoi(args[2].c_str());
  const double seconds = std::atof(args[3].c_str());
  const int host_hz = std::atoi(args[4].c_str());
  // A host_hz below 1, including a non-number that atoi turns into 0, is refused with 2.
  if (host_hz < 1) return 2;
  view.url = args[5];
  const StartFunction start = args[0] == "library"  ? &StartLibraryClient
                             : args[0] == "frames" ? &StartFrameCallbackClient
                                                   : &StartBareClient;

  Measurement result;
  try {
    // No frame in time and an exception from a client both exit with 1 and write nothing, so the
    // parent returns nullopt.
    if (!Measure(start, view, seconds, host_hz, result)) {
      std::fprintf(stderr, "%s client: no frame within the time allowed\n", args[0].c_str());
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s client: %s\n", args[0].c_str(), error.what());
    return 1;
  }
  dprintf(kResultFd, "%.3f %.3f %.4f %.4f\n", result.first_paint_ms, result.frames_per_second,
          result.cpu_ms_per_frame, result.host_cpu_ms_per_frame);
  return 0;
}

}  // namespace bench
