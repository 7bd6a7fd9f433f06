#include "audio_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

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
// The page's sound comes in bursts, about half a second of it every half second (seen with WPE
// 2.38): the device starts a while after sound first waits, so that the next burst comes before
// the queue runs dry.
constexpr Uint64 kStartDelay = 250;  // milliseconds
// More waiting than this is a sound that plays along another one, or a host that fell behind.
constexpr Uint32 kMostWaiting = 1000;  // milliseconds
// A device about to run dry has played all the sound there is, but for what the converters keep
// back: silence pushed after it brings it out, in time to follow on.
constexpr Uint32 kNearlyDry = 50;  // milliseconds
constexpr int kFlushSilence = 50;  // milliseconds

SDL_AudioDeviceID OpenDefaultDevice(SDL_AudioSpec& obtained) {
  SDL_AudioSpec wanted{};
  // The device's own rate and channels spare its sound server a conversion.
  if (SDL_GetDefaultAudioInfo(nullptr, &wanted, 0) != 0) {
    wanted.freq = 48000;
    wanted.channels = 2;
  }
  wanted.format = AUDIO_S16SYS;
  wanted.samples = kDeviceFrames;
  wanted.callback = nullptr;  // packets are queued as they come
  return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                             SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
}

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open() {
  std::unique_ptr<SdlSubsystem> audio;
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec obtained{};
  {
    const QuietStandardError quiet;
    audio = std::make_unique<SdlSubsystem>(SDL_INIT_AUDIO);
    if (audio->ok()) device = OpenDefaultDevice(obtained);
  }
  if (device == 0) {
    std::fprintf(stderr, "quorvane-view: no audio device (%s); the page plays silently\n",
                 SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<AudioOutput>(new AudioOutput(std::move(audio), device, obtained));
}

AudioOutput::AudioOutput(std::unique_ptr<SdlSubsystem> audio, SDL_AudioDeviceID device,
                         const SDL_AudioSpec& format)
    : audio_(std::move(audio)), device_(device), format_(format) {}

AudioOutput::~AudioOutput() { SDL_CloseAudioDevice(device_); }

Uint32 AudioOutput::Bytes(Uint32 milliseconds) const {
  return Uint32(format_.freq) * format_.channels * Uint32(sizeof(std::int16_t)) * milliseconds /
         1000;
}

AudioOutput::Converter* AudioOutput::ConverterFor(const Format& format) {
  Converter& converter = converters_[format];
  if (!converter.stream) {
    converter.stream.reset(SDL_NewAudioStream(AUDIO_S16SYS, Uint8(format.first), format.second,
                                              AUDIO_S16SYS, format_.channels, format_.freq));
  }
  return converter.stream ? &converter : nullptr;
}

void AudioOutput::Drain(SDL_AudioStream* converter) {
  const int available = SDL_AudioStreamAvailable(converter);
  if (available <= 0) return;
  converted_.resize(std::size_t(available));
  const int got = SDL_AudioStreamGet(converter, converted_.data(), available);
  if (got <= 0 || SDL_GetQueuedAudioSize(device_) >= Bytes(kMostWaiting)) return;
  SDL_QueueAudio(device_, converted_.data(), Uint32(got));
  if (!playing_ && waiting_since_ == 0) waiting_since_ = SDL_GetTicks64();
}

void AudioOutput::Play(const std::int16_t* samples, int frames, int channels, int sample_rate) {
  if (frames <= 0 || channels <= 0 || channels > 8 || sample_rate <= 0) return;
  Converter* converter = ConverterFor({channels, sample_rate});
  if (!converter || SDL_AudioStreamPut(converter->stream.get(), samples,
                                       frames * channels * int(sizeof *samples)) != 0) {
    return;
  }
  Drain(converter->stream.get());
  converter->holds_sound = true;
}

void AudioOutput::FlushConverters() {
  std::vector<std::int16_t> silence;
  for (auto& [format, converter] : converters_) {
    if (!converter.holds_sound) continue;
    silence.assign(std::size_t(format.first) * std::size_t(format.second) * kFlushSilence / 1000,
                   0);
    SDL_AudioStreamPut(converter.stream.get(), silence.data(),
                       int(silence.size() * sizeof(std::int16_t)));
    Drain(converter.stream.get());
    converter.holds_sound = false;
  }
}

void AudioOutput::Pump() {
  if (playing_ && SDL_GetQueuedAudioSize(device_) < Bytes(kNearlyDry)) FlushConverters();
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
