// Tells the browser side of each right-click the page leaves to the host, from an isolated script
// world in every frame: page script shares the documents but not the world's globals, so it can
// neither see the watcher nor call its native end, and a contextmenu it dispatches itself is not
// trusted and never told of.
//
// The watcher also keeps the view's mouse input alive: WPE shows no context menu, and a menu
// WebKit made for a contextmenu that nobody prevented (page script's own events included) takes
// every later mouse event of the view. So it prevents every contextmenu, but only after the
// page's own listeners have had it (afterPage, engine_worlds.h), so that it can tell whether the
// page did. A page's own contextmenu thus always ends prevented, unless the page made it not
// cancelable: then the page's next right-click takes its mouse input.
// When the page did not prevent a trusted one, kContextMenu goes to the view (engine_messages.h).
#pragma once

#include <wpe/webkit-web-extension.h>

namespace engine {
namespace renderer {

// Installs the watcher in a frame of `page` with a new global object in `world`.
void WatchContextMenus(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame);

}  // namespace renderer
}  // namespace engine
