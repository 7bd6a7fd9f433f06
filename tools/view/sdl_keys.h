// SDL's keys as the DOM names them, for QUORV_KeyEvent.
#pragma once

#include <SDL.h>

#include <string>

// The KeyboardEvent.key value of a key: a named key ("Enter", "ArrowLeft", "Shift"), the
// character a printable key stands for (a letter upper case while Shift or Caps Lock is on), or
// "Unidentified".
std::string DomKey(SDL_Keycode keycode, Uint16 modifiers);

// The KeyboardEvent.code value of a physical key ("KeyA", "Digit1", "ShiftLeft"), or nullptr for
// a key the DOM has no name for here.
const char* DomCode(SDL_Scancode scancode);
