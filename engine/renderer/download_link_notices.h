// Tells the browser side of each link a click activates, in any frame, and whether it has a
// download attribute: WPE 2.38 ignores the attribute, so the browser side turns the link's
// navigation into a download itself (engine/browser/downloads/download_requests.h). A capture
// listener of an isolated world on every frame's window sends kLinkClicked; page script can
// neither see nor remove it. The attribute counts only on links to the frame's own origin and
// data: links, as browsers honour it only there: elsewhere the link navigates.
#pragma once

#include <wpe/webkit-web-extension.h>

namespace engine {
namespace renderer {

// Installs the watcher in a frame of `page` with a new global object in `world`.
void WatchDownloadLinks(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame);

}  // namespace renderer
}  // namespace engine
