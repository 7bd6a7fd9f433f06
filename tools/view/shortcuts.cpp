/*
 * Picks the viewer's shortcuts from key presses and steps the page zoom along a fixed ladder.
 * ShortcutFor screens the event and its modifiers, then hands the keycode to the Control table or
 * the Alt table. ZoomStep binary-searches kZoomLevels, so that array must stay sorted ascending.
 */
#include "shortcuts.h"

#include <algorithm>
#include <iterator>

namespace {

// A browser's zoom levels, so that stepping in and out comes back to 1 exactly.
constexpr double kZoomLevels[] = {0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25,
                                  1.5,  1.75, 2.0, 2.5,  3.0,  4.0, 5.0};

// =, + and the keypad's + all zoom in, and both the main and keypad 0 reset the zoom.
Shortcut ControlShortcut(SDL_Keycode key) {
  switch (key) {
    case SDLK_r: return Shortcut::kReload;
    case SDLK_l: return Shortcut::kTypeAddress;
    case SDLK_q: return Shortcut::kQuit;
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS: return Shortcut::kZoomIn;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return Shortcut::kZoomOut;
    case SDLK_0:
    case SDLK_KP_0: return Shortcut::kZoomReset;
    default: return Shortcut::kNone;
  }
}

Shortcut AltShortcut(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT: return Shortcut::kBack;
    case SDLK_RIGHT: return Shortcut::kForward;
    default: return Shortcut::kNone;
  }
}

}  // namespace

Shortcut ShortcutFor(const SDL_KeyboardEvent& key) {
  // Key releases, and any key pressed with GUI held, are never shortcuts.
  if (key.type != SDL_KEYDOWN) return Shortcut::kNone;
  const Uint16 mod = key.keysym.mod;
  if (mod & KMOD_GUI) return Shortcut::kNone;
  const bool control = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
  // Control and Alt held together match neither table.
  if (control && !alt) return ControlShortcut(key.keysym.sym);
  if (alt && !control) return AltShortcut(key.keysym.sym);
  return Shortcut::kNone;
}

double ZoomStep(double zoom, bool in) {
  if (in) {
    // Steps to the first level strictly above zoom: from 1.0 to 1.1, and from 1.2 to 1.25. From
    // 5.0 or beyond, it stays at 5.0.
    const double* next = std::upper_bound(std::begin(kZoomLevels), std::end(kZoomLevels), zoom);
    return next == std::end(kZoomLevels) ? kZoomLevels[std::size(kZoomLevels) - 1] : *next;
  }
  // lower_bound finds the first level not below zoom, and the step takes the one before it: 1.0
  // gives 0.9 and 1.2 gives 1.1. At or below 0.25 it stays 0.25.
  const double* at = std::lower_bound(std::begin(kZoomLevels), std::end(kZoomLevels), zoom);
  return at == std::begin(kZoomLevels) ? kZoomLevels[0] : *std::prev(at);
}
