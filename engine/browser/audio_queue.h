// Packets of page sound waiting for the host, bounded by how long they play.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace engine {

struct AudioPacket {
  std::vector<std::int16_t> samples;  // interleaved
  int channels;
  int sample_rate;

  int frames() const { return int(samples.size() / std::size_t(channels)); }
  // How long the packet plays, in microseconds.
  std::int64_t DurationUs() const;
};

class AudioQueue {
 public:
  // A host that does not take the sound must not make its memory grow: beyond this much sound
  // waiting, the oldest packets are dropped (one log line a run of drops). The newest packet
  // always stays.
  static constexpr std::int64_t kMaxWaitingUs = 1'000'000;

  void Add(AudioPacket packet);
  // The oldest packet, or nothing when none waits.
  std::optional<AudioPacket> Take();
  void Clear();
  std::size_t size() const { return waiting_.size(); }
  std::int64_t waiting_us() const { return waiting_us_; }

 private:
  std::deque<AudioPacket> waiting_;
  std::int64_t waiting_us_ = 0;
  bool dropping_ = false;
};

}  // namespace engine
