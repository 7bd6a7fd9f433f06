// engine_resources.h on the process-wide scheme table and the running engine's requests.
#include "engine_resources.h"

#include "engine.h"
#include "engine_context.h"
#include "resource_requests.h"
#include "resource_schemes.h"

namespace engine {

bool SetResourceHandler(const std::string& scheme,
                        std::function<void(const ResourceRequest&)> handler) {
  // A malformed or engine-owned scheme is refused, with HostScheme's log line, and no handler is
  // stored.
  const std::optional<std::string> host_scheme = HostScheme(scheme);
  if (!host_scheme) return false;
  SetSchemeHandler(*host_scheme, std::move(handler));
  // A running engine is asked to register host schemes at once, inside its context; without one,
  // the handler is only stored.
  if (Engine* running = Engine::Get()) {
    ScopedEngineContext scope;
    running->RegisterHostSchemes();
  }
  return true;
}

void RespondResource(std::int64_t id, int status, const std::string& mime_type, const void* data,
                     std::size_t size) {
  Engine* running = Engine::Get();
  // Without a running engine the answer goes nowhere.
  if (!running) return;
  ScopedEngineContext scope;
  running->resources().Respond(id, status, mime_type, data, size);
}

void EndResourceRequestsOf(ViewId view) {
  if (Engine* running = Engine::Get()) running->resources().EndRequestsOf(view);
}

}  // namespace engine
