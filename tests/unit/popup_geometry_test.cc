// Where a select popup goes, and its sizes, from the element's rectangle.
#include "popup_geometry.h"

#include <gtest/gtest.h>

namespace engine {

void PrintTo(const ViewRect& rect, std::ostream* out) {
  *out << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
}

}  // namespace engine

namespace {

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

TEST(PopupGeometry, NothingInAnEmptyView) {
  EXPECT_EQ(PlacePopup({0, 0, 10, 10}, 0, 300, 10, 10, 10, kScrollbar), ViewRect{});
  EXPECT_EQ(PlacePopup({0, 0, 10, 10}, 300, -1, 10, 10, 10, kScrollbar), ViewRect{});
}

}  // namespace
