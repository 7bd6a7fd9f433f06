// A host whose standard output is a pipe nobody reads (a launcher that captures it) keeps
// running: the library drops the diagnostic lines that do not fit, and says so on standard error.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "library_host.h"

namespace {

const std::string kAnimated = HtmlPage(
    "<html><body style='margin:0'><canvas id=c width=64 height=64></canvas><script>"
    "let n = 0; const g = c.getContext('2d');"
    "function f() { g.fillStyle = 'rgb(' + (n++ % 256) + ',0,0)'; g.fillRect(0, 0, 64, 64);"
    " requestAnimationFrame(f); } f();</script></body></html>");

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

TEST(UnreadOutput, AHostWhoseOutputNobodyReadsKeepsPainting) {
  // Two pages of pipe: the lines of about 330 paints, where the host wants 500.
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(out[1], F_SETPIPE_SZ, 8192), 8192);
  char errors_path[] = "/tmp/quorvane-errors-XXXXXX";
  const int errors = mkstemp(errors_path);
  ASSERT_GE(errors, 0);

  const pid_t host = fork();
  if (host == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(errors, STDERR_FILENO);
    setenv("QUORVANE_FRAME_RATE", "60", 1);
    execl(QUORVANE_PAINT_HOST, QUORVANE_PAINT_HOST, kAnimated.c_str(), "500", nullptr);
    _exit(127);
  }
  close(out[1]);
  close(errors);

  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (waitpid(host, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(host, SIGKILL);
      waitpid(host, &status, 0);
      ADD_FAILURE() << "the host hung on its standard output";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  std::string written;
  char buffer[4096];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) written.append(buffer, got);
  close(out[0]);
  std::ifstream errors_in(errors_path);
  const std::string said((std::istreambuf_iterator<char>(errors_in)),
                         std::istreambuf_iterator<char>());
  unlink(errors_path);

  // What was written is whole lines, in order; the rest was dropped.
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.back(), '\n');
  std::vector<std::string> lines;
  std::istringstream in(written);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "GetRenderHandler");
  EXPECT_EQ(lines[1], "GetViewRect");
  for (std::size_t i = 2; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], i % 2 == 0 ? "GetRenderHandler" : "OnPaint") << "line " << i;
  }
  EXPECT_LT(lines.size(), 1000u);
  EXPECT_EQ(Count(said, "standard output does not take the diagnostic lines at once"), 1u) << said;
  EXPECT_EQ(Count(said, "diagnostic lines dropped"), 1u) << said;
}

}  // namespace
