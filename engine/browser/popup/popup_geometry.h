// Where a select popup goes and how large its text is, from the element's rectangle alone: WebKit
// reports the element's box in view pixels and nothing of its style. The box and the labels'
// measured width are the renderer's numbers, and a renderer may be hostile: any value of them
// gives a popup within the view.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

struct ViewRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool Contains(int px, int py) const {
    return px >= x && py >= y && std::int64_t(px) - x < width && std::int64_t(py) - y < height;
  }
  friend bool operator==(const ViewRect& a, const ViewRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

// The popup's sizes in pixels, all from the element's height. The font is half that height, which
// gives a select of WebKit's default theme here (31 pixels tall, 16 pixel text) its own text size,
// kept within 10 to 40 pixels; a row is one and a half times the font.
struct PopupMetrics {
  int font = 0;
  int row = 0;
  int padding = 0;  // left and right of a label; twice that for an option in a group
  int border = 1;
  int scrollbar = 0;

  static PopupMetrics ForElementHeight(int element_height);
  // Two borders around `rows` rows; held at the largest int for a select of countless options.
  int ContentHeight(std::size_t rows) const;
};

// The labels' width as the popup's document measured it, in whole pixels, rounded up: from 0 (for
// a negative number and one that is not a number: the popup is then as wide as its element) to the
// view's width, which no popup exceeds.
int MeasuredWidth(double measured, int view_width);

// The popup's place in a view of `view_width` × `view_height`, for content `content_width` wide
// (the labels' own width, borders included) and `content_height` tall:
// - below the element when all of it fits there, else above it when all of it fits there, else
//   on the side with more room, as tall as that room and scrolling;
// - over the element, within the view, when neither side has room for `min_height`;
// - at least as wide as the element, plus the scrollbar when it scrolls, at most as wide as the
//   view, and moved left as far as needed to stay in it.
// An element far outside the view, or of a negative size, gives a popup at the nearest edge of the
// view. An empty rectangle when the view is empty.
ViewRect PlacePopup(const ViewRect& element, int view_width, int view_height, int content_width,
                    int content_height, int min_height, int scrollbar_width);

}  // namespace engine
