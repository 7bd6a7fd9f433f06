#include "popup_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {
namespace {

constexpr int kMinFont = 10;
constexpr int kMaxFont = 40;

}  // namespace

PopupMetrics PopupMetrics::ForElementHeight(int element_height) {
  PopupMetrics metrics;
  // Held first, so that the rounding up cannot overflow.
  const int height = std::clamp(element_height, 0, 2 * kMaxFont);
  metrics.font = std::clamp((height + 1) / 2, kMinFont, kMaxFont);
  metrics.row = metrics.font * 3 / 2;
  metrics.padding = metrics.font / 2;
  metrics.scrollbar = std::max(6, metrics.font / 2);
  return metrics;
}

int PopupMetrics::ContentHeight(std::size_t rows) const {
  const std::uint64_t height =
      std::uint64_t(std::min<std::size_t>(rows, INT_MAX)) * std::uint64_t(row) + 2 * border;
  return int(std::min<std::uint64_t>(height, INT_MAX));
}

int MeasuredWidth(double measured, int view_width) {
  // NaN fails the comparison and gives 0, as a negative width does.
  if (!(measured > 0) || view_width <= 0) return 0;
  return measured >= view_width ? view_width : int(std::ceil(measured));
}

// Worked out in 64 bits: the renderer's numbers may be anything, and no sum of them overflows.
ViewRect PlacePopup(const ViewRect& element, int view_width, int view_height, int content_width,
                    int content_height, int min_height, int scrollbar_width) {
  if (view_width <= 0 || view_height <= 0) return {};
  using Wide = std::int64_t;
  const Wide top = element.y;
  const Wide bottom = top + std::max(element.height, 0);
  const Wide wanted = std::max(content_height, 1);
  const Wide below = std::clamp<Wide>(view_height - bottom, 0, view_height);
  const Wide above = std::clamp<Wide>(top, 0, view_height);
  Wide y = 0;
  Wide height = 0;
  if (wanted <= below) {
    height = wanted;
    y = bottom;
  } else if (wanted <= above) {
    height = wanted;
    y = top - wanted;
  } else if (std::max(below, above) >= std::min<Wide>(wanted, min_height)) {
    height = std::max(below, above);
    y = below >= above ? bottom : top - height;
  } else {
    height = std::min<Wide>(wanted, view_height);
    y = bottom;
  }
  // No taller than the view, and within it however far off the element is.
  height = std::max<Wide>(height, 1);
  y = std::clamp<Wide>(y, 0, view_height - height);
  const Wide width =
      Wide(std::max(content_width, 0)) + (height < wanted ? std::max(scrollbar_width, 0) : 0);
  ViewRect popup;
  popup.height = int(height);
  popup.y = int(y);
  popup.width = int(std::clamp<Wide>(std::max<Wide>(element.width, width), 1, view_width));
  popup.x = int(std::clamp<Wide>(element.x, 0, view_width - popup.width));
  return popup;
}

}  // namespace engine
