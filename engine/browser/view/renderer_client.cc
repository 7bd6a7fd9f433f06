/*
 * Remembers the Wayland client that drew last, with one destroy listener on it at a time, so that
 * its disconnect clears the pointer.
 */
#include "renderer_client.h"

#include <wayland-server.h>

namespace engine {

void RendererClient::Drew(wl_client* client) {
  // Adding the listener already registered on this client again would link it twice.
  if (client == client_) return;
  Forget();
  if (!client) return;
  client_ = client;
  link_.disconnected.notify = &RendererClient::Disconnected;
  wl_client_add_destroy_listener(client, &link_.disconnected);
}

void RendererClient::Forget() {
  if (!client_) return;
  wl_list_remove(&link_.disconnected.link);
  client_ = nullptr;
}

void RendererClient::Disconnected(wl_listener* listener, void*) {
  Link* link = wl_container_of(listener, link, disconnected);
  link->owner->Forget();
}

}  // namespace engine
