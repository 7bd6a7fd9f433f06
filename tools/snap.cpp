// quorvane-snap: renders a web page through libQuorvane and writes its last frame as PNG.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "library_loader.h"
#include "page_address.h"
#include "png_writer.h"

namespace {

// Longest wait for the first painted frame; also printed in the failure message.
constexpr auto kFirstFrameTimeout = std::chrono::seconds(30);
// Pause between Update calls so the loop does not spin.
constexpr auto kPumpInterval = std::chrono::milliseconds(2);

// The defaults match the usage text.
struct Options {
  std::string url;
  std::string output;
  int width = 1280;
  int height = 720;
  int wait_ms = 1000;
};

// Usage errors exit with 2; load, start, frame and write failures exit with 1.
int Usage() {
  std::fprintf(stderr,
               "usage: quorvane-snap URL|FILE OUT.png [--size WxH] [--wait MS]\n"
               "  --size  view size, default 1280x720\n"
               "  --wait  how long to keep the page running after its first frame, default 1000\n");
  return 2;
}

// Takes exactly two non-option arguments, page then output file. A --size or --wait given last has
// no value, so it falls to the "--" branch and is refused.
bool ParseOptions(int argc, char** argv, Options& options) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2) return false;
    } else if (arg == "--wait" && i + 1 < argc) {
      char* end = nullptr;
      options.wait_ms = int(std::strtol(argv[++i], &end, 10));
      if (*end != '\0' || options.wait_ms < 0) return false;
    } else if (arg.rfind("--", 0) == 0) {
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) return false;
  options.url = positional[0];
  options.output = positional[1];
  // Each side must be 1 to 8192.
  return options.width > 0 && options.height > 0 && options.width <= 8192 &&
         options.height <= 8192;
}

// File-level state shared with OnPaint, because the paint callback gets only the pixel pointer.
// frame_bytes must be set before the engine can paint.
std::vector<std::uint8_t> last_frame;
std::size_t frame_bytes = 0;
int frames = 0;

// Copies frame_bytes bytes from the engine's buffer and keeps only the latest frame; frames counts
// every paint.
void OnPaint(const void* rgba) {
  const auto* bytes = static_cast<const std::uint8_t*>(rgba);
  last_frame.assign(bytes, bytes + frame_bytes);
  ++frames;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return Usage();

  QuorvaneApi quorvane;
  std::string error;
  if (!LoadQuorvane(quorvane, error)) {
    std::fprintf(stderr, "quorvane-snap: cannot load libQuorvane: %s\n", error.c_str());
    return 1;
  }

  // Set before Initialize because OnPaint reads it for each copy.
  frame_bytes = std::size_t(options.width) * std::size_t(options.height) * 4;
  if (quorvane.Initialize(PageAddress(options.url).c_str(), &OnPaint, options.width,
                          options.height) == 0) {
    std::fprintf(stderr, "quorvane-snap: libQuorvane did not start\n");
    return 1;
  }

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto deadline = start + kFirstFrameTimeout;
  bool settling = false;
  // Up to 30 s are allowed for a first frame. Once one arrives, the deadline becomes wait_ms from
  // then. For example, with --wait 1000 and a first frame at 3.2 s, pumping stops at about 4.2 s.
  while (Clock::now() < deadline) {
    quorvane.Update();
    if (!settling && frames > 0) {
      settling = true;
      deadline = Clock::now() + std::chrono::milliseconds(options.wait_ms);
    }
    std::this_thread::sleep_for(kPumpInterval);
  }
  // The frame was copied into last_frame, so it stays readable after the engine shuts down.
  quorvane.Shutdown();

  if (frames == 0) {
    std::fprintf(stderr, "quorvane-snap: no frame within %lld s\n",
                 static_cast<long long>(kFirstFrameTimeout.count()));
    return 1;
  }
  // last_frame holds width × height × 4 bytes, the layout WriteRgbaPng expects.
  if (!WriteRgbaPng(options.output, last_frame.data(), options.width, options.height)) {
    std::fprintf(stderr, "quorvane-snap: cannot write %s\n", options.output.c_str());
    return 1;
  }
  std::fprintf(stderr, "quorvane-snap: %d frames; wrote %s (%dx%d)\n", frames,
               options.output.c_str(), options.width, options.height);
  return 0;
}
