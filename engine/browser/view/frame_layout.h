// The layout of a frame as the web process hands it over, checked before any byte is read: a
// faulty or compromised web process must not make this process read out of bounds.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct ShmFrame {
  const std::uint8_t* pixels;
  int width;
  int height;
  int stride;           // bytes from one row to the next
  std::uint32_t format;  // a wl_shm format
};

// Why the frame's layout cannot be read as 4-byte pixels, or null when it can. The shared-memory
// server has already checked that the pool holds stride × height bytes; what is left is the
// format and a stride that covers a row.
const char* FrameLayoutFault(const ShmFrame& frame);

// Copies the frame into `packed`, rows without gaps, blue, green, red, alpha; alpha is made opaque
// for a format without it. The buffer is reused, and given back when it is far larger than needed.
void PackFrame(const ShmFrame& frame, std::vector<std::uint8_t>& packed);

// The frame's pixels as PackFrame gives them: the frame's own when they already are (rows without
// gaps, with alpha), which is what the web process hands over, else packed into `scratch`.
const std::uint8_t* PackedPixels(const ShmFrame& frame, std::vector<std::uint8_t>& scratch);

}  // namespace engine
