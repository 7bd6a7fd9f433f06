// WebKit's streams of page sound, each known by the web process that sent it and the id its start
// gave it, and what their packets hold.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "audio_queue.h"
#include "audio_samples.h"

namespace engine {

// A stream as WebKit names it: ids count from 0 in each web process, so the sender tells apart
// streams of different processes. A null sender is one not known (see audio_senders.h).
struct StreamKey {
  const void* sender;
  std::uint32_t id;

  friend bool operator<(const StreamKey& a, const StreamKey& b) {
    return std::tie(a.sender, a.id) < std::tie(b.sender, b.id);
  }
};

class AudioStreams {
 public:
  // A stream of a format not read, or of absurd channels or rate, is ignored (logged).
  void Start(StreamKey key, int channels, const char* format, int sample_rate);
  void Stop(StreamKey key);
  void Resume(StreamKey key);
  // The sound in a packet of a stream: nothing for a stream not started or ignored, and nothing
  // for the packet WebKit sends twice (see the .cc). A trailing partial frame is cut.
  std::optional<AudioPacket> Packet(StreamKey key, std::vector<std::uint8_t> bytes);
  // The sender's process is gone, and its streams with it.
  void SenderGone(const void* sender);
  void Clear() { streams_.clear(); }

 private:
  struct Stream {
    SampleFormat format;
    int channels;
    int sample_rate;
    std::vector<std::uint8_t> last_packet;
    bool repeat_expected;
  };
  // The stream of `key`. A stream started while its sender was not yet known is taken over by
  // the sender named later.
  Stream* Find(StreamKey key);

  std::map<StreamKey, Stream> streams_;
};

}  // namespace engine
