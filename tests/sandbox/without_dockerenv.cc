#include "without_dockerenv.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The harness's status where it cannot run.
constexpr int kCannotRun = 77;

std::string& Unavailable() {
  static std::string why;
  return why;
}

}  // namespace

const std::string& SandboxUnavailable() { return Unavailable(); }

std::optional<int> RerunWithoutDockerenv(int argc, char** argv) {
  if (std::getenv("QUORVANE_WITHOUT_DOCKERENV")) return std::nullopt;
  char* self = realpath("/proc/self/exe", nullptr);
  if (!self) {
    Unavailable() = "this program cannot find itself to run again in run-without-dockerenv";
    return std::nullopt;
  }
  std::vector<const char*> args = {QUORVANE_HARNESS, "--bind", QUORVANE_SOURCE_DIR,
                                   "--bind", QUORVANE_BINARY_DIR, "--", self};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(args[0], const_cast<char* const*>(args.data()));
    _exit(127);
  }
  std::free(self);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) {
    Unavailable() = QUORVANE_HARNESS " could not be started";
    return std::nullopt;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotRun) {
    Unavailable() = "run-without-dockerenv cannot run here (its line above says why)";
    return std::nullopt;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
