#include "window_scale.h"

#include <gtest/gtest.h>

// Frames at the window's scale cover its pixels exactly, also where the plain ratio falls short.
TEST(WindowScale, FramesAreAsWideAsTheWindowsPixels) {
  const struct {
    int width;
    int pixels;
  } kWindows[] = {{1001, 1251}, {69, 86}, {77, 116}, {98, 220}, {1280, 2560}, {1280, 1280},
                  {640, 960}, {99, 124}, {1920, 2400}, {7, 2}};
  for (const auto& window : kWindows) {
    const double scale = WindowScale(window.width, window.pixels);
    EXPECT_EQ(int(float(window.width) * float(scale)), window.pixels)
        << window.width << " over " << window.pixels;
  }
  // Where the ratio is exact, it is the scale.
  EXPECT_EQ(WindowScale(1280, 2560), 2.0);
  EXPECT_EQ(WindowScale(640, 960), 1.5);
  EXPECT_EQ(WindowScale(0, 100), 1.0);
  EXPECT_EQ(WindowScale(100, 0), 1.0);
}
