// Blue-green-red-alpha pixels to red-green-blue-alpha, into a separate buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvane {

// Converts `pixel_count` 4-byte pixels from `bgra` into `rgba`; the buffers must not overlap.
// Uses the widest byte shuffle this processor has.
void ConvertBgraToRgba(const std::uint8_t* bgra, std::uint8_t* rgba, std::size_t pixel_count);

// Sizes a frame buffer to `bytes`, giving memory back when the buffer holds more than twice that:
// a host whose view shrinks gets its memory back instead of keeping the largest frame's.
void FitFrameBuffer(std::vector<std::uint8_t>& buffer, std::size_t bytes);

// A rectangle of pixels; empty when width or height is 0.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Converts a packed `width` x `height` frame from `bgra` into `rgba`, which holds the frame
// converted before it, and returns the bounding box of the pixels that changed. Only changed
// pixels are written, and the comparison rides along with the conversion.
PixelRect ConvertBgraToRgbaChanges(const std::uint8_t* bgra, std::uint8_t* rgba, int width,
                                   int height);

}  // namespace quorvane
