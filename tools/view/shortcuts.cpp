#include "shortcuts.h"

Shortcut ShortcutFor(const SDL_KeyboardEvent& key) {
  const Uint16 mod = key.keysym.mod;
  if (key.type != SDL_KEYDOWN || !(mod & KMOD_CTRL) || (mod & (KMOD_ALT | KMOD_GUI))) {
    return Shortcut::kNone;
  }
  switch (key.keysym.sym) {
    case SDLK_r: return Shortcut::kReload;
    case SDLK_l: return Shortcut::kTypeAddress;
    case SDLK_q: return Shortcut::kQuit;
    default: return Shortcut::kNone;
  }
}
