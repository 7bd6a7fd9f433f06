// Frames as a host's frame callback takes them, and the settings that shape them: the view's
// background, its device scale, and the options that apply to the next start of the engine.
// Handlers and settings here are the main view's defaults: they may be set while no engine runs
// and stay in force across restarts. engine_views.h sets them per view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// A frame in device pixels: blue, green, red, alpha, rows packed, colour premultiplied by alpha.
struct FramePixels {
  const std::uint8_t* bgra;
  int width;
  int height;
};

// Called for every frame the running engine's browser delivers, after its render handler's
// OnPaint, inside CefDoMessageLoopWork. An empty function removes it.
void SetFrameHandler(std::function<void(const FramePixels&)> handler);

// 0xRRGGBBAA; opaque white by default. With alpha below 255 the view's own background is that
// colour, and a page that leaves its background transparent shows through.
void SetViewBackground(std::uint32_t rgba);

// Device pixels per view pixel, clamped to kMinScale..kMaxScale; 1 by default. Frames then are
// int(float(width) × float(scale)) by int(float(height) × float(scale)), the product taken in
// single precision and truncated, as WebKit sizes its buffers; input stays in view pixels. While
// the scale is not 1, the render handler's OnPaint is not called: it is told the view's size, not
// the frame's.
constexpr double kMinScale = 0.25;
constexpr double kMaxScale = 4;
void SetViewScale(double scale);
double ViewScale();

// Options for the next start of the engine; refused (false) while an engine runs or stops, and
// for an unknown name or an invalid value:
//   "profile-directory": a directory (created if missing) for cookies, local storage, IndexedDB
//     and the cache, kept across runs; without it everything is ephemeral. A directory another
//     process holds is not shared: the engine then runs ephemeral, with a line on standard error.
//   "frame-rate": 1 to 60 frames a second, over QUORVANE_FRAME_RATE.
//   "user-agent": the user agent string.
//   "renderer-memory-limit": MiB a web process may use; past it the process is ended. Default
//     kDefaultRendererMemoryMib.
//   "sandbox": "auto" (default) runs web processes in WebKit's bubblewrap sandbox where it works
//     here and without it otherwise, with a line on standard error; "require" makes the start
//     fail instead; "off" never uses it.
//   "javascript-jit": "1" (default) or "0": web processes run JavaScript without any JIT tier.
//   "allowed-origins": origins and bare schemes, separated by spaces (allowed_origins.h); when
//     not empty, main-frame navigations anywhere else are refused (kLoadFailed, kBlocked, the
//     address as text). Empty (the default): unrestricted.
//   "view-processes": "shared" (default): created views share the main view's web process;
//     "separate": every view gets a web process of its own.
//   "inspector-address": "HOST:PORT" on loopback (inspector_server.h), where WebKit serves its
//     remote inspector; empty (the default): none. Taken only before the engine's first start in
//     the process, since WebKit reads it once; refused afterwards, with a log line.
//   "download-directory": an existing directory, as an absolute path, where the pages' downloads
//     are saved; "" (the default): every download is refused (engine_page.h, kDownload).
bool SetEngineOption(const std::string& name, const std::string& value);
constexpr unsigned kDefaultRendererMemoryMib = 2048;

}  // namespace engine
