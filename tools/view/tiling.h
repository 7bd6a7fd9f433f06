// Where each page goes when several share the window: a grid as near square as the count allows.
#pragma once

#include <vector>

struct Tile {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// `count` tiles covering a `width` x `height` window, row by row: as many columns as the count's
// square root rounded up, and the rows that need. The last column and row take the pixels left
// over by the division. One tile is the whole window.
std::vector<Tile> TileWindow(int count, int width, int height);

// The index of the tile holding the point, or -1 outside them all.
int TileAt(const std::vector<Tile>& tiles, int x, int y);
