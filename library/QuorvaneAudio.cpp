// Page audio: the page's sounds mixed into one stream at the host's format and handed to the
// host's own audio, on the host's thread; one stream for the main view's defaults, and one for each
// view given a callback of its own.
#include "QuorvaneAudio.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine_audio.h"
#include "engine_thread.h"
#include "quorvane.h"
#include "sound_mixer.h"

namespace {

// Mixes what the engine hears and hands the mix to the host's callback once per update.
class HostAudio : public engine::PageAudioListener {
 public:
  HostAudio(QUORV_AudioCallback callback, void* user, quorvane::SoundFormat format)
      : callback_(callback), user_(user) {
    mixer_.emplace(format);
  }

  // Mixes at `format` from now on; what was not mixed yet is dropped.
  void SetFormat(quorvane::SoundFormat format) { mixer_.emplace(format); }

  void OnSoundPacket(const engine::SoundPacket& packet) override {
    mixer_->Add(packet.sound, packet.samples, packet.frames, packet.channels, packet.sample_rate,
               quorvane::SoundMixer::Clock::now());
  }
  void OnSoundEnded(std::uint64_t sound) override { mixer_->End(sound); }
  void OnPumpEnd() override {
    mixer_->Mix(quorvane::SoundMixer::Clock::now(), mixed_);
    if (mixed_.empty()) return;
    const quorvane::SoundFormat format = mixer_->format();
    // The callback may stop the engine, replace this listener or change the format; the engine
    // keeps this one alive until the callback returns, and none of them touches mixed_.
    callback_(mixed_.data(), int32_t(mixed_.size() / std::size_t(format.channels)),
              format.channels, format.sample_rate, user_);
  }
  void OnEngineStopped() override { mixer_->Clear(); }

 private:
  const QUORV_AudioCallback callback_;
  void* const user_;
  std::optional<quorvane::SoundMixer> mixer_;  // always set; replaced when the format changes
  std::vector<std::int16_t> mixed_;
};

struct AudioSettings {
  QUORV_AudioCallback callback = nullptr;
  void* user = nullptr;
  quorvane::SoundFormat format = quorvane::kDefaultSoundFormat;
};

AudioSettings& Settings() {
  static AudioSettings settings;
  return settings;
}

// The views' own listeners, which follow the format too; they go with their views, and the
// list forgets them then.
std::vector<std::weak_ptr<HostAudio>>& ViewListeners() {
  static std::vector<std::weak_ptr<HostAudio>> listeners;
  listeners.erase(
      std::remove_if(listeners.begin(), listeners.end(),
                     [](const std::weak_ptr<HostAudio>& listener) { return listener.expired(); }),
      listeners.end());
  return listeners;
}

// A new listener for new settings: what the old one had not mixed yet is dropped.
void Listen() {
  const AudioSettings& settings = Settings();
  engine::SetPageAudioListener(
      settings.callback
          ? std::make_shared<HostAudio>(settings.callback, settings.user, settings.format)
          : nullptr);
}

}  // namespace

namespace quorvane {

bool SetSoundFormat(const char* text) {
  const std::optional<SoundFormat> format = ParseSoundFormat(text);
  if (!format) return false;
  Settings().format = *format;
  if (Settings().callback) Listen();
  for (const std::weak_ptr<HostAudio>& view : ViewListeners()) {
    if (const std::shared_ptr<HostAudio> listener = view.lock()) listener->SetFormat(*format);
  }
  return true;
}

}  // namespace quorvane

void QUORV_SetAudioCallback(QUORV_AudioCallback callback, void* user) {
  if (!engine::ClaimEngineThread("QUORV_SetAudioCallback")) return;
  Settings().callback = callback;
  Settings().user = user;
  Listen();
}

void QUORV_ViewSetAudioCallback(int32_t view, QUORV_AudioCallback callback, void* user) {
  if (!engine::OnEngineThread("QUORV_ViewSetAudioCallback")) return;
  std::shared_ptr<HostAudio> listener;
  if (callback) {
    listener = std::make_shared<HostAudio>(callback, user, Settings().format);
    ViewListeners().push_back(listener);
  }
  engine::SetViewAudioListener(view, std::move(listener));
}
