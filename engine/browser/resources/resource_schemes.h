// The schemes the host serves and their handlers, process-wide: named once, a scheme is registered
// on every web context from then on, since WebKit cannot take a registration back.
#pragma once

#include <wpe/webkit.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine_resources.h"

namespace engine {

// `scheme` lowercased when it is a scheme the host may serve; nothing, with a log line, when not.
std::optional<std::string> HostScheme(const std::string& scheme);

// Sets or (empty) removes the handler of a scheme HostScheme accepted.
void SetSchemeHandler(const std::string& scheme,
                      std::function<void(const ResourceRequest&)> handler);
// The handler of `scheme`, or null.
const std::function<void(const ResourceRequest&)>* SchemeHandler(const std::string& scheme);

// Every scheme named so far, in order.
std::vector<std::string> HostSchemeNames();

// Registers on `context` every scheme named so far that it does not have yet. Requests go to
// `arrived`.
void RegisterHostSchemes(WebKitWebContext* context, WebKitURISchemeRequestCallback arrived);

}  // namespace engine
