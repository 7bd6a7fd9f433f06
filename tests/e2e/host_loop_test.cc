// Hosts that are not simple: one that runs GLib's default main loop itself (as GTK, GStreamer and
// GIO programs do), one that stops and starts from inside its paint callback, one that calls
// from a second thread.
#include <glib.h>

#include <thread>

#include "library_host.h"

namespace {

using HostLoop = LibraryHost;

const std::string kAnimated = HtmlPage(
    "<html><body style='margin:0'><canvas id=c width=32 height=32></canvas><script>"
    "let n = 0; const g = c.getContext('2d');"
    "function f() { g.fillStyle = 'rgb(' + (n++ % 256) + ',0,0)'; g.fillRect(0, 0, 32, 32);"
    " requestAnimationFrame(f); } f();</script></body></html>");
const std::string kGreen = MarkerPage("rgb(0,200,0)", "rgb(0,200,0)");

bool in_update = false;
int paints_outside_update = 0;
int paints = 0;
bool stop_in_paint = false;
bool restart_in_paint = false;

void CountPaint(const void*) {
  ++paints;
  if (!in_update) ++paints_outside_update;
  if (stop_in_paint) {
    stop_in_paint = false;
    QUORV_Shutdown();
    if (restart_in_paint) {
      restart_in_paint = false;
      EXPECT_EQ(QUORV_Initialize(kGreen.c_str(), &CountPaint, 16, 16), 1);
    }
  }
}

// One host frame: the host's own GLib work, then the library's.
void HostFrame() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  in_update = true;
  QUORV_Update();
  in_update = false;
  g_usleep(2000);
}

bool HostFramesUntil(const std::function<bool()>& done, int limit_ms = 20000) {
  for (gint64 end = g_get_monotonic_time() + limit_ms * 1000; g_get_monotonic_time() < end;) {
    HostFrame();
    if (done()) return true;
  }
  return false;
}

void Reset() {
  paints = paints_outside_update = 0;
  stop_in_paint = restart_in_paint = false;
}

// The engine works only inside QUORV_Update; the host's own loop dispatches none of it, and
// QUORV_Update dispatches none of the host's sources.
TEST_F(HostLoop, EngineWorkStaysInsideUpdateWhenTheHostRunsGLibsLoop) {
  Reset();
  int host_ticks = 0;
  const guint host_timer = g_timeout_add(
      1,
      [](gpointer ticks) -> gboolean {
        ++*static_cast<int*>(ticks);
        return G_SOURCE_CONTINUE;
      },
      &host_ticks);
  ASSERT_EQ(QUORV_Initialize(kAnimated.c_str(), &CountPaint, 32, 32), 1);
  ASSERT_TRUE(HostFramesUntil([] { return paints > 20; }));
  EXPECT_EQ(paints_outside_update, 0);

  const int ticks_before = host_ticks;
  for (gint64 end = g_get_monotonic_time() + 300000; g_get_monotonic_time() < end;) {
    QUORV_Update();
    g_usleep(2000);
  }
  EXPECT_EQ(host_ticks, ticks_before) << "QUORV_Update ran the host's own sources";
  QUORV_Shutdown();
  EXPECT_EQ(host_ticks, ticks_before) << "QUORV_Shutdown ran the host's own sources";
  g_source_remove(host_timer);
  EXPECT_TRUE(EngineChildren().empty());
}

// Stops from inside a paint while the host runs GLib's loop, then starts again.
TEST_F(HostLoop, StopFromThePaintCallbackOfAGLibHost) {
  Reset();
  ASSERT_EQ(QUORV_Initialize(kAnimated.c_str(), &CountPaint, 32, 32), 1);
  ASSERT_TRUE(HostFramesUntil([] { return paints > 3; }));
  stop_in_paint = true;
  ASSERT_TRUE(HostFramesUntil([] { return !stop_in_paint; }));
  const int after_stop = paints;
  HostFramesUntil([] { return false; }, 300);
  EXPECT_EQ(paints, after_stop);
  EXPECT_TRUE(EngineChildren().empty());

  ASSERT_EQ(QUORV_Initialize(kAnimated.c_str(), &CountPaint, 32, 32), 1);
  EXPECT_TRUE(HostFramesUntil([&] { return paints > after_stop + 3; }));
  EXPECT_EQ(paints_outside_update, 0);
  QUORV_Shutdown();
}

// A stop and a start inside one paint: the new engine runs once the old one is gone.
TEST_F(HostLoop, StopAndStartInsideOnePaint) {
  Reset();
  width_ = height_ = 16;
  ASSERT_EQ(QUORV_Initialize(kAnimated.c_str(), &CountPaint, 32, 32), 1);
  ASSERT_TRUE(HostFramesUntil([] { return paints > 3; }));
  stop_in_paint = restart_in_paint = true;
  ASSERT_TRUE(HostFramesUntil([] { return !stop_in_paint; }));
  const int after_restart = paints;
  EXPECT_TRUE(HostFramesUntil([&] { return paints > after_restart; }))
      << "the engine started inside the paint never painted";
  EXPECT_FALSE(EngineChildren().empty());
  QUORV_Shutdown();
  EXPECT_TRUE(EngineChildren().empty());
}

// Calls from a thread other than the one that started the engine are refused, whatever the
// state, and neither hang nor abort; the engine's own thread carries on.
TEST_F(HostLoop, CallsFromAnotherThreadAreRefused) {
  ASSERT_EQ(Start(kGreen.c_str(), 16, 16), 1);
  ASSERT_TRUE(PumpUntil([&] { return frames_ > 0; }));
  int32_t count_from_thread = -1;
  std::thread([&] {
    count_from_thread = QUORV_Initialize(kGreen.c_str(), nullptr, 8, 8);
    QUORV_SetViewport(64, 64);
    QUORV_LoadURL(kAnimated.c_str());
    QUORV_Update();
    QUORV_Shutdown();
  }).join();
  EXPECT_EQ(count_from_thread, 0);
  // Still running at the first size, with one start to match.
  const int before = frames_;
  Resize(16, 16);
  EXPECT_TRUE(PumpUntil([&] { return frames_ > before; }));
  Stop();
  EXPECT_TRUE(EngineChildren().empty());

  // After the final stop too: a restart from another thread is refused, not hung.
  std::thread([&] { count_from_thread = QUORV_Initialize(kGreen.c_str(), nullptr, 8, 8); }).join();
  EXPECT_EQ(count_from_thread, 0);
  EXPECT_TRUE(EngineChildren().empty());
}

}  // namespace
