/*
 * Lays pages out in a grid row by row and finds which tile holds a point. The tiles don't overlap,
 * so TileAt's first match is the only one.
 */
#include "tiling.h"

#include <cmath>

std::vector<Tile> TileWindow(int count, int width, int height) {
  std::vector<Tile> tiles;
  if (count <= 0) return tiles;
  // Worked example, 5 pages in a 1000 x 600 window: ceil(sqrt 5) = 3 columns and (5+2)/3 = 2 rows.
  // The tiles are 333 x 300, and the third column is 334 wide. The second row holds only two
  // tiles.
  const int columns = int(std::ceil(std::sqrt(double(count))));
  const int rows = (count + columns - 1) / columns;
  const int tile_width = width / columns;
  const int tile_height = height / rows;
  for (int i = 0; i < count; ++i) {
    const int column = i % columns;
    const int row = i / columns;
    Tile tile;
    tile.x = column * tile_width;
    tile.y = row * tile_height;
    tile.width = column == columns - 1 ? width - tile.x : tile_width;
    tile.height = row == rows - 1 ? height - tile.y : tile_height;
    tiles.push_back(tile);
  }
  return tiles;
}

int TileAt(const std::vector<Tile>& tiles, int x, int y) {
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const Tile& tile = tiles[i];
    // The edges are half-open, so a point on a shared border belongs to the right or lower tile.
    if (x >= tile.x && x < tile.x + tile.width && y >= tile.y && y < tile.y + tile.height) {
      return int(i);
    }
  }
  return -1;
}
