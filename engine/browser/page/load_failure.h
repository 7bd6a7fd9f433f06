// Load errors of WebKit and its network library, sorted into the kinds a host is told.
#pragma once

#include <glib.h>

#include "engine_page.h"

namespace engine {

LoadFailure ClassifyLoadError(const GError& error);

// WebKit's text for a load it refuses for its port, as it reports one reached by a redirect.
// A load asked for directly at such a port is not reported as failed at all: WebKit shows
// about:blank instead.
constexpr char kBlockedPortMessage[] = "Not allowed to use restricted network port";

}  // namespace engine
