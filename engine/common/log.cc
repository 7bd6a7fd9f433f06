/*
 * Writes one prefixed line to standard error; messages past 1023 bytes are cut.
 */
#include "log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {

void Log(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fprintf(stderr, "[quorvane] %s\n", line);
}

}  // namespace engine
