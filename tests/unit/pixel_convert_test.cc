#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pixel_convert.h"

namespace {

TEST(PixelConvertTest, SwapsBlueAndRedAndKeepsGreenAndAlpha) {
  const std::uint8_t bgra[] = {10, 20, 30, 255};
  std::uint8_t rgba[4] = {};
  quorvane::ConvertBgraToRgba(bgra, rgba, 1);
  EXPECT_EQ(std::vector<std::uint8_t>(rgba, rgba + 4), (std::vector<std::uint8_t>{30, 20, 10, 255}));
}

TEST(PixelConvertTest, ZeroPixelsTouchesNothing) {
  std::uint8_t rgba[4] = {1, 2, 3, 4};
  quorvane::ConvertBgraToRgba(nullptr, rgba, 0);
  EXPECT_EQ(std::vector<std::uint8_t>(rgba, rgba + 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

// Every count up to past two vector widths, so that each kernel's tail is taken,
// from an unaligned source into an unaligned destination; nothing past the end is written.
TEST(PixelConvertTest, EveryLengthAndAlignmentConvertsExactly) {
  for (std::size_t count = 1; count <= 70; ++count) {
    std::vector<std::uint8_t> source(count * 4 + 1);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = std::uint8_t(i * 7 + 3);
    std::vector<std::uint8_t> target(count * 4 + 2, 0xEE);
    const std::uint8_t* bgra = source.data() + 1;
    quorvane::ConvertBgraToRgba(bgra, target.data() + 1, count);
    for (std::size_t p = 0; p < count; ++p) {
      const std::uint8_t* in = bgra + 4 * p;
      const std::uint8_t* out = target.data() + 1 + 4 * p;
      ASSERT_EQ(out[0], in[2]) << "count " << count << " pixel " << p;
      ASSERT_EQ(out[1], in[1]);
      ASSERT_EQ(out[2], in[0]);
      ASSERT_EQ(out[3], in[3]);
    }
    EXPECT_EQ(target.front(), 0xEE);
    EXPECT_EQ(target.back(), 0xEE);
  }
}

}  // namespace

namespace {

using quorvane::PixelRect;

// No green byte of the pattern is 0, so a pixel whose green is set to 0 changes.
std::vector<std::uint8_t> Pattern(int width, int height, int seed) {
  std::vector<std::uint8_t> frame(std::size_t(width) * height * 4);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = std::uint8_t(i * 31 + seed) | 1;
  return frame;
}

bool SameRect(const PixelRect& a, const PixelRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Changed pixels at chosen places, at widths around the eight-pixel groups: the rectangle is the
// exact bounding box, and the result equals a plain conversion.
TEST(PixelConvertTest, ChangedRegionIsTheExactBoundingBox) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> changed;  // pixels (x, y)
    PixelRect expected;
  };
  for (int width : {1, 7, 8, 9, 17, 40}) {
    const int height = 5;
    const Case kCases[] = {
        {"nothing", {}, {}},
        {"first pixel", {{0, 0}}, {0, 0, 1, 1}},
        {"last pixel", {{width - 1, height - 1}}, {width - 1, height - 1, 1, 1}},
        {"middle", {{width / 2, 2}}, {width / 2, 2, 1, 1}},
        {"two far apart", {{width - 1, 0}, {0, height - 1}}, {0, 0, width, height}},
        {"one row", {{0, 3}, {width - 1, 3}}, {0, 3, width, 1}},
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.what) + " at width " + std::to_string(width));
      const std::vector<std::uint8_t> before = Pattern(width, height, 1);
      std::vector<std::uint8_t> after = before;
      for (const auto& pixel : c.changed) after[(pixel.second * width + pixel.first) * 4 + 1] = 0;
      std::vector<std::uint8_t> held(before.size());
      quorvane::ConvertBgraToRgba(before.data(), held.data(), before.size() / 4);
      const PixelRect rect =
          quorvane::ConvertBgraToRgbaChanges(after.data(), held.data(), width, height);
      EXPECT_TRUE(SameRect(rect, c.expected))
          << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
      std::vector<std::uint8_t> plain(after.size());
      quorvane::ConvertBgraToRgba(after.data(), plain.data(), after.size() / 4);
      EXPECT_EQ(held, plain);
    }
  }
}

// A first frame (nothing held) is all changed; an alpha-only change counts.
TEST(PixelConvertTest, EveryByteCountsAsAChange) {
  const int width = 13, height = 3;
  const std::vector<std::uint8_t> frame = Pattern(width, height, 7);
  std::vector<std::uint8_t> held(frame.size(), 0);
  held[3] = 1;  // no pixel of the pattern is all zero
  EXPECT_TRUE(SameRect(quorvane::ConvertBgraToRgbaChanges(frame.data(), held.data(), width, height),
                       PixelRect{0, 0, width, height}));
  std::vector<std::uint8_t> alpha = frame;
  alpha[(1 * width + 9) * 4 + 3] ^= 1;
  EXPECT_TRUE(SameRect(quorvane::ConvertBgraToRgbaChanges(alpha.data(), held.data(), width, height),
                       PixelRect{9, 1, 1, 1}));
}

}  // namespace
