// The host's page audio listener, and the sound that waits for it from the engine's work to the
// end of the pump.
#pragma once

#include <functional>

#include "audio_queue.h"

namespace engine {

// True when the host set an audio listener: only then is page sound read at all.
bool HasPageAudioListener();
// Keeps a packet or the end of a sound for the listener, if one is set, until DeliverPageAudio.
void QueuePageAudio(AudioPacket packet);
// Hands the listener what was waiting when called, until `stopped` tells that the listener
// stopped the engine (what arrives meanwhile waits for the next pump); then, unless stopped,
// tells it the pump ends.
void DeliverPageAudio(const std::function<bool()>& stopped);
// The engine stopped: nothing that waits reaches the listener, which is told.
void DropPageAudio();

}  // namespace engine
