/*
 * Paints a grey checkerboard over the renderer's whole output by clearing to the light grey and
 * then filling all dark cells in one batch.
 */
#include "checkerboard.h"

#include <vector>

void DrawCheckerboard(SDL_Renderer* renderer) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, kCheckerLight, kCheckerLight, kCheckerLight, 255);
  SDL_RenderClear(renderer);
  std::vector<SDL_Rect> dark;
  for (int y = 0; y < height; y += kCheckerCell) {
    // Row 0 starts its dark cells at x 16, keeping the top-left cell light; row 1 starts at 0, so
    // the rows alternate.
    const int first = (y / kCheckerCell) % 2 == 0 ? kCheckerCell : 0;
    for (int x = first; x < width; x += 2 * kCheckerCell) {
      dark.push_back({x, y, kCheckerCell, kCheckerCell});
    }
  }
  SDL_SetRenderDrawColor(renderer, kCheckerDark, kCheckerDark, kCheckerDark, 255);
  SDL_RenderFillRects(renderer, dark.data(), int(dark.size()));
}
