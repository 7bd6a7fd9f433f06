// The viewer's own keys, which the page never sees.
#pragma once

#include <SDL.h>

enum class Shortcut {
  kNone, kReload, kTypeAddress, kQuit, kBack, kForward, kZoomIn, kZoomOut, kZoomReset
};

// Ctrl+R reloads, Ctrl+L asks for an address, Ctrl+Q quits, Alt+Left and Alt+Right go back and
// forward, Ctrl+= (or +), Ctrl+- and Ctrl+0 zoom the page; by the key's character, so that they
// follow the keyboard layout.
Shortcut ShortcutFor(const SDL_KeyboardEvent& key);

// The page zoom one step in or out from `zoom`, within the library's 0.25 to 5.
double ZoomStep(double zoom, bool in);
