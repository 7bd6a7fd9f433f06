/*
 * Derives a popup's font, row, padding and scrollbar sizes from the height of the element it
 * serves, and places a popup of a given content size in the view. It goes below the element when
 * it fits, else above, else on the larger side with a scrollbar, and it is kept inside the view.
 */
#include "popup_geometry.h"

#include <algorithm>

namespace engine {
namespace {

constexpr int kMinFont = 10;
constexpr int kMaxFont = 40;

}  // namespace

PopupMetrics PopupMetrics::ForElementHeight(int element_height) {
  PopupMetrics metrics;
  // Half the element's height, rounded up, kept within 10..40: a 30-pixel element gives font 15,
  // row 22, padding 7, scrollbar 7, and a 12-pixel one gives font 10, row 15.
  metrics.font = std::clamp((element_height + 1) / 2, kMinFont, kMaxFont);
  metrics.row = metrics.font * 3 / 2;
  metrics.padding = metrics.font / 2;
  metrics.scrollbar = std::max(6, metrics.font / 2);
  return metrics;
}

int PopupMetrics::ContentHeight(int rows) const { return rows * row + 2 * border; }

ViewRect PlacePopup(const ViewRect& element, int view_width, int view_height, int content_width,
                    int content_height, int min_height, int scrollbar_width) {
  // A view without area gets an empty rectangle.
  if (view_width <= 0 || view_height <= 0) return {};
  const int wanted = std::max(content_height, 1);
  const int below = std::clamp(view_height - element.bottom(), 0, view_height);
  const int above = std::clamp(element.y, 0, view_height);
  ViewRect popup;
  if (wanted <= below) {
    popup.height = wanted;
    popup.y = element.bottom();
  } else if (wanted <= above) {
    popup.height = wanted;
    popup.y = element.y - wanted;
  } else if (std::max(below, above) >= std::min(wanted, min_height)) {
    popup.height = std::max(below, above);
    popup.y = below >= above ? element.bottom() : element.y - popup.height;
  } else {
    // No side is big enough: the popup may cover the element, but it is shifted to stay inside the
    // view.
    popup.height = std::min(wanted, view_height);
    popup.y = std::clamp(element.bottom(), 0, view_height - popup.height);
  }
  // A popup shorter than its content scrolls, so it is widened by the scrollbar.
  const int width = content_width + (popup.height < wanted ? scrollbar_width : 0);
  popup.width = std::clamp(std::max(element.width, width), 1, view_width);
  // Shifted left when it would run past the view's right edge.
  popup.x = std::clamp(element.x, 0, view_width - popup.width);
  return popup;
}

}  // namespace engine
