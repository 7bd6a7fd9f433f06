// Frames as a web process hands them over: which layouts are read, and how they are packed.
#include "frame_layout.h"

#include <gtest/gtest.h>
#include <wayland-server-protocol.h>

#include <cstdint>
#include <vector>

namespace {

using engine::ShmFrame;

TEST(FrameLayout, RefusesLayoutsThatWouldBeReadOutOfBounds) {
  struct Case {
    const char* what;
    int width, height, stride;
    std::uint32_t format;
    bool readable;
  };
  // A stride counts bytes per row, so for a width of 4 only strides of 16 or more can be read.
  const Case kCases[] = {
      {"packed ARGB", 4, 2, 16, WL_SHM_FORMAT_ARGB8888, true},
      {"padded XRGB", 4, 2, 20, WL_SHM_FORMAT_XRGB8888, true},
      {"stride of one byte a pixel", 4, 2, 4, WL_SHM_FORMAT_ARGB8888, false},
      {"stride one byte short", 4, 2, 15, WL_SHM_FORMAT_ARGB8888, false},
      {"negative stride", 4, 2, -16, WL_SHM_FORMAT_ARGB8888, false},
      {"two bytes a pixel", 4, 2, 16, WL_SHM_FORMAT_RGB565, false},
      {"another 32-bit order", 4, 2, 16, WL_SHM_FORMAT_ABGR8888, false},
      {"no width", 0, 2, 16, WL_SHM_FORMAT_ARGB8888, false},
      {"stride overflowing a 32-bit product", 0x40000001, 1, 4, WL_SHM_FORMAT_ARGB8888, false},
  };
  for (const Case& c : kCases) {
    // The pixel pointer stays null because FrameLayoutFault judges the layout alone and never
    // reads pixels.
    const ShmFrame frame = {nullptr, c.width, c.height, c.stride, c.format};
    // A null answer means readable, and any non-null answer counts as a refusal. In the overflow
    // case 0x40000001 * 4 wraps to 4 in 32 bits, which would match the stride if the product were
    // taken that narrow.
    EXPECT_EQ(engine::FrameLayoutFault(frame) == nullptr, c.readable) << c.what;
  }
}

TEST(FrameLayout, PacksPaddedRowsAndMakesXFormatsOpaque) {
  // Two rows of two pixels, each row followed by four bytes of padding.
  const std::vector<std::uint8_t> rows = {1, 2, 3, 0,  5, 6, 7, 8,  99, 99, 99, 99,
                                          9, 10, 11, 12, 13, 14, 15, 0, 99, 99, 99, 99};
  std::vector<std::uint8_t> packed;
  // A stride of 12 is two 4-byte pixels plus 4 bytes of padding, and packing drops the 99s.
  engine::PackFrame({rows.data(), 2, 2, 12, WL_SHM_FORMAT_ARGB8888}, packed);
  EXPECT_EQ(packed, (std::vector<std::uint8_t>{1, 2, 3, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}));
  // For XRGB, the fourth byte of each pixel is set to 255, whatever the source held there.
  engine::PackFrame({rows.data(), 2, 2, 12, WL_SHM_FORMAT_XRGB8888}, packed);
  EXPECT_EQ(packed,
            (std::vector<std::uint8_t>{1, 2, 3, 255, 5, 6, 7, 255, 9, 10, 11, 255, 13, 14, 15, 255}));
}

// What the web process hands over is read in place; only rows with gaps or without alpha are
// packed first.
TEST(FrameLayout, PackedFramesAreReadInPlace) {
  const std::vector<std::uint8_t> rows = {1, 2, 3, 0, 5, 6, 7, 8, 99, 99, 99, 99,
                                          9, 10, 11, 12, 13, 14, 15, 0, 99, 99, 99, 99};
  const struct {
    const char* what;
    int stride;
    std::uint32_t format;
    bool in_place;
  } kCases[] = {
      {"packed ARGB", 8, WL_SHM_FORMAT_ARGB8888, true},
      {"padded ARGB", 12, WL_SHM_FORMAT_ARGB8888, false},
      {"packed XRGB", 8, WL_SHM_FORMAT_XRGB8888, false},
  };
  for (const auto& c : kCases) {
    std::vector<std::uint8_t> scratch;
    const ShmFrame frame = {rows.data(), 2, 2, c.stride, c.format};
    // The result points either at the source rows or into scratch, so scratch must outlive every
    // use of pixels.
    const std::uint8_t* pixels = engine::PackedPixels(frame, scratch);
    EXPECT_EQ(pixels == rows.data(), c.in_place) << c.what;
    std::vector<std::uint8_t> packed;
    engine::PackFrame(frame, packed);
    // Both paths must give the same 16 bytes that PackFrame writes.
    EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + 16), packed) << c.what;
  }
}

TEST(FrameLayout, GivesBackMemoryWhenFramesShrink) {
  std::vector<std::uint8_t> big(512 * 512 * 4);
  std::vector<std::uint8_t> packed;
  // 512 * 512 * 4 bytes first grow the buffer to about 1 MB.
  engine::PackFrame({big.data(), 512, 512, 512 * 4, WL_SHM_FORMAT_ARGB8888}, packed);
  // The 16 by 16 frame keeps the big stride, so its rows are read out of the same large buffer.
  engine::PackFrame({big.data(), 16, 16, 512 * 4, WL_SHM_FORMAT_ARGB8888}, packed);
  EXPECT_EQ(packed.size(), 16u * 16 * 4);
  // A capacity of at most twice the new 1024 bytes shows the earlier megabyte was released, not
  // just the size reduced.
  EXPECT_LE(packed.capacity(), 2u * 16 * 16 * 4);
}

}  // namespace
