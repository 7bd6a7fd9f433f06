// The window's input, forwarded to the page.
#pragma once

#include <SDL.h>

#include "library_loader.h"

// Mouse, wheel, keys, text, the pointer leaving the window and the window's focus; other events
// are left alone. Window coordinates are the view's pixels.
void ForwardInput(const QuorvaneApi& api, const SDL_Event& event);
