// The engine's helper processes (web and network) that this process started; for a sandboxed
// web process, the bubblewrap process that runs it.
#pragma once

#include <sys/types.h>

#include <vector>

namespace engine {

std::vector<pid_t> EngineChildProcesses();

}  // namespace engine
