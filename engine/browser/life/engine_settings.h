// What engine_frames.h sets: the options the next start of the engine takes, the look of the
// views, and the host's frame handler.
#pragma once

#include <cstdint>
#include <string>

#include "allowed_origins.h"
#include "engine_frames.h"

namespace engine {

// Whether web processes run in WebKit's bubblewrap sandbox ("sandbox").
enum class SandboxMode { kAuto, kRequire, kOff };

// Where created views run ("view-processes"): in the main view's web process, or each in its own.
enum class ViewProcesses { kShared, kSeparate };

struct EngineOptions {
  std::string profile_directory;  // empty: ephemeral
  int frame_rate = 0;             // 0: QUORVANE_FRAME_RATE, else the default
  std::string user_agent;         // empty: WebKit's
  unsigned renderer_memory_mib = kDefaultRendererMemoryMib;
  SandboxMode sandbox = SandboxMode::kAuto;
  bool javascript_jit = true;
  AllowedOrigins allowed_origins;  // where the main frame may go
  ViewProcesses view_processes = ViewProcesses::kShared;
  std::string download_directory;  // absolute; empty: downloads are off
};

const EngineOptions& Options();

struct ViewLook {
  std::uint32_t background = 0xFFFFFFFF;
  double scale = 1;
};

// The main view's defaults: what SetViewBackground and SetViewScale set, kept across restarts.
const ViewLook& Look();

// A view's paint rate: `requested` when not 0, else the "frame-rate" option, else the
// process-wide QUORVANE_FRAME_RATE, else the default; always within 1 to 60.
int FrameRate(int requested);

// Hands a delivered frame to the host's frame handler, if any.
void HandFrame(const FramePixels& frame);

}  // namespace engine
