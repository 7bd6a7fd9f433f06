#include <gtest/gtest.h>

#include <cstdint>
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
