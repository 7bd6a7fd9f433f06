#include "diagnostic_lines.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>

namespace quorvane {
namespace {

// One write, retried only when a signal interrupted it before anything was written.
ssize_t WriteOnce(int fd, const std::string& text) {
  ssize_t wrote;
  do {
    wrote = write(fd, text.data(), text.size());
  } while (wrote < 0 && errno == EINTR);
  return wrote;
}

}  // namespace

bool DiagnosticLines::Ready() const {
  pollfd descriptor = {fd_, POLLOUT, 0};
  return poll(&descriptor, 1, 0) == 1 && (descriptor.revents & POLLOUT) &&
         !(descriptor.revents & (POLLERR | POLLHUP | POLLNVAL));
}

// A line is short, and a pipe or terminal that polls writable takes it whole; a host's own
// non-blocking socket may take part of one, and the rest goes before the next line.
bool DiagnosticLines::FinishPartialLine() {
  if (unwritten_.empty()) return true;
  if (!Ready()) return false;
  const ssize_t wrote = WriteOnce(fd_, unwritten_);
  if (wrote > 0) unwritten_.erase(0, std::size_t(wrote));
  return unwritten_.empty();
}

void DiagnosticLines::Write(const char* line) {
  if (!FinishPartialLine() || !Ready()) {
    Drop();
    return;
  }
  std::string text = line;
  text += '\n';
  const ssize_t wrote = WriteOnce(fd_, text);
  if (wrote < 0) {
    Drop();  // a descriptor the host made non-blocking and that filled up, or a broken one
    return;
  }
  if (std::size_t(wrote) < text.size()) unwritten_ = text.substr(std::size_t(wrote));
}

void DiagnosticLines::Drop() {
  ++dropped_;
  if (said_) return;
  said_ = true;
  std::fputs("[quorvane] standard output does not take the diagnostic lines at once; dropping "
             "them while it cannot (counted at the stop)\n",
             stderr);
}

std::size_t DiagnosticLines::ReportDropped() {
  const std::size_t dropped = dropped_;
  if (dropped) {
    std::fprintf(stderr, "[quorvane] %zu diagnostic lines dropped: standard output did not take "
                         "them at once\n",
                 dropped);
  }
  dropped_ = 0;
  said_ = false;
  return dropped;
}

DiagnosticLines& StandardOutputLines() {
  static DiagnosticLines lines(STDOUT_FILENO);
  return lines;
}

}  // namespace quorvane
