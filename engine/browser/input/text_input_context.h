// WebKit takes committed text from an input method context; this one filters no key and commits
// what the host types. Its commits go through WebKit's queue of key events, so text keeps its
// place among the host's keys (an editing command would overtake keys still in that queue).
// The page sees each commit as an input method's: a keydown "Unidentified" (keyCode 229), then
// beforeinput and input carrying the text. It also shows the host's composition (an input
// method's preedit) and tells where WebKit puts the caret.
#pragma once

#include <wpe/webkit.h>

#include <functional>
#include <string>

namespace engine {

// The caret's rectangle, as WebKit reports it.
struct CaretArea {
  int x, y, width, height;
  friend bool operator==(const CaretArea& a, const CaretArea& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
  friend bool operator!=(const CaretArea& a, const CaretArea& b) { return !(a == b); }
};

// A new input method context, to be set on a web view.
WebKitInputMethodContext* NewTextInputContext();

// Inserts `text` into the focused field of the view that `context` is set on, in place of the
// composition if one shows.
void CommitText(WebKitInputMethodContext* context, const std::string& text);

// Shows `text` (valid UTF-8) as the focused field's composition, in place of the one shown, with
// the caret `cursor` characters into it (clamped to the text); empty text cancels the composition.
// Nothing while no field has the focus.
void SetComposition(WebKitInputMethodContext* context, const std::string& text, int cursor);

// `moved` hears every caret rectangle WebKit reports while a field has the focus; empty: nobody.
void ListenToCaret(WebKitInputMethodContext* context,
                   std::function<void(const CaretArea&)> moved);

}  // namespace engine
