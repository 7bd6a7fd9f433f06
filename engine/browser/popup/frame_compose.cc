/*
 * Copies the page frame into a reusable buffer, then lays the opaque popup frame over it row by
 * row, clipped to the page.
 */
#include "frame_compose.h"

#include <algorithm>
#include <cstring>

namespace engine {

void ComposeFrame(const std::uint8_t* page, int width, int height, const std::uint8_t* popup,
                  const ViewRect& at, std::vector<std::uint8_t>& out) {
  const std::size_t row_bytes = std::size_t(width) * 4;
  out.assign(page, page + row_bytes * std::size_t(height));
  // The popup's rectangle cut to the page: at x -10 and width 50 on a page 30 wide, this gives
  // columns 0 to 30, read from popup column 10.
  const int left = std::max(at.x, 0);
  const int right = std::min(at.x + at.width, width);
  const int top = std::max(at.y, 0);
  const int bottom = std::min(at.y + at.height, height);
  if (left >= right || top >= bottom) return;
  const std::size_t popup_row_bytes = std::size_t(at.width) * 4;
  for (int y = top; y < bottom; ++y) {
    std::memcpy(&out[std::size_t(y) * row_bytes + std::size_t(left) * 4],
                popup + std::size_t(y - at.y) * popup_row_bytes + std::size_t(left - at.x) * 4,
                std::size_t(right - left) * 4);
  }
}

}  // namespace engine
