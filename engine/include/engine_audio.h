// The page's sound, handed to the host instead of the system's audio device.
//
// The handler is process-wide: it may be set while no engine runs and stays in force across
// restarts until replaced (an empty function removes it, and drops what waits for it). It runs on
// the engine's thread, inside CefDoMessageLoopWork, and may call anything, CefShutdown included.
// Without a handler the page's sound goes nowhere.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// One packet of one of the page's sounds, as it played.
struct PageAudio {
  const std::int16_t* samples;  // frames × channels, interleaved; valid during the call
  int frames;
  int channels;
  int sample_rate;
};

// Packets wait from the pump they arrived in to its end; beyond about a second of sound waiting,
// the oldest are dropped.
void SetPageAudioHandler(std::function<void(const PageAudio&)> handler);

}  // namespace engine
