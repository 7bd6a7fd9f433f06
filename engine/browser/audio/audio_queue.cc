/*
 * Keeps packets and end markers first in, first out, with running totals of play time and of
 * non-end packets. Add trims the oldest packets once more than a second waits, and Take clears the
 * dropping flag so that each run of drops logs once.
 */
#include "audio_queue.h"

#include <algorithm>

#include "log.h"

namespace engine {

std::int64_t AudioPacket::DurationUs() const {
  // For example, 1764 frames at 44100 Hz give 40000 µs; the division truncates.
  return is_end() ? 0 : std::int64_t(frames()) * 1'000'000 / sample_rate;
}

void AudioQueue::Add(AudioPacket packet) {
  waiting_us_ += packet.DurationUs();
  if (!packet.is_end()) ++packets_;
  waiting_.push_back(std::move(packet));
  bool dropped = false;
  // packets_ > 1 keeps the packet just added, even when it alone exceeds the limit.
  while (waiting_us_ > kMaxWaitingUs && packets_ > 1) {
    DropOldestPacket();
    dropped = true;
  }
  if (!dropped) return;
  if (!dropping_) Log("page audio waits longer than a second for the host; dropping the oldest");
  dropping_ = true;
}

void AudioQueue::DropOldestPacket() {
  // Ends are skipped; packets_ > 1 means a non-end packet is always found.
  const auto oldest = std::find_if(waiting_.begin(), waiting_.end(),
                                   [](const AudioPacket& packet) { return !packet.is_end(); });
  waiting_us_ -= oldest->DurationUs();
  --packets_;
  waiting_.erase(oldest);
}

std::optional<AudioPacket> AudioQueue::Take() {
  if (waiting_.empty()) return std::nullopt;
  AudioPacket packet = std::move(waiting_.front());
  waiting_.pop_front();
  waiting_us_ -= packet.DurationUs();
  if (!packet.is_end()) --packets_;
  dropping_ = false;
  return packet;
}

void AudioQueue::Clear() {
  waiting_.clear();
  waiting_us_ = 0;
  packets_ = 0;
  dropping_ = false;
}

}  // namespace engine
