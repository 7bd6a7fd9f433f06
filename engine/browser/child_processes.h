// The engine's helper processes (web and network) that this process started.
#pragma once

#include <sys/types.h>

#include <vector>

namespace engine {

std::vector<pid_t> EngineChildProcesses();

}  // namespace engine
