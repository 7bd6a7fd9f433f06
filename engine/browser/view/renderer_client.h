// The web process that draws a view, as the backend's Wayland server knows it: its client, learnt
// from the frames it hands over and forgotten when it disconnects, so that a client made later at
// the same address is never taken for it. Page sound names its sender the same way
// (audio_senders.h): this is how a sound finds its view.
#pragma once

#include <wayland-server-core.h>

namespace engine {

class RendererClient {
 public:
  RendererClient() = default;
  ~RendererClient() { Forget(); }
  RendererClient(const RendererClient&) = delete;
  RendererClient& operator=(const RendererClient&) = delete;

  // `client` handed over the view's latest frame.
  void Drew(wl_client* client);
  // The web process that drew the view last, while it is connected; null before its first frame.
  const wl_client* client() const { return client_; }

 private:
  static void Disconnected(wl_listener* listener, void*);
  void Forget();

  struct Link {
    wl_listener disconnected;
    RendererClient* owner;
  };
  Link link_{{}, this};
  wl_client* client_ = nullptr;
};

}  // namespace engine
