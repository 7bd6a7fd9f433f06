/*
 * Holds back each stream's newest packet until the next one arrives, then lines the earlier one up
 * to go back. HandBack, once per pump, releases at most one lined-up packet per stream every
 * `spacing`, and flushes streams idle for kLastPacketWait. Streams are keyed by sender and id.
 * SenderGone drops a sender's entries without calling release, while HandBackAll releases
 * everything.
 */
#include "audio_handback.h"

namespace engine {

PacketHandback::PacketHandback(std::function<void(void* packet)> release)
    : release_(std::move(release)) {}

void PacketHandback::Keep(StreamKey key, void* packet, Clock::duration length,
                          Clock::time_point now) {
  // With no sender there is no stream to hold the packet in, so it goes back at once.
  if (!key.sender) {
    release_(packet);
    return;
  }
  Stream& stream = streams_[key];
  if (stream.newest) stream.done.push_back(stream.newest);
  stream.newest = packet;
  stream.newest_since = now;
  // A little over a packet's length: the web process has made the next packet by then.
  stream.spacing = length + length / 4;
  // With kMostSpread at 4, a fifth lined-up packet sends the oldest back here rather than waiting
  // for its paced turn.
  while (stream.done.size() > kMostSpread) {
    void* oldest = stream.done.front();
    stream.done.pop_front();
    release_(oldest);
  }
}

void PacketHandback::HandBack(Clock::time_point now) {
  for (auto entry = streams_.begin(); entry != streams_.end();) {
    Stream& stream = entry->second;
    // next_turn starts at the clock's epoch, so a stream's first lined-up packet goes back on the
    // first pump.
    if (!stream.done.empty() && now >= stream.next_turn) {
      void* packet = stream.done.front();
      stream.done.pop_front();
      stream.next_turn = now + stream.spacing;
      release_(packet);
    }
    // An idle stream sends back everything still kept, the newest included, and its entry is
    // removed.
    if (stream.newest && now - stream.newest_since >= kLastPacketWait) {
      for (void* packet : stream.done) release_(packet);
      release_(stream.newest);
      entry = streams_.erase(entry);
      continue;
    }
    ++entry;
  }
}

void PacketHandback::SenderGone(const void* sender) {
  for (auto entry = streams_.begin(); entry != streams_.end();) {
    entry = entry->first.sender == sender ? streams_.erase(entry) : std::next(entry);
  }
}

void PacketHandback::HandBackAll() {
  std::map<StreamKey, Stream> all;
  // streams_ is already empty before any release runs.
  all.swap(streams_);
  for (const auto& [key, stream] : all) {
    for (void* packet : stream.done) release_(packet);
    if (stream.newest) release_(stream.newest);
  }
}

std::size_t PacketHandback::size() const {
  std::size_t kept = 0;
  for (const auto& [key, stream] : streams_) kept += stream.done.size() + (stream.newest ? 1 : 0);
  return kept;
}

}  // namespace engine
