// Blue-green-red-alpha pixels to red-green-blue-alpha, into a separate buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane {

// Converts `pixel_count` 4-byte pixels from `bgra` into `rgba`; the buffers must not overlap.
// Uses the widest byte shuffle this processor has.
void ConvertBgraToRgba(const std::uint8_t* bgra, std::uint8_t* rgba, std::size_t pixel_count);

}  // namespace quorvane
