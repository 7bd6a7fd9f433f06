/*
 * Routes CEF-style log messages into the engine log: each one gathers a severity and file-name
 * prefix, then is written when destroyed.
 */
#include "cef_logging.h"

#include <cstdlib>
#include <cstring>

#include "log.h"

namespace cef {
namespace logging {
namespace {

const char* const kSeverityNames[] = {"INFO", "WARNING", "ERROR", "FATAL"};

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

LogMessage::LogMessage(const char* file, int line, LogSeverity severity) : severity_(severity) {
  stream_ << '[' << kSeverityNames[severity] << ':' << BaseName(file) << '(' << line << ")] ";
}

LogMessage::~LogMessage() {
  engine::Log("%s", stream_.str().c_str());
#ifndef NDEBUG
  // Fatal messages abort only in debug builds; release builds log and go on.
  if (severity_ == LOG_FATAL) std::abort();
#endif
}

}  // namespace logging
}  // namespace cef
