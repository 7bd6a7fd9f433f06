// One start of the engine through the exported calls, measured in a process of its own.
#pragma once

#include <optional>
#include <string>

namespace bench {

// What a start is measured for.
enum class Probe {
  kFirstFrame,  // time to the first frame, then the engine's memory
  kScript,      // a script-heavy page's own time
};

struct StartFigures {
  double first_frame_ms = 0;
  // The engine's processes, 1 s after the first frame: resident, and private to them (USS), which
  // unlike PSS does not move with what other programs on the machine map.
  double engine_rss_mib = 0;
  double engine_private_mib = 0;
  double script_ms = 0;       // the page's allocation loop, as the page timed it
  bool sandboxed = false;     // the web process ran in a pid namespace of its own
};

// Starts this program again as a child that sets `option` to `value` and measures `probe`.
std::optional<StartFigures> MeasureInChild(Probe probe, const std::string& option,
                                           const std::string& value);

// The child's side: `args` are what MeasureInChild passed. Returns the exit status.
int OneStartMain(int argc, char** argv);

}  // namespace bench
