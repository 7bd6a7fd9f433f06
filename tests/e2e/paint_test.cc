// Frames of real pages through the five functions: colours, geometry, navigation.
#include <string>

#include "library_host.h"

namespace {

using Paint = LibraryHost;

const std::string kQuadrants = HtmlPage(
    "<html><body style='margin:0'>"
    "<div style='position:fixed;left:0;top:0;width:50%;height:50%;background:rgb(255,0,0)'></div>"
    "<div style='position:fixed;right:0;top:0;width:50%;height:50%;background:rgb(0,255,0)'></div>"
    "<div style='position:fixed;left:0;bottom:0;width:50%;height:50%;background:rgb(0,0,255)'></div>"
    "<div style='position:fixed;right:0;bottom:0;width:50%;height:50%;background:rgb(10,20,30)'></div>"
    "</body></html>");

TEST_F(Paint, SolidRegionsArriveAsExactRgba) {
  Start(kQuadrants.c_str(), 200, 120);
  ASSERT_TRUE(PumpUntil([&] { return frames_ > 0 && PixelAt(150, 90) == Rgba{10, 20, 30, 255}; }))
      << "frames: " << frames_;
  EXPECT_EQ(PixelAt(50, 30), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(150, 30), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(PixelAt(50, 90), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(PixelAt(0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(199, 119), (Rgba{10, 20, 30, 255}));
}

// The marker sits on the last pixel of the view at each size; any frame of another size would
// misplace it (or be read out of bounds).
TEST_F(Paint, GeometryFollowsEveryResize) {
  const Rgba background{0, 0, 255, 255};
  const Rgba marker{255, 0, 0, 255};
  Start(MarkerPage("rgb(0,0,255)", "rgb(255,0,0)").c_str(), 320, 200);
  const struct { int width, height; } sizes[] = {{320, 200}, {640, 480}, {101, 37}, {1, 1},
                                                 {800, 600}, {333, 333}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    Resize(size.width, size.height);
    const int before = frames_;
    ASSERT_TRUE(PumpUntil([&] {
      return frames_ > before && PixelAt(size.width - 1, size.height - 1) == marker;
    }));
    if (size.width > 1) {
      EXPECT_EQ(PixelAt(size.width - 2, size.height - 1), background);
    }
    if (size.height > 1) {
      EXPECT_EQ(PixelAt(size.width - 1, size.height - 2), background);
    }
    EXPECT_EQ(PixelAt(0, 0), size.width * size.height == 1 ? marker : background);
  }
}

TEST_F(Paint, LoadUrlNavigates) {
  Start(MarkerPage("rgb(0,128,0)", "rgb(0,128,0)").c_str(), 64, 64);
  ASSERT_TRUE(PumpUntil([&] { return frames_ > 0 && PixelAt(10, 10) == Rgba{0, 128, 0, 255}; }));
  QUORV_LoadURL(MarkerPage("rgb(128,0,128)", "rgb(128,0,128)").c_str());
  EXPECT_TRUE(PumpUntil([&] { return PixelAt(10, 10) == Rgba{128, 0, 128, 255}; }));
}

TEST_F(Paint, NullUrlShowsABlankPage) {
  Start(nullptr, 32, 32);
  ASSERT_TRUE(PumpUntil([&] { return frames_ > 0; }));
  EXPECT_EQ(PixelAt(16, 16), (Rgba{255, 255, 255, 255}));
  QUORV_LoadURL(MarkerPage("rgb(1,2,3)", "rgb(1,2,3)").c_str());
  EXPECT_TRUE(PumpUntil([&] { return PixelAt(16, 16) == Rgba{1, 2, 3, 255}; }));
}

// An idle page costs no frames: after it settles, nothing is painted.
TEST_F(Paint, IdlePageStopsPainting) {
  Start(MarkerPage("rgb(9,9,9)", "rgb(9,9,9)").c_str(), 64, 64);
  ASSERT_TRUE(PumpUntil([&] { return frames_ > 0; }));
  PumpFor(std::chrono::milliseconds(1000));
  const int settled = frames_;
  PumpFor(std::chrono::milliseconds(1000));
  EXPECT_EQ(frames_, settled);
}

// A host that reallocates its texture at every resize waits for a frame at the new size, even
// when the size did not change and the page is still.
TEST_F(Paint, EverySetViewportIsFollowedByAFrame) {
  Start(MarkerPage("rgb(9,9,9)", "rgb(200,0,0)").c_str(), 48, 40);
  ASSERT_TRUE(PumpUntil([&] { return frames_ > 0 && PixelAt(47, 39) == Rgba{200, 0, 0, 255}; }));
  PumpFor(std::chrono::milliseconds(500));
  const struct { int width, height; } sizes[] = {{48, 40}, {48, 40}, {30, 20}, {30, 20}, {48, 40}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    Resize(size.width, size.height);
    const int before = frames_;
    ASSERT_TRUE(PumpUntil([&] { return frames_ > before; }));
    // The first frame at a new size may still show the old layout; the page then catches up.
    EXPECT_TRUE(PumpUntil([&] { return PixelAt(size.width - 1, size.height - 1) == Rgba{200, 0, 0, 255}; }));
    PumpFor(std::chrono::milliseconds(300));
  }
}

}  // namespace
