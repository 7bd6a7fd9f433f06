// Start and stop counting, diagnostics, restarts, hostile calls and renderer crashes.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>

#include "library_host.h"

namespace {

using Lifecycle = LibraryHost;

const std::string kGreen = MarkerPage("rgb(0,200,0)", "rgb(0,200,0)");
const std::string kAnimated = HtmlPage(
    "<html><body style='margin:0'><canvas id=c width=64 height=64></canvas><script>"
    "let n = 0; const g = c.getContext('2d');"
    "function f() { g.fillStyle = 'rgb(' + (n++ % 256) + ',0,0)'; g.fillRect(0, 0, 64, 64);"
    " requestAnimationFrame(f); } f();</script></body></html>");

int painted_by_second = 0;
void SecondCallback(const void*) { ++painted_by_second; }

std::size_t OpenDescriptors() {
  return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                   std::filesystem::directory_iterator()));
}

TEST_F(Lifecycle, SecondInitializeOnlyCounts) {
  EXPECT_EQ(Start(kGreen.c_str(), 48, 48), 1);
  ASSERT_TRUE(PumpUntil([&] { return frames_ > 0 && PixelAt(5, 5) == Rgba{0, 200, 0, 255}; }));

  painted_by_second = 0;
  const std::string red = MarkerPage("rgb(200,0,0)", "rgb(200,0,0)");
  EXPECT_EQ(QUORV_Initialize(red.c_str(), &SecondCallback, 10, 10), 2);
  QUORV_LoadURL(kAnimated.c_str());
  ASSERT_TRUE(NextFrame());
  ASSERT_TRUE(NextFrame());
  EXPECT_EQ(painted_by_second, 0);

  QUORV_Shutdown();  // back to 1: still running
  EXPECT_TRUE(NextFrame());
  EXPECT_EQ(painted_by_second, 0);
  EXPECT_NE(PixelAt(5, 5), (Rgba{200, 0, 0, 255}));
}

TEST_F(Lifecycle, DiagnosticLinesInOrder) {
  Start(kGreen.c_str(), 40, 30);
  ASSERT_TRUE(PumpUntil([&] { return frames_ > 0; }));
  Resize(50, 20);
  ASSERT_TRUE(NextFrame());
  Stop();

  const std::vector<std::string> lines = DiagnosticLines();
  ASSERT_GE(lines.size(), 4u);
  // Creation asks for the handler, then the size.
  EXPECT_EQ(lines[0], "GetRenderHandler");
  EXPECT_EQ(lines[1], "GetViewRect");
  // Every paint fetches the handler first; the resize asks for the size again.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "OnPaint") {
      EXPECT_EQ(lines.at(i - 1), "GetRenderHandler") << "line " << i;
    }
  }
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "GetViewRect"), 2);
  // At the final stop the client goes last, after the handler it held.
  EXPECT_EQ(lines[lines.size() - 2], "GLRenderHandler close");
  EXPECT_EQ(lines[lines.size() - 1], "GLClient close");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "GLClient close"), 1);
}

TEST_F(Lifecycle, StopLeavesNothingRunningAndStartWorksAgain) {
  std::size_t descriptors_after_second = 0;
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    frames_ = 0;
    ASSERT_EQ(Start(kGreen.c_str(), 32, 32), 1);
    ASSERT_TRUE(PumpUntil([&] { return frames_ > 0 && PixelAt(1, 1) == Rgba{0, 200, 0, 255}; }));
    EXPECT_FALSE(EngineChildren().empty());
    Stop();
    EXPECT_TRUE(EngineChildren().empty());
    // The engine keeps some process-wide descriptors after its first start; they must not grow.
    if (cycle == 1) {
      descriptors_after_second = OpenDescriptors();
    } else if (cycle == 2) {
      EXPECT_LE(OpenDescriptors(), descriptors_after_second);
    }
  }
}

TEST_F(Lifecycle, CallsOutsideARunningBrowserAreHarmless) {
  QUORV_Update();
  QUORV_LoadURL(kGreen.c_str());
  QUORV_SetViewport(10, 10);
  QUORV_Shutdown();
  QUORV_Shutdown();
  EXPECT_EQ(Start(kGreen.c_str(), 16, 16), 1) << "unmatched stops must not be owed";
  ASSERT_TRUE(PumpUntil([&] { return frames_ > 0; }));
  Stop();
  QUORV_Update();
  QUORV_LoadURL(nullptr);
  QUORV_SetViewport(-1, -1);
  EXPECT_TRUE(EngineChildren().empty());
}

TEST_F(Lifecycle, NullCallbackIsNeverCalled) {
  ++painted_by_second;
  EXPECT_EQ(QUORV_Initialize(kAnimated.c_str(), nullptr, 64, 64), 1);
  PumpFor(std::chrono::milliseconds(1500));
  QUORV_Shutdown();
  SUCCEED() << "no crash with a null paint callback";
}

// Empty, negative and absurd sizes paint nothing and break nothing; a sane size paints again.
TEST_F(Lifecycle, BadSizesPaintNothingUntilASaneSize) {
  Start(kAnimated.c_str(), 0, 0);
  PumpFor(std::chrono::milliseconds(1000));
  EXPECT_EQ(frames_, 0);
  const struct { int width, height; } bad[] = {{-5, -5}, {0, 64}, {64, -1}, {100000, 100000},
                                               {INT32_MAX, 2}, {INT32_MIN, INT32_MIN}};
  for (const auto& size : bad) {
    Resize(size.width, size.height);
    PumpFor(std::chrono::milliseconds(300));
  }
  PumpFor(std::chrono::milliseconds(500));
  EXPECT_EQ(frames_, 0);
  Resize(64, 64);
  EXPECT_TRUE(PumpUntil([&] { return frames_ > 0; }));
}

int painted_before_stop = 0;
void StopInsidePaint(const void*) {
  ++painted_before_stop;
  QUORV_Shutdown();
  // A start from the same callback finds the engine stopping: it only counts.
  EXPECT_EQ(QUORV_Initialize(nullptr, &StopInsidePaint, 8, 8), 1);
  QUORV_Shutdown();
}

// A host that stops from inside its paint callback gets no further paints, and the engine stops
// once that paint has returned.
TEST_F(Lifecycle, StopFromInsideThePaintCallback) {
  painted_before_stop = 0;
  ASSERT_EQ(QUORV_Initialize(kAnimated.c_str(), &StopInsidePaint, 32, 32), 1);
  ASSERT_TRUE(PumpUntil([] { return painted_before_stop > 0; }));
  PumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(painted_before_stop, 1);
  EXPECT_TRUE(EngineChildren().empty());
  EXPECT_EQ(Start(kGreen.c_str(), 16, 16), 1);
  EXPECT_TRUE(PumpUntil([&] { return frames_ > 0; }));
}

TEST_F(Lifecycle, FramesResumeAfterTheWebProcessIsKilled) {
  Start(kAnimated.c_str(), 64, 64);
  ASSERT_TRUE(PumpUntil([&] { return frames_ > 5; }));
  ASSERT_TRUE(KillWebProcess());
  PumpFor(std::chrono::milliseconds(200));
  const int after_kill = frames_;
  EXPECT_TRUE(PumpUntil([&] { return frames_ > after_kill + 5; }));
}

// A renderer that dies again soon after its restart is not restarted at once: the page comes back
// only after a delay, which no slowness of this machine can shorten.
TEST_F(Lifecycle, ARendererThatKeepsDyingIsRestartedAfterADelay) {
  Start(kAnimated.c_str(), 64, 64);
  ASSERT_TRUE(PumpUntil([&] { return frames_ > 2; }));
  ASSERT_TRUE(KillWebProcess());
  PumpFor(std::chrono::milliseconds(100));
  int seen = frames_;
  ASSERT_TRUE(PumpUntil([&] { return frames_ > seen + 2; }));

  ASSERT_TRUE(KillWebProcess());
  PumpFor(std::chrono::milliseconds(100));
  seen = frames_;
  PumpFor(std::chrono::milliseconds(350));
  EXPECT_EQ(frames_, seen) << "restarted without a delay";
  EXPECT_TRUE(PumpUntil([&] { return frames_ > seen + 2; }));
}

// Pacing caps the paint rate; a slower machine only paints less, so the bound is safe.
TEST_F(Lifecycle, AnimatedPagePaintsNoFasterThanTheFrameRate) {
  const struct { const char* setting; int rate; } cases[] = {{nullptr, 30}, {"10", 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "default");
    if (c.setting) setenv("QUORVANE_FRAME_RATE", c.setting, 1);
    const int before = frames_;
    Start(kAnimated.c_str(), 64, 64);
    ASSERT_TRUE(PumpUntil([&] { return frames_ > before; })) << "a frame of this start";
    const int first = frames_;
    PumpFor(std::chrono::milliseconds(2000));
    EXPECT_LE(frames_ - first, 2 * c.rate + 2);
    EXPECT_GT(frames_ - first, 0);
    Stop();
    unsetenv("QUORVANE_FRAME_RATE");
  }
}

}  // namespace
