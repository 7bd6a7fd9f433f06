// The page's sound waiting for the host, in order: packets, bounded by how long they play, and
// the ends of sounds.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace engine {

// A packet of one of the page's sounds; without samples, the end of the sound (it stopped, paused
// or lost its web process: no packet of it follows until it plays again).
struct AudioPacket {
  std::uint64_t sound;
  std::vector<std::int16_t> samples;  // interleaved
  int channels;
  int sample_rate;
  const void* sender = nullptr;  // the web process that played it (audio_senders.h)

  static AudioPacket End(std::uint64_t sound) { return AudioPacket{sound, {}, 0, 0, nullptr}; }
  bool is_end() const { return samples.empty(); }
  int frames() const { return is_end() ? 0 : int(samples.size() / std::size_t(channels)); }
  // How long the packet plays, in microseconds.
  std::int64_t DurationUs() const;
};

class AudioQueue {
 public:
  // A host that does not take the sound must not make its memory grow: beyond this much sound
  // waiting, the oldest packets are dropped (one log line a run of drops). The newest packet
  // always stays, and ends are never dropped.
  static constexpr std::int64_t kMaxWaitingUs = 1'000'000;

  void Add(AudioPacket packet);
  // The oldest packet or end, or nothing when none waits.
  std::optional<AudioPacket> Take();
  void Clear();
  std::size_t size() const { return waiting_.size(); }
  std::int64_t waiting_us() const { return waiting_us_; }

 private:
  void DropOldestPacket();

  std::deque<AudioPacket> waiting_;
  std::int64_t waiting_us_ = 0;
  std::size_t packets_ = 0;
  bool dropping_ = false;
};

}  // namespace engine
