#include "page_audio.h"

#include <memory>

#include "audio_receiver.h"
#include "engine_audio.h"

namespace engine {
namespace {

std::shared_ptr<PageAudioListener>& Listener() {
  static std::shared_ptr<PageAudioListener> listener;
  return listener;
}

AudioQueue& Waiting() {
  static AudioQueue waiting;
  return waiting;
}

}  // namespace

void SetPageAudioListener(std::shared_ptr<PageAudioListener> listener) {
  Listener() = std::move(listener);
  if (!Listener()) Waiting().Clear();
}

bool HasPageAudioListener() { return bool(Listener()); }

void QueuePageAudio(AudioPacket packet) {
  if (Listener()) Waiting().Add(std::move(packet));
}

void DeliverPageAudio(const std::function<bool()>& stopped) {
  HandBackAudioPackets();
  for (std::size_t count = Waiting().size(); count > 0 && !stopped(); --count) {
    const std::optional<AudioPacket> packet = Waiting().Take();
    // Held here, so that the listener may replace itself.
    const std::shared_ptr<PageAudioListener> listener = Listener();
    if (!packet || !listener) return;
    if (packet->is_end()) {
      listener->OnSoundEnded(packet->sound);
    } else {
      listener->OnSoundPacket(SoundPacket{packet->sound, packet->samples.data(), packet->frames(),
                                          packet->channels, packet->sample_rate});
    }
  }
  const std::shared_ptr<PageAudioListener> listener = Listener();
  if (listener && !stopped()) listener->OnPumpEnd();
}

void DropPageAudio() {
  Waiting().Clear();
  ForgetAudioStreams();
  if (const std::shared_ptr<PageAudioListener> listener = Listener()) listener->OnEngineStopped();
}

}  // namespace engine
