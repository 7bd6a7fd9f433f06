/*
 * Holds back each stream's latest packet until the stream's next packet arrives or the packet has
 * waited kLastPacketWait, then gives it to `release_`. kept_ holds at most one packet per
 * StreamKey, with the time it came. A sender that disconnected has its packets dropped from kept_
 * without calling `release_`.
 */
#include "audio_handback.h"

namespace engine {

PacketHandback::PacketHandback(std::function<void(void* packet)> release)
    : release_(std::move(release)) {}

void PacketHandback::Keep(StreamKey key, void* packet, Clock::time_point now) {
  if (!key.sender) {
    release_(packet);
    return;
  }
  // The first packet of a stream is only kept, since there is nothing earlier to hand back.
  const auto kept = kept_.find(key);
  if (kept == kept_.end()) {
    kept_.emplace(key, Kept{packet, now});
    return;
  }
  void* previous = kept->second.packet;
  // The entry is overwritten before `release_` runs, so the map already holds the new packet
  // during the callback.
  kept->second = Kept{packet, now};
  release_(previous);
}

void PacketHandback::HandBackOld(Clock::time_point now) {
  for (auto kept = kept_.begin(); kept != kept_.end();) {
    if (now - kept->second.since < kLastPacketWait) {
      ++kept;
      continue;
    }
    void* packet = kept->second.packet;
    // The entry is erased and the iterator advanced before `release_` is called on the packet.
    kept = kept_.erase(kept);
    release_(packet);
  }
}

void PacketHandback::SenderGone(const void* sender) {
  for (auto kept = kept_.begin(); kept != kept_.end();) {
    kept = kept->first.sender == sender ? kept_.erase(kept) : std::next(kept);
  }
}

void PacketHandback::HandBackAll() {
  // kept_ is emptied before any `release_` call. The loop walks a local map, so a callback that
  // reaches this object finds nothing kept and cannot disturb the iteration.
  std::map<StreamKey, Kept> all;
  all.swap(kept_);
  for (const auto& [key, kept] : all) release_(kept.packet);
}

}  // namespace engine
