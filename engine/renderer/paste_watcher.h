// Hands the page's pastes into its fields to the browser side, from an isolated script world in
// every frame. WebKit's own paste reads the clipboard's UTF-8 as Latin-1 here ("é" comes as
// "Ã©"), while the browser side reads it whole. So a trusted paste event on an element that takes
// text, once the page's own listeners have had it (afterPage, engine_worlds.h) and left it
// unprevented, is prevented and told to the view as kPasteAsTyped (engine_messages.h), which
// inserts the clipboard's text as typed text. A page that prevents the paste keeps it for itself.
#pragma once

#include <wpe/webkit-web-extension.h>

namespace engine {
namespace renderer {

// Installs the watcher in a frame of `page` with a new global object in `world`.
void WatchPastes(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame);

}  // namespace renderer
}  // namespace engine
