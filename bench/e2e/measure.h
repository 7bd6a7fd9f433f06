// One measured run of one client, in the current process.
#pragma once

#include <memory>

#include "client.h"

namespace bench {

struct Measurement {
  double first_paint_ms = 0;     // from just before the client starts to its first frame
  double frames_per_second = 0;  // frames handed to the host in the measured window
  double cpu_ms_per_frame = 0;   // CPU of the whole process tree in the window, per frame
  double host_cpu_ms_per_frame = 0;  // the part of it spent in the host process, where the layer runs
};

using StartFunction = std::unique_ptr<Client> (*)(const ViewConfig&, FrameCounter&);

// Starts a client, waits for its first frame, lets the page settle, then counts frames and CPU
// for `seconds`; with no seconds, only times the first paint. The host pumps the client
// `host_hz` times a second throughout. Returns false when no frame came.
bool Measure(StartFunction start, const ViewConfig& config, double seconds, int host_hz,
             Measurement& result);

}  // namespace bench
