// Where a select popup goes, and its sizes, from the element's rectangle.
#include "popup_geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

void PrintTo(const ViewRect& rect, std::ostream* out) {
  *out << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
}

}  // namespace engine

namespace {

using engine::MeasuredWidth;
using engine::PlacePopup;
using engine::PopupMetrics;
using engine::ViewRect;

constexpr int kScrollbar = 8;

TEST(PopupGeometry, TheFontIsHalfTheElementsHeightWithinLimits) {
  EXPECT_EQ(PopupMetrics::ForElementHeight(31).font, 16);
  EXPECT_EQ(PopupMetrics::ForElementHeight(40).font, 20);
  EXPECT_EQ(PopupMetrics::ForElementHeight(4).font, 10);
  EXPECT_EQ(PopupMetrics::ForElementHeight(-50).font, 10);
  EXPECT_EQ(PopupMetrics::ForElementHeight(500).font, 40);
  const PopupMetrics metrics = PopupMetrics::ForElementHeight(31);
  EXPECT_EQ(metrics.row, 24);
  EXPECT_EQ(metrics.ContentHeight(5), 5 * 24 + 2);
}

TEST(PopupGeometry, BelowTheElementWhenItFits) {
  EXPECT_EQ(PlacePopup({20, 40, 200, 30}, 400, 300, 150, 100, 50, kScrollbar),
            (ViewRect{20, 70, 200, 100}));
  // Exactly as much room as needed.
  EXPECT_EQ(PlacePopup({20, 40, 200, 30}, 400, 170, 150, 100, 50, kScrollbar),
            (ViewRect{20, 70, 200, 100}));
}

TEST(PopupGeometry, AboveTheElementWhenOnlyThereItFits) {
  EXPECT_EQ(PlacePopup({20, 250, 200, 30}, 400, 300, 150, 100, 50, kScrollbar),
            (ViewRect{20, 150, 200, 100}));
}

// Where it fits on neither side, it takes the side with more room, scrolls, and grows by the
// scrollbar.
TEST(PopupGeometry, OnTheRoomierSideScrollingWhenItFitsNeither) {
  EXPECT_EQ(PlacePopup({20, 40, 200, 30}, 400, 300, 250, 1000, 50, kScrollbar),
            (ViewRect{20, 70, 258, 230}));
  EXPECT_EQ(PlacePopup({20, 200, 200, 30}, 400, 300, 150, 1000, 50, kScrollbar),
            (ViewRect{20, 0, 200, 200}));
}

// With too little room on either side, it covers the element, within the view.
TEST(PopupGeometry, OverTheElementWhenNeitherSideHasRoom) {
  EXPECT_EQ(PlacePopup({20, 10, 200, 280}, 400, 300, 150, 100, 50, kScrollbar),
            (ViewRect{20, 200, 200, 100}));
  EXPECT_EQ(PlacePopup({20, 10, 200, 280}, 400, 300, 250, 1000, 50, kScrollbar),
            (ViewRect{20, 0, 258, 300}));
}

TEST(PopupGeometry, KeptInsideTheView) {
  // Wider than the room right of the element: moved left.
  EXPECT_EQ(PlacePopup({300, 40, 80, 30}, 400, 300, 200, 100, 50, kScrollbar),
            (ViewRect{200, 70, 200, 100}));
  // Wider than the view: as wide as the view.
  EXPECT_EQ(PlacePopup({300, 40, 80, 30}, 400, 300, 900, 100, 50, kScrollbar),
            (ViewRect{0, 70, 400, 100}));
  // An element partly outside the view.
  EXPECT_EQ(PlacePopup({-50, -20, 100, 30}, 400, 300, 60, 100, 50, kScrollbar),
            (ViewRect{0, 10, 100, 100}));
  EXPECT_EQ(PlacePopup({350, 290, 100, 30}, 400, 300, 60, 100, 50, kScrollbar),
            (ViewRect{300, 190, 100, 100}));
}

// The element's box and the measured width come from the renderer: whatever they are, the popup
// lies within the view and the metrics within their limits.
TEST(PopupGeometry, AnyNumbersFromTheRendererGiveAPopupWithinTheView) {
  const ViewRect kElements[] = {
      {20, 40, 200, 30},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {INT_MIN, INT_MAX, INT_MAX, INT_MIN},
      {INT_MAX - 5, 40, 10, INT_MAX},
      {20, INT_MIN, 200, INT_MAX},
      {-1000000, -1000000, 10, 10},
      {1000000, 1000000, 10, 10},
      {20, 40, -200, -30},
      {20, 299, 200, 1},
  };
  const int kSizes[] = {INT_MIN, -1, 0, 1, 100, 1000000, INT_MAX};
  for (const ViewRect& element : kElements) {
    const PopupMetrics metrics = PopupMetrics::ForElementHeight(element.height);
    EXPECT_GE(metrics.font, 10);
    EXPECT_LE(metrics.font, 40);
    for (int content_width : kSizes) {
      for (int content_height : kSizes) {
        for (int min_height : {INT_MIN, 0, 50, INT_MAX}) {
          const ViewRect popup = PlacePopup(element, 400, 300, content_width, content_height,
                                            min_height, metrics.scrollbar);
          SCOPED_TRACE(testing::Message() << element.x << "," << element.y << " " << element.width
                                          << "x" << element.height << ", content "
                                          << content_width << "x" << content_height << ", min "
                                          << min_height);
          EXPECT_GE(popup.x, 0);
          EXPECT_GE(popup.y, 0);
          EXPECT_GE(popup.width, 1);
          EXPECT_GE(popup.height, 1);
          EXPECT_LE(popup.x + popup.width, 400);
          EXPECT_LE(popup.y + popup.height, 300);
        }
      }
    }
  }
  EXPECT_EQ(PopupMetrics::ForElementHeight(31).ContentHeight(SIZE_MAX), INT_MAX);
  // Far outside the view: at its nearest edge.
  EXPECT_EQ(PlacePopup({INT_MAX, INT_MAX, 100, 30}, 400, 300, 60, 100, 50, kScrollbar),
            (ViewRect{300, 200, 100, 100}));
  EXPECT_EQ(PlacePopup({INT_MIN, INT_MIN, 100, 30}, 400, 300, 60, 100, 50, kScrollbar),
            (ViewRect{0, 0, 100, 100}));
}

TEST(PopupGeometry, TheMeasuredWidthIsAWholeNumberWithinTheView) {
  const double kInfinity = std::numeric_limits<double>::infinity();
  const struct {
    double measured;
    int width;
  } kCases[] = {
      {150, 150},   {149.2, 150}, {0, 0},           {-5, 0},      {std::nan(""), 0},
      {kInfinity, 400},           {-kInfinity, 0},  {1e300, 400}, {-1e300, 0},
      {400, 400},   {400.5, 400}, {4.9e-324, 1},    {double(INT_MAX) * 4, 400},
  };
  for (const auto& c : kCases) EXPECT_EQ(MeasuredWidth(c.measured, 400), c.width) << c.measured;
  EXPECT_EQ(MeasuredWidth(100, 0), 0);
}

TEST(PopupGeometry, NothingInAnEmptyView) {
  EXPECT_EQ(PlacePopup({0, 0, 10, 10}, 0, 300, 10, 10, 10, kScrollbar), ViewRect{});
  EXPECT_EQ(PlacePopup({0, 0, 10, 10}, 300, -1, 10, 10, 10, kScrollbar), ViewRect{});
}

}  // namespace
