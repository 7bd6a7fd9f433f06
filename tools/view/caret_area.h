// Where the input method's candidate window goes: by the caret of the page with the keyboard.
#pragma once

#include <SDL.h>

#include <string>

#include "tiling.h"

// The rectangle of a QUORV_EVENT_CARET text, "x y width height" in view pixels; false, leaving
// `caret` as it was, for anything else.
bool ParseCaret(const std::string& text, SDL_Rect& caret);

// `caret` of the view shown in `tile`, in window coordinates. The views are sized in window
// coordinates and only drawn at the window's pixel density, so a view pixel is one of them.
SDL_Rect CaretInWindow(const SDL_Rect& caret, const Tile& tile);
