/*
 * Keeps the process-wide audio handler and a queue of packets. QueuePageAudio fills the queue, and
 * DeliverPageAudio passes what was queued at its start to the handler, one PageAudio view per
 * packet.
 */
#include "page_audio.h"

#include "audio_receiver.h"
#include "engine_audio.h"

namespace engine {
namespace {

std::function<void(const PageAudio&)>& Handler() {
  static std::function<void(const PageAudio&)> handler;
  return handler;
}

AudioQueue& Waiting() {
  static AudioQueue waiting;
  return waiting;
}

}  // namespace

void SetPageAudioHandler(std::function<void(const PageAudio&)> handler) {
  Handler() = std::move(handler);
  // Clearing the handler also drops what waits, since nothing could take it.
  if (!Handler()) Waiting().Clear();
}

bool HasPageAudioHandler() { return bool(Handler()); }

void QueuePageAudio(AudioPacket packet) { Waiting().Add(std::move(packet)); }

void DeliverPageAudio(const std::function<bool()>& stopped) {
  HandBackOldAudioPackets();
  // The count is read once, so packets queued during a handler call wait for the next call.
  for (std::size_t count = Waiting().size(); count > 0 && !stopped(); --count) {
    const std::optional<AudioPacket> packet = Waiting().Take();
    // A copy, so that the handler may replace itself.
    const std::function<void(const PageAudio&)> handler = Handler();
    // Ends early if the queue runs dry or the handler is cleared mid-loop. Later packets stay
    // queued.
    if (!packet || !handler) return;
    handler(PageAudio{packet->samples.data(), packet->frames(), packet->channels,
                      packet->sample_rate});
  }
}

void DropPageAudio() {
  Waiting().Clear();
  ForgetAudioStreams();
}

}  // namespace engine
