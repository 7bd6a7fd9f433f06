// Page audio: the page's sound handed to the host's own audio, on the host's thread.
#include "engine_audio.h"
#include "engine_thread.h"
#include "quorvane.h"

void QUORV_SetAudioCallback(QUORV_AudioCallback callback, void* user) {
  if (!engine::ClaimEngineThread("QUORV_SetAudioCallback")) return;
  if (!callback) {
    engine::SetPageAudioHandler(nullptr);
    return;
  }
  engine::SetPageAudioHandler([callback, user](const engine::PageAudio& audio) {
    callback(audio.samples, audio.frames, audio.channels, audio.sample_rate, user);
  });
}
