// The page's sound on the system's default audio device.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "sdl_handles.h"

class AudioOutput {
 public:
  // Opens the default device at its own rate; without one, says so in one line on standard
  // error and returns nullptr.
  static std::unique_ptr<AudioOutput> Open();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Queues one packet of the page's sound, converted to the device's rate and channels. Sounds
  // that play at once arrive in turn and are queued in turn, not mixed; past a second waiting,
  // packets are dropped rather than delay what follows.
  void Play(const std::int16_t* samples, int frames, int channels, int sample_rate);
  // Once per frame: starts the device a little after sound waits, and stops it when it ran dry.
  void Pump();

 private:
  AudioOutput(std::unique_ptr<SdlSubsystem> audio, SDL_AudioDeviceID device,
              const SDL_AudioSpec& format);
  struct Converter {
    AudioStreamPtr stream;
    bool holds_sound = false;  // resampling keeps back the last few milliseconds it was given
  };
  using Format = std::pair<int, int>;  // channels, sample rate

  Converter* ConverterFor(const Format& format);
  // Queues what a converter has ready.
  void Drain(SDL_AudioStream* converter);
  // Pushes out what the converters keep back, for the end of a sound.
  void FlushConverters();
  Uint32 Bytes(Uint32 milliseconds) const;

  const std::unique_ptr<SdlSubsystem> audio_;
  const SDL_AudioDeviceID device_;
  const SDL_AudioSpec format_;  // what the device plays
  // One per rate and channel count, so that a sound keeps its converter's state across packets.
  std::map<Format, Converter> converters_;
  std::vector<std::uint8_t> converted_;
  bool playing_ = false;
  Uint64 waiting_since_ = 0;  // SDL ticks; 0 while nothing waits for the device to start
};
