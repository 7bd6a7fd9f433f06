// Host input for the page of one view (engine_views.h): pointer, wheel, keys, committed text and
// window focus, as a game's own event loop delivers them. Coordinates are view pixels of the
// size last set, origin top-left. Input given to one view never reaches another. Every call does
// nothing for an id that names no view.
#pragma once

#include <cstdint>
#include <string>

#include "engine_views.h"

namespace engine {

// Modifier bits of every input call.
constexpr std::uint32_t kModifierShift = 1;
constexpr std::uint32_t kModifierControl = 2;
constexpr std::uint32_t kModifierAlt = 4;
constexpr std::uint32_t kModifierMeta = 8;

enum class MouseButton { kLeft, kMiddle, kRight };

void SendMouseMove(ViewId view, int x, int y, std::uint32_t modifiers);
void SendMouseButton(ViewId view, int x, int y, MouseButton button, bool pressed,
                     std::uint32_t modifiers);
// Pixels, with the page's sign: a positive `delta_y` scrolls towards the end of the page.
void SendMouseWheel(ViewId view, int x, int y, double delta_x, double delta_y,
                    std::uint32_t modifiers);
// The pointer left the view.
void SendMouseLeave(ViewId view);
// `key` is a KeyboardEvent.key value, `code` a KeyboardEvent.code value or empty. A printable
// key inserts nothing: text comes only from SendText.
void SendKey(ViewId view, const std::string& key, const std::string& code, bool pressed,
             std::uint32_t modifiers);
// Valid UTF-8, inserted once into the focused field, in place of its composition if one shows.
void SendText(ViewId view, const std::string& text);
// An input method's composition in the focused field: `text` (valid UTF-8) shows underlined in
// place of the one shown, with the caret `cursor` characters into it (clamped to the text); an
// empty text cancels it. Nothing while no field has the focus. The view's page tells where the
// caret is by kCaret events.
void SetComposition(ViewId view, const std::string& text, int cursor);
// Whether the view has the keyboard focus; several views may have it at once. The main view
// starts focused, a created view not.
void SetViewFocused(ViewId view, bool focused);

// Editing in the focused frame of the view's page, on its selection or at its caret, as a menu
// would do it. The clipboard is the engine's own, shared by the views of the process; it never
// reaches the system's.
enum class EditCommand { kCopy, kCut, kPaste, kSelectAll };
void RunEditCommand(ViewId view, EditCommand command);

}  // namespace engine
