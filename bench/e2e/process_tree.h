// This process and the processes it started (the engine's web and network processes), from /proc.
#pragma once

#include <sys/types.h>

#include <vector>

namespace bench {

// User plus system CPU time, in milliseconds, of this process and all its live descendants.
double ProcessTreeCpuMs();

// The live descendants of this process.
std::vector<pid_t> Descendants();

}  // namespace bench
