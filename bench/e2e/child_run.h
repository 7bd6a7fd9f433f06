// One run of one client in a process of its own: this program started again with arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "measure.h"

namespace bench {

enum class ClientKind { kBare, kLibrary, kFrameCallback };

struct RunRequest {
  ClientKind kind = ClientKind::kBare;
  ViewConfig view;
  double seconds = 0;
  int host_hz = 0;  // pumps per second of the host loop
};

// Starts this program in child mode for `request` and waits for its figures. The child's standard
// output goes to /dev/null, so the library's line per paint costs what a discarded write costs.
std::optional<Measurement> RunInChild(const RunRequest& request);

// Child mode: `args` are what RunInChild passed. Measures and reports; returns the exit status.
int ChildMain(const std::vector<std::string>& args);

}  // namespace bench
