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
  // A stream of a format not read, or of absurd channels or rate, is ignored (logged). A start
  // for a stream that plays ends it: its sound, if any, is returned. A stream plays from its
  // first sound on (see Packet).
  std::optional<std::uint64_t> Start(StreamKey key, int channels, const char* format,
                                     int sample_rate);
  // The sound that ends with the stream, if it was playing. A paused stream keeps its format and
  // its sound's number for the resume.
  std::optional<std::uint64_t> Stop(StreamKey key);
  std::optional<std::uint64_t> Pause(StreamKey key);
  void Resume(StreamKey key);
  // The sound in a packet of a stream: nothing for a stream not started or ignored, and nothing
  // for what WebKit sends before the stream plays or sends twice (see the .cc). A trailing partial
  // frame is cut, and all past a second of sound.
  std::optional<AudioPacket> Packet(StreamKey key, std::vector<std::uint8_t> bytes);
  // How long `bytes` of a stream's sound play, in microseconds; 0 for a stream not known.
  std::int64_t LengthUs(StreamKey key, std::size_t bytes);
  // The sender's process is gone: the sounds of its streams, which end.
  std::vector<std::uint64_t> SenderGone(const void* sender);
  // Ends every stream; their sounds are returned.
  std::vector<std::uint64_t> Clear();

 private:
  struct Stream {
    SampleFormat format = SampleFormat::kS16;
    int channels = 0;
    int sample_rate = 0;
    std::uint64_t sound = 0;
    bool playing = false;
    // What came while the stream did not play: the sample a paused pipeline shows.
    std::vector<std::uint8_t> held;
    std::vector<std::uint8_t> last_packet;
    bool resumed = false;
  };
  // The stream of `key`. A stream started while its sender was not yet known is taken over by
  // the sender named later.
  Stream* Find(StreamKey key);

  std::map<StreamKey, Stream> streams_;
  // Never reused, so that a host's mix never takes one sound for another (the engine keeps one
  // AudioStreams for the life of the process, across restarts).
  std::uint64_t next_sound_ = 1;
};

}  // namespace engine
