/*
 * Parses the caret rectangle the page reports and shifts it into window coordinates by its tile's
 * offset.
 */
#include "caret_area.h"

#include <cstdio>

bool ParseCaret(const std::string& text, SDL_Rect& caret) {
  SDL_Rect parsed{};
  int end = 0;
  // %n records how far parsing got, so trailing text fails: for "1 2 3 4 x", end is 7, short of
  // the size 9.
  if (std::sscanf(text.c_str(), "%d %d %d %d%n", &parsed.x, &parsed.y, &parsed.w, &parsed.h,
                  &end) != 4 ||
      std::size_t(end) != text.size()) {
    return false;
  }
  caret = parsed;
  return true;
}

SDL_Rect CaretInWindow(const SDL_Rect& caret, const Tile& tile) {
  return SDL_Rect{tile.x + caret.x, tile.y + caret.y, caret.w, caret.h};
}
