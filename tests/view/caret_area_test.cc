/*
 * Tests ParseCaret and CaretInWindow. ParseCaret must read exactly four space-separated integers
 * into an SDL_Rect and otherwise return false with the rect unchanged. CaretInWindow moves a
 * view's caret by the origin of that view's tile.
 */
#include "caret_area.h"

#include <gtest/gtest.h>

TEST(CaretArea, ParsesTheCaretEventsText) {
  SDL_Rect caret{};
  ASSERT_TRUE(ParseCaret("33 18 1 20", caret));
  EXPECT_EQ(caret.x, 33);
  EXPECT_EQ(caret.y, 18);
  EXPECT_EQ(caret.w, 1);
  EXPECT_EQ(caret.h, 20);
  ASSERT_TRUE(ParseCaret("-4 -2 0 7", caret));
  EXPECT_EQ(caret.x, -4);
  EXPECT_EQ(caret.h, 7);
}

TEST(CaretArea, AnythingElseLeavesTheCaretAsItWas) {
  // Too few or too many numbers, trailing letters, non-numbers and comma separators are all
  // refused.
  for (const char* text : {"", "1 2 3", "1 2 3 4 5", "1 2 3 4x", "a b c d", "1,2,3,4"}) {
    SDL_Rect caret{5, 6, 7, 8};
    EXPECT_FALSE(ParseCaret(text, caret)) << text;
    EXPECT_EQ(caret.x, 5) << text;
    EXPECT_EQ(caret.h, 8) << text;
  }
}

// A view tiled beside others has its caret where its tile is.
TEST(CaretArea, InTheWindowTheCaretIsOffsetByItsTile) {
  const SDL_Rect caret{33, 18, 1, 20};
  const SDL_Rect whole = CaretInWindow(caret, Tile{0, 0, 640, 480});
  EXPECT_TRUE(SDL_RectEquals(&whole, &caret));
  // The tile origin is added and the size kept: 33+320 = 353 and 18+240 = 258, still 1x20.
  const SDL_Rect tiled = CaretInWindow(caret, Tile{320, 240, 320, 240});
  const SDL_Rect expected{353, 258, 1, 20};
  EXPECT_TRUE(SDL_RectEquals(&tiled, &expected));
}
