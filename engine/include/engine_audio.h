// The page's sounds, handed to the host instead of the system's audio device.
//
// The default listener is the main view's: it may be set while no engine runs and stays in force
// across restarts until replaced (null removes it, and drops what waits for it). A view may have a
// listener of its own. Listeners' calls come on the engine's thread, inside CefDoMessageLoopWork
// (OnEngineStopped inside CefShutdown), and may call anything, CefShutdown included. Without a
// listener a view's sound goes nowhere.
//
// Which view a sound is of: WebKit's audio receiver names neither page nor process, but the
// backend's Wayland server knows the web process that sent it, and the one that draws each view.
// So a sound is known by its web process, not its page. It goes to the view that process draws;
// a process that draws several views (views sharing the main view's, engine_views.h) gives every
// sound to the one of them with the lowest id, which is the main view while that is among them.
// A sound of a web process that has drawn no view yet goes nowhere.
#pragma once

#include <cstdint>
#include <memory>

#include "engine_views.h"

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

// `view`'s own listener from now on; null: none. Given the main view, it takes the place of the
// default one for that view only (a restart's main view has the default again). Ignored for an
// id that names no view. A listener of a view that goes is never called again.
void SetViewAudioListener(ViewId view, std::shared_ptr<PageAudioListener> listener);

}  // namespace engine
