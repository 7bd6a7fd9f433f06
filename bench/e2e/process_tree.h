// This process and the processes it started (the engine's web and network processes), from /proc.
#pragma once

#include <sys/types.h>

#include <vector>

namespace bench {

// User plus system CPU time, in milliseconds.
struct CpuTime {
  double host_ms = 0;  // this process alone
  double tree_ms = 0;  // this process and all its live descendants
};

CpuTime ReadCpuTime();

// The live descendants of this process.
std::vector<pid_t> Descendants();

}  // namespace bench
