// The checkerboard drawn under a transparent page, so that what it leaves out shows as such.
#pragma once

#include <SDL.h>

constexpr int kCheckerCell = 16;          // output pixels
constexpr Uint8 kCheckerLight = 0xCC;     // grey of the cell at the top left
constexpr Uint8 kCheckerDark = 0x99;      // grey of its neighbours

// Fills the renderer's whole output.
void DrawCheckerboard(SDL_Renderer* renderer);
