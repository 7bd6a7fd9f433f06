// The host's page audio handler, and the sound that waits for it from the engine's work to the
// end of the pump.
#pragma once

#include <functional>

#include "audio_queue.h"

namespace engine {

// True when the host set an audio handler: only then is page sound read at all.
bool HasPageAudioHandler();
// Keeps a packet for the host until DeliverPageAudio.
void QueuePageAudio(AudioPacket packet);
// Hands the host what was waiting when called, until `stopped` tells that a handler stopped the
// engine; what arrives meanwhile waits for the next pump.
void DeliverPageAudio(const std::function<bool()>& stopped);
// The engine stopped: nothing that waits reaches the host.
void DropPageAudio();

}  // namespace engine
