// Host upload per frame with and without the frame callback's changed region: a 1920x1080 view of
// a page with one small animated element, each frame's bytes counted as a host would upload them
// (the whole frame, or the dirty rectangle's rows), through the exported calls.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "quorvane.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A 48-pixel spinner in an otherwise still menu page.
const char kPage[] =
    "data:text/html,<body style='margin:0;background:%23234'><h1 style='color:white'>Menu</h1>"
    "<div id=s style='position:absolute;left:900px;top:500px;width:48px;height:48px;"
    "background:orange'></div><script>let a = 0;"
    "(function spin() { s.style.transform = 'rotate(' + (a += 6) + 'deg)';"
    " requestAnimationFrame(spin); })();</script>";

struct Counts {
  long frames = 0;
  double whole_bytes = 0;
  double dirty_bytes = 0;
} counts;

void OnFrame(const QUORV_Frame* frame, void*) {
  ++counts.frames;
  counts.whole_bytes += double(frame->stride) * frame->height;
  // Rows of the rectangle only, as glTexSubImage2D with GL_UNPACK_ROW_LENGTH would read them.
  counts.dirty_bytes += double(frame->dirty_width) * 4 * frame->dirty_height;
}

}  // namespace

int main() {
  // The library's diagnostic line per paint goes to standard output; the figures go to a copy of it.
  FILE* out = fdopen(dup(STDOUT_FILENO), "w");
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  close(null);
  QUORV_SetFrameCallback(&OnFrame, nullptr);
  QUORV_Initialize(kPage, nullptr, kWidth, kHeight);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point settle = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < settle) {
    QUORV_Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  counts = Counts();
  const Clock::time_point end = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < end) {
    QUORV_Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  QUORV_Shutdown();
  if (counts.frames == 0) {
    std::fprintf(out, "no frames\n");
    return 1;
  }
  const double whole = counts.whole_bytes / double(counts.frames);
  const double dirty = counts.dirty_bytes / double(counts.frames);
  std::fprintf(out, "%dx%d, one 48-pixel spinner, %ld frames in 5 s\n", kWidth, kHeight,
               counts.frames);
  std::fprintf(out, "  upload per frame, whole frames:      %10.0f bytes\n", whole);
  std::fprintf(out, "  upload per frame, dirty rectangles:  %10.0f bytes (%.2f%% of whole)\n",
               dirty, 100 * dirty / whole);
  return 0;
}
