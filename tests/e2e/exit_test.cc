// A host that never stops the library still exits cleanly, and its diagnostics arrive in
// order through a pipe.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "library_host.h"

namespace {

TEST(ExitWithoutShutdown, ExitsCleanlyWithLinesInOrderOnAPipe) {
  const std::string page = HtmlPage("<body style=background:rgb(1,1,1)>");
  const std::string command = std::string(QUORVANE_EXIT_HOST) + " '" + page + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> lines;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << "the host died of a signal";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "GetRenderHandler");
  EXPECT_EQ(lines[1], "GetViewRect");
  EXPECT_EQ(lines[2], "GetRenderHandler");
  EXPECT_EQ(lines[3], "OnPaint");
}

}  // namespace
