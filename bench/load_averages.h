// The machine's load averages, for benchmarks that run long enough for them to matter.
#pragma once

#include <string>

// "ONE FIVE FIFTEEN" from /proc/loadavg, or "0.00 0.00 0.00" where it cannot be read.
std::string LoadAverages();
