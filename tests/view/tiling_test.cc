/*
 * Tests TileWindow and TileAt. TileWindow splits a window into a grid holding count tiles, filled
 * row by row. TileAt gives the index of the tile under a point, or -1.
 */
#include "tiling.h"

#include <gtest/gtest.h>

namespace {

// Expected tiles for one tile count and window size.
struct TilingCase {
  int count;
  int width;
  int height;
  std::vector<std::vector<int>> tiles;  // x, y, width, height each
};

}  // namespace

TEST(ViewerTiling, GridsCoverTheWindow) {
  // Three tiles in 641x481 make a 2x2 grid. The leftover pixel goes to the last column (320 then
  // 321 wide) and the last row (240 then 241 high). Five tiles in 90x60 use 3x2 cells of 30x30. A
  // count of 0 gives no tiles.
  const TilingCase cases[] = {
      {1, 640, 480, {{0, 0, 640, 480}}},
      {2, 640, 480, {{0, 0, 320, 480}, {320, 0, 320, 480}}},
      {3, 641, 481, {{0, 0, 320, 240}, {320, 0, 321, 240}, {0, 240, 320, 241}}},
      {4, 640, 480, {{0, 0, 320, 240}, {320, 0, 320, 240}, {0, 240, 320, 240},
                     {320, 240, 320, 240}}},
      {5, 90, 60, {{0, 0, 30, 30}, {30, 0, 30, 30}, {60, 0, 30, 30}, {0, 30, 30, 30},
                   {30, 30, 30, 30}}},
      {0, 640, 480, {}},
  };
  for (const TilingCase& c : cases) {
    const std::vector<Tile> tiles = TileWindow(c.count, c.width, c.height);
    ASSERT_EQ(tiles.size(), c.tiles.size()) << c.count;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      EXPECT_EQ((std::vector<int>{tiles[i].x, tiles[i].y, tiles[i].width, tiles[i].height}),
                c.tiles[i])
          << c.count << " tiles, tile " << i;
    }
  }
}

TEST(ViewerTiling, PointsFindTheirTile) {
  // Three tiles in 200x100 are 100x50 each, with the fourth grid cell left empty.
  const std::vector<Tile> tiles = TileWindow(3, 200, 100);
  EXPECT_EQ(TileAt(tiles, 0, 0), 0);
  EXPECT_EQ(TileAt(tiles, 99, 49), 0);
  EXPECT_EQ(TileAt(tiles, 100, 0), 1);
  EXPECT_EQ(TileAt(tiles, 10, 60), 2);
  // The point (150, 60) lies in the grid's fourth cell, which no tile covers.
  EXPECT_EQ(TileAt(tiles, 150, 60), -1);  // the grid's empty cell
  EXPECT_EQ(TileAt(tiles, -1, 0), -1);
  // Edges are half-open: x = 200 is past the last column, while x = 100 starts tile 1.
  EXPECT_EQ(TileAt(tiles, 200, 0), -1);
}
