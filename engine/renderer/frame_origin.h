// The origin of a frame's document, as WebKit keeps it: what a query names as its sender.
#pragma once

#include <wpe/webkit-web-extension.h>

#include <string>

namespace engine {
namespace renderer {

// "scheme://host[:port]", or "null" for an opaque origin (a sandboxed frame, a data: document)
// and when it cannot be read. Page script has no say in it: it is read in a script world of the
// engine's own, where the page's globals (its own `origin`, say) are not seen.
std::string FrameOrigin(WebKitFrame* frame);

}  // namespace renderer
}  // namespace engine
