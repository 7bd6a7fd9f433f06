/*
 * Translates key values and key codes from the host into what WPE key events carry. KeysymForKey
 * looks a named key up in kNamedKeys, and otherwise takes a single character's keysym from libwpe.
 * HardwareKeyCodeForCode looks a physical key's code up in kCodes and adds the evdev offset. Each
 * builds its hash index once, on its first call, and returns 0 for anything it does not know.
 */
#include "key_names.h"

#include <glib.h>
#include <linux/input-event-codes.h>
#include <wpe/wpe.h>

#include <unordered_map>

namespace engine {
namespace {

// A key value naming a key that types no character, with the keysym it is sent as.
struct NamedKey {
  const char* key;
  std::uint32_t keysym;
};

// Key values that name a key rather than a character.
const NamedKey kNamedKeys[] = {
    {"Enter", WPE_KEY_Return},
    {"Tab", WPE_KEY_Tab},
    {"Backspace", WPE_KEY_BackSpace},
    {"Delete", WPE_KEY_Delete},
    {"Escape", WPE_KEY_Escape},
    {"Insert", WPE_KEY_Insert},
    {"Home", WPE_KEY_Home},
    {"End", WPE_KEY_End},
    {"PageUp", WPE_KEY_Page_Up},
    {"PageDown", WPE_KEY_Page_Down},
    {"ArrowLeft", WPE_KEY_Left},
    {"ArrowRight", WPE_KEY_Right},
    {"ArrowUp", WPE_KEY_Up},
    {"ArrowDown", WPE_KEY_Down},
    {"Shift", WPE_KEY_Shift_L},
    {"Control", WPE_KEY_Control_L},
    {"Alt", WPE_KEY_Alt_L},
    {"Meta", WPE_KEY_Meta_L},
    {"CapsLock", WPE_KEY_Caps_Lock},
    {"NumLock", WPE_KEY_Num_Lock},
    {"ScrollLock", WPE_KEY_Scroll_Lock},
    {"Pause", WPE_KEY_Pause},
    {"PrintScreen", WPE_KEY_Print},
    {"ContextMenu", WPE_KEY_Menu},
    {"F1", WPE_KEY_F1},
    {"F2", WPE_KEY_F2},
    {"F3", WPE_KEY_F3},
    {"F4", WPE_KEY_F4},
    {"F5", WPE_KEY_F5},
    {"F6", WPE_KEY_F6},
    {"F7", WPE_KEY_F7},
    {"F8", WPE_KEY_F8},
    {"F9", WPE_KEY_F9},
    {"F10", WPE_KEY_F10},
    {"F11", WPE_KEY_F11},
    {"F12", WPE_KEY_F12},
    {"AudioVolumeUp", WPE_KEY_AudioRaiseVolume},
    {"AudioVolumeDown", WPE_KEY_AudioLowerVolume},
    {"AudioVolumeMute", WPE_KEY_AudioMute},
    {"MediaPlayPause", WPE_KEY_AudioPlay},
    {"MediaStop", WPE_KEY_AudioStop},
    {"MediaTrackNext", WPE_KEY_AudioNext},
    {"MediaTrackPrevious", WPE_KEY_AudioPrev},
};

// A physical key's code and its evdev number.
struct NamedCode {
  const char* code;
  std::uint32_t evdev;
};

// One row for each physical key, so left and right modifiers differ here while kNamedKeys gives
// each modifier only its left keysym. "PrintScreen" is KEY_SYSRQ, "ContextMenu" KEY_COMPOSE and
// "IntlBackslash" KEY_102ND.
const NamedCode kCodes[] = {
    {"KeyA", KEY_A}, {"KeyB", KEY_B}, {"KeyC", KEY_C}, {"KeyD", KEY_D}, {"KeyE", KEY_E},
    {"KeyF", KEY_F}, {"KeyG", KEY_G}, {"KeyH", KEY_H}, {"KeyI", KEY_I}, {"KeyJ", KEY_J},
    {"KeyK", KEY_K}, {"KeyL", KEY_L}, {"KeyM", KEY_M}, {"KeyN", KEY_N}, {"KeyO", KEY_O},
    {"KeyP", KEY_P}, {"KeyQ", KEY_Q}, {"KeyR", KEY_R}, {"KeyS", KEY_S}, {"KeyT", KEY_T},
    {"KeyU", KEY_U}, {"KeyV", KEY_V}, {"KeyW", KEY_W}, {"KeyX", KEY_X}, {"KeyY", KEY_Y},
    {"KeyZ", KEY_Z},
    {"Digit0", KEY_0}, {"Digit1", KEY_1}, {"Digit2", KEY_2}, {"Digit3", KEY_3},
    {"Digit4", KEY_4}, {"Digit5", KEY_5}, {"Digit6", KEY_6}, {"Digit7", KEY_7},
    {"Digit8", KEY_8}, {"Digit9", KEY_9},
    {"Enter", KEY_ENTER}, {"Space", KEY_SPACE}, {"Tab", KEY_TAB}, {"Backspace", KEY_BACKSPACE},
    {"Escape", KEY_ESC}, {"Delete", KEY_DELETE}, {"Insert", KEY_INSERT}, {"Home", KEY_HOME},
    {"End", KEY_END}, {"PageUp", KEY_PAGEUP}, {"PageDown", KEY_PAGEDOWN},
    {"ArrowLeft", KEY_LEFT}, {"ArrowRight", KEY_RIGHT}, {"ArrowUp", KEY_UP},
    {"ArrowDown", KEY_DOWN},
    {"ShiftLeft", KEY_LEFTSHIFT}, {"ShiftRight", KEY_RIGHTSHIFT},
    {"ControlLeft", KEY_LEFTCTRL}, {"ControlRight", KEY_RIGHTCTRL},
    {"AltLeft", KEY_LEFTALT}, {"AltRight", KEY_RIGHTALT},
    {"MetaLeft", KEY_LEFTMETA}, {"MetaRight", KEY_RIGHTMETA},
    {"CapsLock", KEY_CAPSLOCK}, {"NumLock", KEY_NUMLOCK}, {"ScrollLock", KEY_SCROLLLOCK},
    {"Pause", KEY_PAUSE}, {"PrintScreen", KEY_SYSRQ}, {"ContextMenu", KEY_COMPOSE},
    {"Minus", KEY_MINUS}, {"Equal", KEY_EQUAL}, {"BracketLeft", KEY_LEFTBRACE},
    {"BracketRight", KEY_RIGHTBRACE}, {"Backslash", KEY_BACKSLASH},
    {"Semicolon", KEY_SEMICOLON}, {"Quote", KEY_APOSTROPHE}, {"Backquote", KEY_GRAVE},
    {"Comma", KEY_COMMA}, {"Period", KEY_DOT}, {"Slash", KEY_SLASH},
    {"IntlBackslash", KEY_102ND},
    {"F1", KEY_F1}, {"F2", KEY_F2}, {"F3", KEY_F3}, {"F4", KEY_F4}, {"F5", KEY_F5},
    {"F6", KEY_F6}, {"F7", KEY_F7}, {"F8", KEY_F8}, {"F9", KEY_F9}, {"F10", KEY_F10},
    {"F11", KEY_F11}, {"F12", KEY_F12},
    {"Numpad0", KEY_KP0}, {"Numpad1", KEY_KP1}, {"Numpad2", KEY_KP2}, {"Numpad3", KEY_KP3},
    {"Numpad4", KEY_KP4}, {"Numpad5", KEY_KP5}, {"Numpad6", KEY_KP6}, {"Numpad7", KEY_KP7},
    {"Numpad8", KEY_KP8}, {"Numpad9", KEY_KP9},
    {"NumpadAdd", KEY_KPPLUS}, {"NumpadSubtract", KEY_KPMINUS},
    {"NumpadMultiply", KEY_KPASTERISK}, {"NumpadDivide", KEY_KPSLASH},
    {"NumpadDecimal", KEY_KPDOT}, {"NumpadEnter", KEY_KPENTER},
};

// Evdev codes reach the engine offset by 8, as X11 and xkb number keys.
constexpr std::uint32_t kEvdevOffset = 8;

}  // namespace

std::uint32_t KeysymForKey(const std::string& key) {
  static const std::unordered_map<std::string, std::uint32_t> named = [] {
    std::unordered_map<std::string, std::uint32_t> index;
    // emplace keeps the first row when a key value repeats.
    for (const NamedKey& row : kNamedKeys) index.emplace(row.key, row.keysym);
    return index;
  }();
  const auto found = named.find(key);
  // Named keys are found before the single-character path, so "Enter" never counts as text.
  if (found != named.end()) return found->second;
  // A single character: its keysym is the one WebKit turns back into that character.
  if (key.empty() || !g_utf8_validate(key.data(), gssize(key.size()), nullptr) ||
      g_utf8_strlen(key.data(), gssize(key.size())) != 1) {
    // An empty value, invalid UTF-8, or a value of more than one character not in the table, such
    // as "Dead" or "Unidentified", gives 0.
    return 0;
  }
  // For "a" this is the keysym libwpe gives for U+0061.
  return wpe_unicode_to_key_code(g_utf8_get_char(key.data()));
}

std::uint32_t HardwareKeyCodeForCode(const std::string& code) {
  static const std::unordered_map<std::string, std::uint32_t> codes = [] {
    std::unordered_map<std::string, std::uint32_t> index;
    // KEY_A, evdev 30, is stored as 38.
    for (const NamedCode& row : kCodes) index.emplace(row.code, row.evdev + kEvdevOffset);
    return index;
  }();
  const auto found = codes.find(code);
  // An unknown code gives 0 rather than a key.
  return found == codes.end() ? 0 : found->second;
}

}  // namespace engine
