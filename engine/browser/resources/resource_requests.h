// The running engine's requests for host-served addresses: each waits to be handed to its
// scheme's handler in the next pump, then for the host's answer, then or in a later pump.
#pragma once

#include <wpe/webkit.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "engine_resources.h"
#include "gobject_ptr.h"

namespace engine {

class ResourceRequests {
 public:
  ResourceRequests() = default;
  ResourceRequests(const ResourceRequests&) = delete;
  ResourceRequests& operator=(const ResourceRequests&) = delete;

  // A request of `view`'s page; it waits for the next Deliver. Without a view (0: none that is
  // not muted shows the page) it ends at once, unheard.
  void Arrived(WebKitURISchemeRequest* request, ViewId view);
  // Hands the requests waiting when called to their handlers; one whose scheme has none fails
  // with 404. Stops once `stopped` tells the engine stopped.
  template <class Stopped>
  void Deliver(Stopped stopped);
  // See RespondResource.
  void Respond(std::int64_t id, int status, const std::string& mime_type, const void* data,
               std::size_t size);
  // The page of `view` went: its requests end without an answer, which nobody waits for any more
  // (WebKit stopped them with the page).
  void EndRequestsOf(ViewId view);

 private:
  struct Pending {
    GObjectPtr<WebKitURISchemeRequest> request;
    ViewId view;
  };

  // Hands one request, if still pending, to its handler.
  void DeliverOne(std::int64_t id);

  std::map<std::int64_t, Pending> pending_;
  std::deque<std::int64_t> undelivered_;
};

// The running engine's requests of `view` end: see ResourceRequests::EndRequestsOf.
void EndResourceRequestsOf(ViewId view);

template <class Stopped>
void ResourceRequests::Deliver(Stopped stopped) {
  for (std::size_t count = undelivered_.size(); count > 0 && !stopped(); --count) {
    const std::int64_t id = undelivered_.front();
    undelivered_.pop_front();
    DeliverOne(id);
  }
}

}  // namespace engine
