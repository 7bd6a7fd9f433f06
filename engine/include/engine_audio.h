// The page's sounds, handed to the host instead of the system's audio device.
//
// The listener is process-wide: it may be set while no engine runs and stays in force across
// restarts until replaced (null removes it, and drops what waits for it). Its calls come on the
// engine's thread, inside CefDoMessageLoopWork (OnEngineStopped inside CefShutdown), and may call
// anything, CefShutdown included. Without a listener the page's sound goes nowhere.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// One packet of one of the page's sounds, as it played.
struct SoundPacket {
  std::uint64_t sound;          // which sound: a number never reused in the process
  const std::int16_t* samples;  // frames × channels, interleaved; valid during the call
  int frames;
  int channels;
  int sample_rate;
};

class PageAudioListener {
 public:
  virtual ~PageAudioListener() = default;
  // A sound's packets come in the order it plays them, at its own rate and channel count, each
  // once; packets of sounds that play at once come interleaved.
  virtual void OnSoundPacket(const SoundPacket& packet) = 0;
  // The sound stopped, paused or lost its web process: no packet of it comes until it plays
  // again (after a pause, under the same number).
  virtual void OnSoundEnded(std::uint64_t sound) = 0;
  // At the end of every CefDoMessageLoopWork of a running engine, after that pump's packets.
  virtual void OnPumpEnd() = 0;
  // The engine stopped: every sound ended, and nothing of them is to be heard any more. Called
  // inside CefShutdown; it must not call back into the engine.
  virtual void OnEngineStopped() = 0;
};

// Packets wait from the pump they arrived in to its end; beyond about a second of sound waiting,
// the oldest are dropped.
void SetPageAudioListener(std::shared_ptr<PageAudioListener> listener);

}  // namespace engine
