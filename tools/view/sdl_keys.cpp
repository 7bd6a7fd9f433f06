/*
 * Turns SDL key events into the DOM's KeyboardEvent strings. DomKey works from the keycode: it
 * tries the named-key table, then the keypad's characters, and only then treats the keycode as a
 * Unicode character. DomCode works from the physical scancode, first through ranges that SDL
 * numbers consecutively and then through a switch. The helpers share no state and return static
 * literals or a fresh string, so both functions can be called in any order.
 */
#include "sdl_keys.h"

namespace {

// Returns the DOM name of a key that has no character, or nullptr so DomKey falls through to its
// next check. The left and right forms of a modifier get one name here; only DomCode tells the
// sides apart.
const char* NamedKey(SDL_Keycode keycode) {
  switch (keycode) {
    // The keypad's Enter, Tab and Backspace give the same key value as the main keys; only DomCode
    // can tell them apart.
    case SDLK_RETURN: case SDLK_RETURN2: case SDLK_KP_ENTER: return "Enter";
    case SDLK_TAB: case SDLK_KP_TAB: return "Tab";
    case SDLK_BACKSPACE: case SDLK_KP_BACKSPACE: return "Backspace";
    case SDLK_ESCAPE: return "Escape";
    case SDLK_DELETE: return "Delete";
    case SDLK_INSERT: return "Insert";
    case SDLK_HOME: return "Home";
    case SDLK_END: return "End";
    case SDLK_PAGEUP: return "PageUp";
    case SDLK_PAGEDOWN: return "PageDown";
    case SDLK_LEFT: return "ArrowLeft";
    case SDLK_RIGHT: return "ArrowRight";
    case SDLK_UP: return "ArrowUp";
    case SDLK_DOWN: return "ArrowDown";
    case SDLK_LSHIFT: case SDLK_RSHIFT: return "Shift";
    case SDLK_LCTRL: case SDLK_RCTRL: return "Control";
    case SDLK_LALT: case SDLK_RALT: return "Alt";
    case SDLK_LGUI: case SDLK_RGUI: return "Meta";
    case SDLK_CAPSLOCK: return "CapsLock";
    case SDLK_NUMLOCKCLEAR: return "NumLock";
    case SDLK_SCROLLLOCK: return "ScrollLock";
    case SDLK_PAUSE: return "Pause";
    case SDLK_PRINTSCREEN: return "PrintScreen";
    case SDLK_APPLICATION: case SDLK_MENU: return "ContextMenu";
    case SDLK_F1: return "F1";
    case SDLK_F2: return "F2";
    case SDLK_F3: return "F3";
    case SDLK_F4: return "F4";
    case SDLK_F5: return "F5";
    case SDLK_F6: return "F6";
    case SDLK_F7: return "F7";
    case SDLK_F8: return "F8";
    case SDLK_F9: return "F9";
    case SDLK_F10: return "F10";
    case SDLK_F11: return "F11";
    case SDLK_F12: return "F12";
    case SDLK_VOLUMEUP: return "AudioVolumeUp";
    case SDLK_VOLUMEDOWN: return "AudioVolumeDown";
    // SDL has two mute keycodes, and both give the one DOM name.
    case SDLK_MUTE: case SDLK_AUDIOMUTE: return "AudioVolumeMute";
    case SDLK_AUDIOPLAY: return "MediaPlayPause";
    case SDLK_AUDIOSTOP: return "MediaStop";
    case SDLK_AUDIONEXT: return "MediaTrackNext";
    case SDLK_AUDIOPREV: return "MediaTrackPrevious";
    // nullptr makes DomKey go on to the keypad table.
    default: return nullptr;
  }
}

// The keypad's printable keys have keycodes of their own; the DOM names their characters.
const char* KeypadCharacter(SDL_Keycode keycode) {
  switch (keycode) {
    case SDLK_KP_0: return "0";
    case SDLK_KP_1: return "1";
    case SDLK_KP_2: return "2";
    case SDLK_KP_3: return "3";
    case SDLK_KP_4: return "4";
    case SDLK_KP_5: return "5";
    case SDLK_KP_6: return "6";
    case SDLK_KP_7: return "7";
    case SDLK_KP_8: return "8";
    case SDLK_KP_9: return "9";
    case SDLK_KP_PERIOD: return ".";
    case SDLK_KP_DIVIDE: return "/";
    case SDLK_KP_MULTIPLY: return "*";
    case SDLK_KP_MINUS: return "-";
    case SDLK_KP_PLUS: return "+";
    case SDLK_KP_EQUALS: return "=";
    case SDLK_KP_COMMA: return ",";
    // nullptr lets DomKey go on to its scancode-mask and character checks.
    default: return nullptr;
  }
}

// Encodes a code point in one to four bytes, chosen by its range. For example, 0xE9 takes the
// two-byte branch: 0xC0|(0xE9>>6) is 0xC3 and 0x80|(0xE9&0x3F) is 0xA9. It checks nothing itself,
// because DomKey has already turned away surrogates, controls and values past 0x10FFFF.
std::string Utf8(Uint32 c) {
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    // Past 0xFFFF the lead byte carries the top three bits, and each continuation byte carries six
    // more.
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

// UTF-16 surrogate halves are not characters on their own, so DomKey answers Unidentified instead
// of encoding them.
bool IsSurrogate(Uint32 c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

// The order of checks matters. Keycodes such as Return (0x0D), Escape (0x1B) and Delete (0x7F) are
// control characters, and they would fall into the Unidentified check if the named table were not
// tried first.
std::string DomKey(SDL_Keycode keycode, Uint16 modifiers) {
  if (const char* name = NamedKey(keycode)) return name;
  if (const char* character = KeypadCharacter(keycode)) return character;
  // Other keys without a character carry SDL's scancode mask.
  if ((keycode & SDLK_SCANCODE_MASK) != 0) return "Unidentified";
  // A keycode without the mask is a character's code point.
  const Uint32 c = Uint32(keycode);
  // C0 controls, DEL, surrogates and values past Unicode's last code point 0x10FFFF have no key
  // value of their own.
  if (c < 0x20 || c == 0x7F || c > 0x10FFFF || IsSurrogate(c)) return "Unidentified";
  // SDL names a printable key by its unshifted character; only a letter's shifted form is
  // known without the keyboard layout.
  const bool upper = ((modifiers & KMOD_SHIFT) != 0) != ((modifiers & KMOD_CAPS) != 0);
  // Shift and Caps Lock cancel each other. With both on, 'a' stays 'a'. With either alone, 'a'
  // (0x61) becomes 0x61-0x61+0x41, which is 'A'.
  if (upper && c >= 'a' && c <= 'z') return std::string(1, char(c - 'a' + 'A'));
  // Digits and punctuation go out as their unshifted character, whatever the modifiers.
  return Utf8(c);
}

// Range checks come before the switch because letters, digits, F-keys and keypad digits are
// consecutive scancodes, so each one indexes its table by its offset from the range's first code.
const char* DomCode(SDL_Scancode scancode) {
  static const char* const kLetters[] = {
      "KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI",
      "KeyJ", "KeyK", "KeyL", "KeyM", "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR",
      "KeyS", "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ"};
  // SDL numbers the digit row 1 to 9, then 0.
  static const char* const kDigits[] = {"Digit1", "Digit2", "Digit3", "Digit4", "Digit5",
                                        "Digit6", "Digit7", "Digit8", "Digit9", "Digit0"};
  static const char* const kFunctionKeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                              "F7", "F8", "F9", "F10", "F11", "F12"};
  // SDL numbers the keypad's digits 1 to 9, then 0.
  static const char* const kKeypadDigits[] = {"Numpad1", "Numpad2", "Numpad3", "Numpad4",
                                              "Numpad5", "Numpad6", "Numpad7", "Numpad8",
                                              "Numpad9", "Numpad0"};
  // For example, SDL_SCANCODE_C minus SDL_SCANCODE_A is 2, which gives "KeyC".
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return kLetters[scancode - SDL_SCANCODE_A];
  }
  // The range test relies on 0 coming after 9. SDL_SCANCODE_0 minus SDL_SCANCODE_1 is 9, the last
  // entry, "Digit0".
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
    return kDigits[scancode - SDL_SCANCODE_1];
  }
  // Only F1 to F12 are covered; higher function keys reach the switch and get nullptr.
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return kFunctionKeys[scancode - SDL_SCANCODE_F1];
  }
  // The keypad follows the digit row's order, so KP_0 gives index 9, "Numpad0".
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) {
    return kKeypadDigits[scancode - SDL_SCANCODE_KP_1];
  }
  switch (scancode) {
    case SDL_SCANCODE_RETURN: return "Enter";
    case SDL_SCANCODE_ESCAPE: return "Escape";
    case SDL_SCANCODE_BACKSPACE: return "Backspace";
    case SDL_SCANCODE_TAB: return "Tab";
    case SDL_SCANCODE_SPACE: return "Space";
    case SDL_SCANCODE_MINUS: return "Minus";
    case SDL_SCANCODE_EQUALS: return "Equal";
    case SDL_SCANCODE_LEFTBRACKET: return "BracketLeft";
    case SDL_SCANCODE_RIGHTBRACKET: return "BracketRight";
    case SDL_SCANCODE_BACKSLASH: return "Backslash";
    case SDL_SCANCODE_SEMICOLON: return "Semicolon";
    case SDL_SCANCODE_APOSTROPHE: return "Quote";
    case SDL_SCANCODE_GRAVE: return "Backquote";
    case SDL_SCANCODE_COMMA: return "Comma";
    case SDL_SCANCODE_PERIOD: return "Period";
    case SDL_SCANCODE_SLASH: return "Slash";
    case SDL_SCANCODE_NONUSBACKSLASH: return "IntlBackslash";
    case SDL_SCANCODE_CAPSLOCK: return "CapsLock";
    case SDL_SCANCODE_PRINTSCREEN: return "PrintScreen";
    case SDL_SCANCODE_SCROLLLOCK: return "ScrollLock";
    case SDL_SCANCODE_PAUSE: return "Pause";
    case SDL_SCANCODE_INSERT: return "Insert";
    case SDL_SCANCODE_HOME: return "Home";
    case SDL_SCANCODE_PAGEUP: return "PageUp";
    case SDL_SCANCODE_DELETE: return "Delete";
    case SDL_SCANCODE_END: return "End";
    case SDL_SCANCODE_PAGEDOWN: return "PageDown";
    case SDL_SCANCODE_RIGHT: return "ArrowRight";
    case SDL_SCANCODE_LEFT: return "ArrowLeft";
    case SDL_SCANCODE_DOWN: return "ArrowDown";
    case SDL_SCANCODE_UP: return "ArrowUp";
    case SDL_SCANCODE_NUMLOCKCLEAR: return "NumLock";
    case SDL_SCANCODE_KP_DIVIDE: return "NumpadDivide";
    case SDL_SCANCODE_KP_MULTIPLY: return "NumpadMultiply";
    case SDL_SCANCODE_KP_MINUS: return "NumpadSubtract";
    case SDL_SCANCODE_KP_PLUS: return "NumpadAdd";
    case SDL_SCANCODE_KP_ENTER: return "NumpadEnter";
    case SDL_SCANCODE_KP_PERIOD: return "NumpadDecimal";
    case SDL_SCANCODE_APPLICATION: return "ContextMenu";
    case SDL_SCANCODE_LCTRL: return "ControlLeft";
    case SDL_SCANCODE_LSHIFT: return "ShiftLeft";
    case SDL_SCANCODE_LALT: return "AltLeft";
    case SDL_SCANCODE_LGUI: return "MetaLeft";
    case SDL_SCANCODE_RCTRL: return "ControlRight";
    case SDL_SCANCODE_RSHIFT: return "ShiftRight";
    case SDL_SCANCODE_RALT: return "AltRight";
    case SDL_SCANCODE_RGUI: return "MetaRight";
    // Unlisted keys get nullptr, including the media keys that DomKey does name.
    default: return nullptr;
  }
}
