/*
 * Queues packets in arrival order and keeps a running total of their play time in waiting_us_.
 * Add, Take and Clear each update that total together with the deque.
 */
#include "audio_queue.h"

#include "log.h"

namespace engine {

std::int64_t AudioPacket::DurationUs() const {
  // For example, 480 frames at 48000 Hz give 480 * 1'000'000 / 48000 = 10'000 us.
  return std::int64_t(frames()) * 1'000'000 / sample_rate;
}

void AudioQueue::Add(AudioPacket packet) {
  waiting_us_ += packet.DurationUs();
  waiting_.push_back(std::move(packet));
  bool dropped = false;
  // The queue drops the oldest packets until the total is back under the limit, but never its last
  // packet. One very long packet therefore stays even when it alone exceeds the limit.
  while (waiting_us_ > kMaxWaitingUs && waiting_.size() > 1) {
    waiting_us_ -= waiting_.front().DurationUs();
    waiting_.pop_front();
    dropped = true;
  }
  if (!dropped) return;
  if (!dropping_) Log("page audio waits longer than a second for the host; dropping the oldest");
  dropping_ = true;
}

std::optional<AudioPacket> AudioQueue::Take() {
  if (waiting_.empty()) return std::nullopt;
  AudioPacket packet = std::move(waiting_.front());
  waiting_.pop_front();
  waiting_us_ -= packet.DurationUs();
  // A take ends the current run of drops, so the next overflow logs again.
  dropping_ = false;
  return packet;
}

void AudioQueue::Clear() {
  waiting_.clear();
  waiting_us_ = 0;
  dropping_ = false;
}

}  // namespace engine
