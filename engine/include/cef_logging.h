// Checks at fatal severity. A failed check writes "[FATAL:file(line)] Check failed: ..." to
// standard error. In a release build (NDEBUG) the process then goes on: in a renderer a crash
// takes the whole page down, which is worse than a logged broken invariant. Debug builds abort.
#pragma once

#include <sstream>

namespace cef {
namespace logging {

enum LogSeverity { LOG_INFO = 0, LOG_WARNING, LOG_ERROR, LOG_FATAL };

// Collects one message and emits it when destroyed.
class LogMessage {
 public:
  LogMessage(const char* file, int line, LogSeverity severity);
  ~LogMessage();
  LogMessage(const LogMessage&) = delete;
  LogMessage& operator=(const LogMessage&) = delete;

  std::ostream& stream() { return stream_; }

 private:
  const LogSeverity severity_;
  std::ostringstream stream_;
};

// Lets a streamed message be the operand of ?: where the condition holds.
struct Voidify {
  void operator&(std::ostream&) {}
};

}  // namespace logging
}  // namespace cef

#define CEF_LOG_FATAL(file, line) \
  ::cef::logging::LogMessage(file, line, ::cef::logging::LOG_FATAL).stream()

// CHECK(condition) << "more"; reports "Check failed: condition. more".
#define CHECK(condition)                                                          \
  (condition) ? (void)0                                                           \
              : ::cef::logging::Voidify() &                                      \
                    CEF_LOG_FATAL(__FILE__, __LINE__) << "Check failed: " #condition ". "

// CHECK_EQ(a, b) reports "Check failed: a == b (value of a vs. value of b)".
#define CHECK_EQ(a, b)                                                            \
  ((a) == (b)) ? (void)0                                                          \
               : ::cef::logging::Voidify() &                                     \
                     CEF_LOG_FATAL(__FILE__, __LINE__)                            \
                         << "Check failed: " << #a " == " #b " (" << (a) << " vs. " << (b) << ")"
