// The library's diagnostic lines ("GetRenderHandler", "GetViewRect", "OnPaint", "GLClient close",
// "GLRenderHandler close"): written only when the descriptor takes them at once, so that a host
// whose standard output nobody reads (a full pipe, a terminal on hold) never waits for them.
#pragma once

#include <cstddef>
#include <string>

namespace quorvane {

class DiagnosticLines {
 public:
  // Writes to `fd`, a descriptor the host owns: its flags are never changed.
  explicit DiagnosticLines(int fd) : fd_(fd) {}
  DiagnosticLines(const DiagnosticLines&) = delete;
  DiagnosticLines& operator=(const DiagnosticLines&) = delete;

  // Writes `line` and a line break in one write, straight to the descriptor (stdio's buffer
  // could block when flushed), or drops the whole line when the descriptor cannot take it now.
  // The lines that are written keep their order and are never cut. The first drop is said on
  // standard error.
  void Write(const char* line);
  // Lines dropped since the last call; says how many on standard error when there were any.
  std::size_t ReportDropped();

 private:
  // Whether a write now would not wait: a zero-timeout poll. A reader that went away counts as
  // not ready, so that no write raises SIGPIPE.
  bool Ready() const;
  // Writes what the descriptor took only in part last time; true when nothing is left over.
  bool FinishPartialLine();
  void Drop();

  const int fd_;
  std::string unwritten_;
  std::size_t dropped_ = 0;
  bool said_ = false;
};

// Standard output's.
DiagnosticLines& StandardOutputLines();

}  // namespace quorvane
