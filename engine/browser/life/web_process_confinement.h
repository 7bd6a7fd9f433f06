// What the engine's web processes run under: WebKit's bubblewrap sandbox, and whether
// JavaScriptCore compiles their script. Decided at each start from the options of that start.
#pragma once

#include <wpe/webkit.h>

#include <optional>

#include "engine_settings.h"

namespace engine {

struct WebProcessConfinement {
  bool sandboxed = false;
  bool javascript_jit = true;
};

// Decides for a start with `options`, running bubblewrap once where the sandbox is wanted. Empty,
// after a line on standard error, when the engine must not start: the sandbox is required (by
// the "sandbox" option, or by WEBKIT_FORCE_SANDBOX=1, which WebKit obeys whatever it is told)
// and cannot run here. Where it is only wanted, a line on standard error tells why it is off.
std::optional<WebProcessConfinement> ChooseConfinement(const EngineOptions& options);

// Applies `confinement` to a web context just made, before its first web process.
void ConfineWebProcesses(WebKitWebContext* context, const WebProcessConfinement& confinement);

}  // namespace engine
