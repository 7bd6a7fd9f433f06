// Which web process sent the audio request being handled. WPE's audio receiver names a stream by
// an id that counts from 0 in each web process and never says which process sent it; the
// backend's Wayland server knows, and a protocol logger on it tells before each request is
// handled.
#pragma once

#include <functional>

struct wl_client;
struct wl_resource;

namespace engine {

// The web process (its Wayland client) that `resource`, an object of the backend's Wayland
// server, belongs to. The backend hands out no other way to reach its server: the first call
// starts watching it, so that AudioRequestSender knows every later sender.
wl_client* AudioResourceSender(wl_resource* resource);

// The web process that sent the audio request being handled, or nullptr when it is not known
// (before the first AudioResourceSender).
wl_client* AudioRequestSender();

// Called, on the engine's thread, when a sender named by the calls above disconnects: the
// backend has then destroyed everything of that sender's, its packets included.
void SetAudioSenderGoneHandler(std::function<void(wl_client*)> gone);

}  // namespace engine
