// The engine's own GLib main context. WebKit, the WPE backend and this layer put their sources on
// the thread-default context they find, so the engine pushes this one around all its work: the
// engine then works only when the host pumps it, and a host that runs GLib's default loop itself
// never dispatches engine work.
#pragma once

#include <glib.h>

namespace engine {

// Made on first use and kept for the life of the process: WebKit's main run loop adopts the
// context it finds the first time it is used and never lets go of it.
GMainContext* EngineMainContext();

// The engine's context is the thread default for the life of this object.
class ScopedEngineContext {
 public:
  ScopedEngineContext();
  ~ScopedEngineContext();
  ScopedEngineContext(const ScopedEngineContext&) = delete;
  ScopedEngineContext& operator=(const ScopedEngineContext&) = delete;
};

}  // namespace engine
