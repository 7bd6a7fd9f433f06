// The viewer's own keys, which the page never sees.
#pragma once

#include <SDL.h>

enum class Shortcut { kNone, kReload, kTypeAddress, kQuit };

// Ctrl+R reloads, Ctrl+L asks for an address, Ctrl+Q quits; by the key's character, so that
// they follow the keyboard layout.
Shortcut ShortcutFor(const SDL_KeyboardEvent& key);
