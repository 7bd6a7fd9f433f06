// The engine layer's own log: standard error only, since standard output is the host's.
#pragma once

namespace engine {

// printf-style; one line, prefixed so that it is told apart from the host's output.
[[gnu::format(printf, 1, 2)]] void Log(const char* format, ...);

}  // namespace engine
