#include "audio_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// ALSA writes several lines of its own when there is no sound card; one line of ours says it.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  const int saved_;
};

constexpr int kDeviceFrames = 1024;  // per device callback: about 20 ms at 48 kHz
// The library's mix: its default, and the rates and channel counts it takes.
constexpr int kMixRate = 48000;
constexpr int kMixChannels = 2;
constexpr int kMinMixRate = 8000;
constexpr int kMaxMixRate = 192000;
// The page's sound comes in bursts, up to half a second of it every half second (seen with WPE
// 2.38): the device starts a while after sound first waits, so that the next burst comes before
// the queue runs dry.
constexpr Uint64 kStartDelay = 250;  // milliseconds
// More waiting than this is a host that fell behind.
constexpr Uint32 kMostWaiting = 1000;  // milliseconds

// The device's own rate and channel count spare its sound server a conversion; the library mixes
// at 1 or 2 channels.
SDL_AudioSpec DeviceFormat() {
  SDL_AudioSpec format{};
  if (SDL_GetDefaultAudioInfo(nullptr, &format, 0) != 0 || format.freq < kMinMixRate ||
      format.freq > kMaxMixRate) {
    format.freq = kMixRate;
    format.channels = kMixChannels;
  }
  format.channels = Uint8(std::clamp(int(format.channels), 1, kMixChannels));
  format.format = AUDIO_S16SYS;
  format.samples = kDeviceFrames;
  format.callback = nullptr;  // packets are queued as they come
  return format;
}

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(const QuorvaneApi& api) {
  std::unique_ptr<SdlSubsystem> audio;
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec format{};
  {
    const QuietStandardError quiet;
    audio = std::make_unique<SdlSubsystem>(SDL_INIT_AUDIO);
    if (audio->ok()) {
      format = DeviceFormat();
      // Opened at exactly the library's format; SDL converts for the hardware if it must.
      device = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    }
  }
  if (device == 0) {
    std::fprintf(stderr, "quorvane-view: no audio device (%s); the page plays silently\n",
                 SDL_GetError());
    return nullptr;
  }
  const std::string mix = std::to_string(format.freq) + "/" + std::to_string(format.channels);
  api.SetOption("audio-format", mix.c_str());
  return std::unique_ptr<AudioOutput>(new AudioOutput(std::move(audio), device, format));
}

AudioOutput::AudioOutput(std::unique_ptr<SdlSubsystem> audio, SDL_AudioDeviceID device,
                         const SDL_AudioSpec& format)
    : audio_(std::move(audio)), device_(device), format_(format) {}

AudioOutput::~AudioOutput() { SDL_CloseAudioDevice(device_); }

Uint32 AudioOutput::Bytes(Uint32 milliseconds) const {
  return Uint32(format_.freq) * format_.channels * Uint32(sizeof(std::int16_t)) * milliseconds /
         1000;
}

void AudioOutput::Play(const std::int16_t* samples, int frames, int channels, int sample_rate) {
  if (frames <= 0 || channels != format_.channels || sample_rate != format_.freq) return;
  if (SDL_GetQueuedAudioSize(device_) >= Bytes(kMostWaiting)) return;
  SDL_QueueAudio(device_, samples, Uint32(frames * channels) * Uint32(sizeof *samples));
  if (!playing_ && waiting_since_ == 0) waiting_since_ = SDL_GetTicks64();
}

void AudioOutput::Pump() {
  const Uint32 waiting = SDL_GetQueuedAudioSize(device_);
  if (playing_ && waiting == 0) {
    SDL_PauseAudioDevice(device_, 1);
    playing_ = false;
  } else if (!playing_ && waiting > 0 && SDL_GetTicks64() - waiting_since_ >= kStartDelay) {
    SDL_PauseAudioDevice(device_, 0);
    playing_ = true;
    waiting_since_ = 0;
  }
}
