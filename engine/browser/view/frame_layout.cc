/*
 * Checks the layout of a frame from the web process and turns it into rows without gaps, four
 * bytes a pixel, copying only when the frame is not laid out so already. PackFrame and
 * PackedPixels expect a frame that FrameLayoutFault passed.
 */
#include "frame_layout.h"

#include <wayland-server-protocol.h>

#include <cstring>

namespace engine {

const char* FrameLayoutFault(const ShmFrame& frame) {
  if (frame.format != WL_SHM_FORMAT_ARGB8888 && frame.format != WL_SHM_FORMAT_XRGB8888) {
    return "unknown pixel format";
  }
  if (frame.width <= 0 || frame.height <= 0) return "empty frame";
  // A negative stride is caught before the cast, which would otherwise turn it into a huge value
  // that passes.
  if (frame.stride < 0 || std::size_t(frame.stride) < std::size_t(frame.width) * 4) {
    return "rows shorter than the width";
  }
  return nullptr;
}

void PackFrame(const ShmFrame& frame, std::vector<std::uint8_t>& packed) {
  const std::size_t row_bytes = std::size_t(frame.width) * 4;
  const std::size_t size = row_bytes * std::size_t(frame.height);
  // A 400×300 frame needs 480000 bytes; a buffer holding more than 960000 is freed first, so
  // resize allocates anew.
  if (packed.capacity() > 2 * size) std::vector<std::uint8_t>().swap(packed);
  packed.resize(size);
  if (std::size_t(frame.stride) == row_bytes) {
    std::memcpy(packed.data(), frame.pixels, size);
  } else {
    for (int y = 0; y < frame.height; ++y) {
      std::memcpy(&packed[y * row_bytes], frame.pixels + std::size_t(y) * frame.stride, row_bytes);
    }
  }
  // The fourth byte of an X format is undefined; the receiver expects an opaque alpha.
  if (frame.format == WL_SHM_FORMAT_XRGB8888) {
    for (std::size_t i = 3; i < size; i += 4) packed[i] = 0xFF;
  }
}

const std::uint8_t* PackedPixels(const ShmFrame& frame, std::vector<std::uint8_t>& scratch) {
  const bool packed = std::size_t(frame.stride) == std::size_t(frame.width) * 4;
  // An XRGB frame is always copied, so that its alpha can be set.
  if (packed && frame.format == WL_SHM_FORMAT_ARGB8888) return frame.pixels;
  PackFrame(frame, scratch);
  return scratch.data();
}

}  // namespace engine
