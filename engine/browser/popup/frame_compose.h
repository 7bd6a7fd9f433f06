// Lays one packed 4-byte-per-pixel frame over another, as a popup over its page.
#pragma once

#include <cstdint>
#include <vector>

#include "popup_geometry.h"

namespace engine {

// Copies the page (`width` × `height`, packed) into `out`, then the popup (`at.width` ×
// `at.height`, packed, opaque) over it at `at`, clipped to the page. `out` is reused.
void ComposeFrame(const std::uint8_t* page, int width, int height, const std::uint8_t* popup,
                  const ViewRect& at, std::vector<std::uint8_t>& out);

}  // namespace engine
