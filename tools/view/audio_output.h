// The page's sound on the system's default audio device.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "library_loader.h"
#include "sdl_handles.h"

class AudioOutput {
 public:
  // Opens the default device, at its own rate when it names one within what the library mixes
  // at, and makes that the library's mix format, so that the sound needs no conversion here.
  // Without a device, says so in one line on standard error and returns nullptr.
  static std::unique_ptr<AudioOutput> Open(const QuorvaneApi& api);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Queues one packet of the page's mixed sound; past a second waiting, packets are dropped
  // rather than delay what follows.
  void Play(const std::int16_t* samples, int frames, int channels, int sample_rate);
  // Once per frame: starts the device a little after sound waits, and stops it when it ran dry.
  void Pump();

 private:
  AudioOutput(std::unique_ptr<SdlSubsystem> audio, SDL_AudioDeviceID device,
              const SDL_AudioSpec& format);
  Uint32 Bytes(Uint32 milliseconds) const;

  const std::unique_ptr<SdlSubsystem> audio_;
  const SDL_AudioDeviceID device_;
  const SDL_AudioSpec format_;  // what the device plays, and the library mixes at
  bool playing_ = false;
  Uint64 waiting_since_ = 0;  // SDL ticks; 0 while nothing waits for the device to start
};
