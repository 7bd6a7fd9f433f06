// Resources the host serves itself: every address of a scheme the host names (app://ui/index.html)
// is asked of the host's handler, for pages, scripts, images, fonts, media, fetch and XHR alike.
// Media elements are read whole, through their page, by the renderer's own GStreamer source for
// the schemes named before the renderer started.
//
// Handlers are process-wide: they may be set while no engine runs and stay in force across
// restarts. A scheme once named is registered on every web context the engine makes from then
// on, and on the running one at once (WebKit can register a scheme on a context but never remove
// it): a view made before the scheme was named is only sure to load it from the next start. A
// scheme's pages are secure contexts and may fetch their own scheme. Handlers run on the engine's
// thread, inside CefDoMessageLoopWork, and may call anything, CefShutdown included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine_views.h"

namespace engine {

// One request of a page for a host-served address. Ids are unique for the life of the process
// and count from 1.
struct ResourceRequest {
  std::int64_t id;
  ViewId view;      // the view whose page asked
  std::string url;  // as the page asked for it, the scheme lowercased
};

// Serves `scheme` (letters, digits, "+", "-", "." after a first letter; case does not matter)
// with `handler`; an empty function removes it, and the scheme's later requests fail with 404.
// False, with a log line, for a malformed scheme or one the engine serves itself (http, https,
// file, data, about, blob, javascript, ws, wss).
bool SetResourceHandler(const std::string& scheme,
                        std::function<void(const ResourceRequest&)> handler);

// Answers a request once: with status 200, `size` bytes at `data` (copied before the call
// returns) of type `mime_type`; any other status fails the request with an error that names the
// status. Nothing happens for an id that is not pending: answered, or ended because its page
// went away (the view navigated, was destroyed, lost its renderer, or the engine stopped).
void RespondResource(std::int64_t id, int status, const std::string& mime_type, const void* data,
                     std::size_t size);

}  // namespace engine
