// A popup's frame laid over its page's.
#include "frame_compose.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using engine::ComposeFrame;
using engine::ViewRect;

// A frame whose every pixel holds `value` in all four bytes.
std::vector<std::uint8_t> Filled(int width, int height, std::uint8_t value) {
  return std::vector<std::uint8_t>(std::size_t(width) * height * 4, value);
}

// The first byte of each pixel, row by row.
std::vector<std::uint8_t> FirstBytes(const std::vector<std::uint8_t>& frame) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < frame.size(); i += 4) bytes.push_back(frame[i]);
  return bytes;
}

TEST(FrameCompose, ThePopupCoversItsRectangle) {
  const auto page = Filled(4, 3, 1);
  auto popup = Filled(2, 2, 7);
  popup[4] = 8;  // its second pixel
  std::vector<std::uint8_t> out;
  ComposeFrame(page.data(), 4, 3, popup.data(), {1, 1, 2, 2}, out);
  EXPECT_EQ(FirstBytes(out), (std::vector<std::uint8_t>{1, 1, 1, 1,  //
                                                        1, 7, 8, 1,  //
                                                        1, 7, 7, 1}));
}

TEST(FrameCompose, APopupPartlyOutsideIsClipped) {
  const auto page = Filled(3, 3, 1);
  std::vector<std::uint8_t> popup(2 * 2 * 4);
  for (std::size_t i = 0; i < popup.size(); i += 4) popup[i] = std::uint8_t(10 + i / 4);
  std::vector<std::uint8_t> out;
  ComposeFrame(page.data(), 3, 3, popup.data(), {2, -1, 2, 2}, out);
  EXPECT_EQ(FirstBytes(out), (std::vector<std::uint8_t>{1, 1, 12,  //
                                                        1, 1, 1,   //
                                                        1, 1, 1}));
  ComposeFrame(page.data(), 3, 3, popup.data(), {3, 0, 2, 2}, out);
  EXPECT_EQ(out, page);
}

// The page's frame itself is never written to: it is handed out again without the popup.
TEST(FrameCompose, ThePageIsLeftAsItWas) {
  const auto page = Filled(2, 2, 3);
  const auto copy = page;
  const auto popup = Filled(1, 1, 9);
  std::vector<std::uint8_t> out;
  ComposeFrame(page.data(), 2, 2, popup.data(), {0, 0, 1, 1}, out);
  EXPECT_EQ(page, copy);
  EXPECT_EQ(out[0], 9);
}

}  // namespace
