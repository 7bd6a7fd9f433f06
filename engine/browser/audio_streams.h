// WebKit's streams of page sound, each known by the id its start gave it, and what their packets
// hold.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "audio_queue.h"
#include "audio_samples.h"

namespace engine {

class AudioStreams {
 public:
  // A stream of a format not read, or of absurd channels or rate, is ignored (logged).
  void Start(std::uint32_t id, int channels, const char* format, int sample_rate);
  void Stop(std::uint32_t id) { streams_.erase(id); }
  void Resume(std::uint32_t id);
  // The sound in a packet of stream `id`: nothing for a stream not started or ignored, and
  // nothing for the packet WebKit sends twice (see the .cc). A trailing partial frame is cut.
  std::optional<AudioPacket> Packet(std::uint32_t id, std::vector<std::uint8_t> bytes);
  void Clear() { streams_.clear(); }

 private:
  struct Stream {
    SampleFormat format;
    int channels;
    int sample_rate;
    std::vector<std::uint8_t> last_packet;
    bool repeat_expected;
  };
  std::map<std::uint32_t, Stream> streams_;
};

}  // namespace engine
