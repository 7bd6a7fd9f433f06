// Page sound from WebKit's web processes, through the audio receiver of the WPE fdo backend.
#pragma once

namespace engine {

// Makes WebKit send page sound here rather than to the system's audio device. Once per process,
// after the backend is initialized (before, registering crashes) and before the first web process
// starts: a web process asks whether a receiver exists only when it starts.
void ReceivePageAudio();
// Once per pump: hands back the packets whose turn came (see audio_handback.h).
void HandBackAudioPackets();
// The engine stopped: its web processes' streams are gone, and every packet kept is handed back.
void ForgetAudioStreams();

}  // namespace engine
