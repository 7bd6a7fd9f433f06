// Host input for the page of the running engine's browser: pointer, wheel, keys, committed text
// and window focus, as a game's own event loop delivers them. Coordinates are view pixels of the
// size last set, origin top-left. Every call does nothing while no browser runs.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Modifier bits of every input call.
constexpr std::uint32_t kModifierShift = 1;
constexpr std::uint32_t kModifierControl = 2;
constexpr std::uint32_t kModifierAlt = 4;
constexpr std::uint32_t kModifierMeta = 8;

enum class MouseButton { kLeft, kMiddle, kRight };

void SendMouseMove(int x, int y, std::uint32_t modifiers);
void SendMouseButton(int x, int y, MouseButton button, bool pressed, std::uint32_t modifiers);
// Pixels, with the page's sign: a positive `delta_y` scrolls towards the end of the page.
void SendMouseWheel(int x, int y, double delta_x, double delta_y, std::uint32_t modifiers);
// The pointer left the view.
void SendMouseLeave();
// `key` is a KeyboardEvent.key value, `code` a KeyboardEvent.code value or empty. A printable
// key inserts nothing: text comes only from SendText.
void SendKey(const std::string& key, const std::string& code, bool pressed,
             std::uint32_t modifiers);
// Valid UTF-8, inserted once into the focused field.
void SendText(const std::string& text);
void SetViewFocused(bool focused);

}  // namespace engine
