#include "page_audio.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "audio_receiver.h"
#include "engine.h"
#include "engine_audio.h"

namespace engine {
namespace {

std::shared_ptr<PageAudioListener>& DefaultListener() {
  static std::shared_ptr<PageAudioListener> listener;
  return listener;
}

AudioQueue& Waiting() {
  static AudioQueue waiting;
  return waiting;
}

// The listener of a live view: its own, else for the main view the default one.
std::shared_ptr<PageAudioListener> ListenerOf(EngineView& view) {
  if (view.audio_listener()) return *view.audio_listener();
  return &view == Engine::RunningMainView() ? DefaultListener() : nullptr;
}

// The listener of a sound of `sender`'s: that of the view with the lowest id that it draws (see
// engine_audio.h); null when it draws none or that view has none.
std::shared_ptr<PageAudioListener> ListenerOfSender(const void* sender) {
  Engine* running = Engine::Get();
  if (!running || !sender) return nullptr;
  for (const ViewId id : running->ViewIds()) {
    EngineView* view = running->FindView(id);
    if (view && view->renderer_client() == sender) return ListenerOf(*view);
  }
  return nullptr;
}

// Calls `call` once with every listener, the default one first, then the views' own in the order
// of ViewIds, each view looked up again just before its turn (a listener may destroy views), until
// `stopped`. The listeners are held meanwhile, so that one may replace itself.
template <class Call>
void ForEachListener(const std::function<bool()>& stopped, Call call) {
  std::vector<std::shared_ptr<PageAudioListener>> called;
  const auto visit = [&](const std::shared_ptr<PageAudioListener>& listener) {
    if (!listener || stopped() ||
        std::find(called.begin(), called.end(), listener) != called.end()) {
      return;
    }
    called.push_back(listener);
    call(*listener);
  };
  visit(DefaultListener());
  Engine* running = Engine::Get();
  if (!running) return;
  for (const ViewId id : running->ViewIds()) {
    EngineView* view = running->FindView(id);
    if (view && view->audio_listener()) visit(*view->audio_listener());
  }
}

}  // namespace

void SetPageAudioListener(std::shared_ptr<PageAudioListener> listener) {
  DefaultListener() = std::move(listener);
  if (!HasPageAudioListener()) Waiting().Clear();
}

void SetViewAudioListener(ViewId view, std::shared_ptr<PageAudioListener> listener) {
  EngineView* found = Engine::RunningView(view);
  if (!found) return;
  found->SetAudioListener(std::move(listener));
  if (!HasPageAudioListener()) Waiting().Clear();
}

bool HasPageAudioListener() {
  bool any = false;
  ForEachListener([&] { return any; }, [&](PageAudioListener&) { any = true; });
  return any;
}

void QueuePageAudio(AudioPacket packet) {
  if (HasPageAudioListener()) Waiting().Add(std::move(packet));
}

// A packet goes to its view's listener; the end of a sound to every listener, since the view its
// packets went to may have changed meanwhile (a mix that never hears the end would wait for it).
void DeliverPageAudio(const std::function<bool()>& stopped) {
  HandBackAudioPackets();
  for (std::size_t count = Waiting().size(); count > 0 && !stopped(); --count) {
    const std::optional<AudioPacket> packet = Waiting().Take();
    if (!packet) return;
    if (packet->is_end()) {
      ForEachListener(stopped, [&](PageAudioListener& listener) {
        listener.OnSoundEnded(packet->sound);
      });
    } else if (const std::shared_ptr<PageAudioListener> listener =
                   ListenerOfSender(packet->sender)) {
      listener->OnSoundPacket(SoundPacket{packet->sound, packet->samples.data(), packet->frames(),
                                          packet->channels, packet->sample_rate});
    }
  }
  ForEachListener(stopped, [](PageAudioListener& listener) { listener.OnPumpEnd(); });
}

// The views' own listeners go with the views.
void DropPageAudio() {
  Waiting().Clear();
  ForgetAudioStreams();
  if (const std::shared_ptr<PageAudioListener> listener = DefaultListener()) {
    listener->OnEngineStopped();
  }
}

}  // namespace engine
