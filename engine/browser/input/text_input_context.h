// WebKit takes committed text from an input method context; this one filters no key and commits
// what the host types. Its commits go through WebKit's queue of key events, so text keeps its
// place among the host's keys (an editing command would overtake keys still in that queue).
// The page sees each commit as an input method's: a keydown "Unidentified" (keyCode 229), then
// beforeinput and input carrying the text.
#pragma once

#include <wpe/webkit.h>

#include <string>

namespace engine {

// A new input method context, to be set on a web view.
WebKitInputMethodContext* NewTextInputContext();

// Inserts `text` into the focused field of the view that `context` is set on.
void CommitText(WebKitInputMethodContext* context, const std::string& text);

}  // namespace engine
