// DOM key names as WPE takes them: KeyboardEvent.key values as keysyms, KeyboardEvent.code values
// as hardware key codes. WebKit turns them back into the same names for the page.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The keysym for a key value: a named key ("Enter", "ArrowLeft", "F5") or a single character
// ("a", "A", "é", " "). 0 for anything else.
std::uint32_t KeysymForKey(const std::string& key);

// The hardware key code (evdev code + 8) for a code value ("KeyA", "Enter", "ShiftLeft"); 0 for
// an unknown or empty one.
std::uint32_t HardwareKeyCodeForCode(const std::string& code);

}  // namespace engine
