#include "audio_senders.h"

#include <wayland-server.h>

#include <cstring>
#include <map>
#include <memory>

namespace engine {
namespace {

// The interface of the requests that carry page sound (start, packet, stop, pause, resume).
constexpr char kAudioInterface[] = "wpe_audio";

struct SenderWatch {
  wl_listener destroyed;
};

struct Senders {
  // At the process's exit, before the backend's server, which was made first, goes.
  ~Senders() {
    for (auto& [client, watch] : watched) wl_list_remove(&watch->destroyed.link);
    if (logger) wl_protocol_logger_destroy(logger);
  }

  wl_protocol_logger* logger = nullptr;
  wl_client* current = nullptr;
  std::map<wl_client*, std::unique_ptr<SenderWatch>> watched;
  std::function<void(wl_client*)> gone;
};

Senders& State() {
  static Senders senders;
  return senders;
}

void SenderDestroyed(wl_listener* listener, void* data) {
  auto* client = static_cast<wl_client*>(data);
  Senders& senders = State();
  wl_list_remove(&listener->link);
  senders.watched.erase(client);
  if (senders.current == client) senders.current = nullptr;
  if (senders.gone) senders.gone(client);
}

void Watch(wl_client* client) {
  Senders& senders = State();
  if (senders.watched.count(client)) return;
  auto watch = std::make_unique<SenderWatch>();
  watch->destroyed.notify = &SenderDestroyed;
  wl_client_add_destroy_listener(client, &watch->destroyed);
  senders.watched.emplace(client, std::move(watch));
}

// libwayland-server calls this right before it hands a request to its handler, on the thread
// that dispatches the server: the engine's.
void LogMessage(void*, wl_protocol_logger_type type, const wl_protocol_logger_message* message) {
  if (type != WL_PROTOCOL_LOGGER_REQUEST) return;
  if (std::strcmp(wl_resource_get_class(message->resource), kAudioInterface) != 0) return;
  wl_client* client = wl_resource_get_client(message->resource);
  Watch(client);
  State().current = client;
}

}  // namespace

wl_client* AudioResourceSender(wl_resource* resource) {
  wl_client* client = wl_resource_get_client(resource);
  Senders& senders = State();
  if (!senders.logger) {
    senders.logger =
        wl_display_add_protocol_logger(wl_client_get_display(client), &LogMessage, nullptr);
  }
  Watch(client);
  return client;
}

wl_client* AudioRequestSender() { return State().current; }

void SetAudioSenderGoneHandler(std::function<void(wl_client*)> gone) {
  State().gone = std::move(gone);
}

}  // namespace engine
