// The diagnostic lines' writer on a pipe nobody reads: it never waits, drops whole lines, keeps
// the order of those it writes, starts again once the pipe has room, and leaves the descriptor's
// flags alone.
#include "diagnostic_lines.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class UnreadPipe : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(ends_, O_CLOEXEC), 0);
    flags_ = fcntl(ends_[1], F_GETFL);
  }
  void TearDown() override {
    for (int end : ends_) {
      if (end >= 0) close(end);
    }
  }

  // Writes `count` numbered lines; a writer that blocks is let go after a while by reading.
  void WriteLines(quorvane::DiagnosticLines& lines, const std::string& prefix, int count) {
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!done && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (!done) {
        blocked_ = true;
        Drain();
      }
    });
    for (int i = 0; i < count; ++i) lines.Write((prefix + std::to_string(i)).c_str());
    done = true;
    watchdog.join();
  }

  // What the pipe holds now, as lines; a last line without its line break is kept as it is.
  std::vector<std::string> Drain() {
    const int flags = fcntl(ends_[0], F_GETFL);
    fcntl(ends_[0], F_SETFL, flags | O_NONBLOCK);
    std::string text;
    char buffer[65536];
    for (ssize_t got; (got = read(ends_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    fcntl(ends_[0], F_SETFL, flags);
    std::vector<std::string> split;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) split.push_back(line);
    if (!text.empty() && text.back() != '\n') split.back() += " (cut)";
    return split;
  }

  int ends_[2] = {-1, -1};
  int flags_ = 0;
  std::atomic<bool> blocked_{false};
};

TEST_F(UnreadPipe, LinesThatDoNotFitAreDroppedWholeAndLaterOnesComeAgain) {
  quorvane::DiagnosticLines lines(ends_[1]);
  // About 200 KB: three times what a pipe holds.
  WriteLines(lines, "line ", 20000);
  ASSERT_FALSE(blocked_) << "the writer waited for the pipe";
  std::vector<std::string> written = Drain();
  ASSERT_FALSE(written.empty());
  ASSERT_LT(written.size(), 20000u);
  for (std::size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(written[i], "line " + std::to_string(i)) << "in order, none cut";
  }
  EXPECT_EQ(lines.ReportDropped(), 20000 - written.size());
  EXPECT_EQ(fcntl(ends_[1], F_GETFL), flags_) << "the descriptor's flags changed";

  WriteLines(lines, "again ", 3);
  EXPECT_EQ(Drain(), (std::vector<std::string>{"again 0", "again 1", "again 2"}));
  EXPECT_EQ(lines.ReportDropped(), 0u);
}

// A pipe whose reader went away would raise SIGPIPE on a write, which ends the host.
TEST_F(UnreadPipe, AReaderThatWentAwayOnlyDropsLines) {
  close(ends_[0]);
  ends_[0] = -1;
  quorvane::DiagnosticLines lines(ends_[1]);
  lines.Write("OnPaint");
  EXPECT_EQ(lines.ReportDropped(), 1u);
}

}  // namespace
