#include "audio_streams.h"

#include <algorithm>

#include "log.h"

namespace engine {
namespace {

constexpr int kMaxChannels = 64;
constexpr int kMaxSampleRate = 768'000;

}  // namespace

AudioStreams::Stream* AudioStreams::Find(StreamKey key) {
  auto found = streams_.find(key);
  if (found != streams_.end()) return &found->second;
  if (!key.sender) return nullptr;
  const auto unattributed = streams_.find(StreamKey{nullptr, key.id});
  if (unattributed == streams_.end()) return nullptr;
  Stream stream = std::move(unattributed->second);
  streams_.erase(unattributed);
  return &streams_.emplace(key, std::move(stream)).first->second;
}

std::optional<std::uint64_t> AudioStreams::Start(StreamKey key, int channels, const char* format,
                                                 int sample_rate) {
  const std::optional<std::uint64_t> ended = Stop(key);
  const std::optional<SampleFormat> known = ParseSampleFormat(format);
  if (!known || channels < 1 || channels > kMaxChannels || sample_rate < 1 ||
      sample_rate > kMaxSampleRate) {
    Log("page audio of format %s, %d channels at %d Hz ignored", format ? format : "(none)",
        channels, sample_rate);
    return ended;
  }
  Stream& stream = streams_[key];
  stream.format = *known;
  stream.channels = channels;
  stream.sample_rate = sample_rate;
  stream.sound = next_sound_++;
  return ended;
}

std::optional<std::uint64_t> AudioStreams::Stop(StreamKey key) {
  Stream* stream = Find(key);
  if (!stream) return std::nullopt;
  const std::optional<std::uint64_t> ended =
      stream->playing ? std::optional<std::uint64_t>(stream->sound) : std::nullopt;
  streams_.erase(key);
  return ended;
}

std::optional<std::uint64_t> AudioStreams::Pause(StreamKey key) {
  Stream* stream = Find(key);
  if (!stream || !stream->playing) return std::nullopt;
  stream->playing = false;
  return stream->sound;
}

void AudioStreams::Resume(StreamKey key) {
  if (Stream* stream = Find(key)) stream->resumed = true;
}

// WebKit's sink sends the sample its pipeline prerolls on, when the stream starts and whether or
// not the page plays it (an <audio> element prerolls as it loads), then the same sample again once
// the pipeline plays; after a resume it sends again the packet before the pause (checked with
// WebKit 2.38: byte for byte). So a stream plays from its second packet on, the first being held
// back: heard only if the second differs, so that nothing is heard twice and a sound the page
// never plays is never heard.
std::optional<AudioPacket> AudioStreams::Packet(StreamKey key, std::vector<std::uint8_t> bytes) {
  Stream* stream = Find(key);
  if (!stream) return std::nullopt;
  std::vector<std::uint8_t> sound;
  if (stream->playing) {
    sound = bytes;
  } else if (stream->resumed && bytes == stream->last_packet) {
    stream->playing = true;
  } else if (stream->held.empty()) {
    stream->held = bytes;
  } else {
    stream->playing = true;
    if (bytes != stream->held) sound = std::move(stream->held);
    sound.insert(sound.end(), bytes.begin(), bytes.end());
  }
  if (stream->playing) {
    stream->held.clear();
    stream->resumed = false;
  }
  stream->last_packet = std::move(bytes);
  const std::size_t frame_size = SampleSize(stream->format) * std::size_t(stream->channels);
  // WebKit's packets hold milliseconds; a longer one is cut at a second, so that one packet
  // cannot make the host's mix work or wait for long.
  const std::size_t frames = std::min(sound.size() / frame_size, std::size_t(stream->sample_rate));
  if (frames == 0) return std::nullopt;
  AudioPacket packet{stream->sound, {}, stream->channels, stream->sample_rate, key.sender};
  ReadSamples(stream->format, sound.data(), frames * std::size_t(stream->channels),
              packet.samples);
  return packet;
}

std::int64_t AudioStreams::LengthUs(StreamKey key, std::size_t bytes) {
  const Stream* stream = Find(key);
  if (!stream) return 0;
  const std::size_t frame_size = SampleSize(stream->format) * std::size_t(stream->channels);
  return std::int64_t(bytes / frame_size) * 1'000'000 / stream->sample_rate;
}

std::vector<std::uint64_t> AudioStreams::SenderGone(const void* sender) {
  std::vector<std::uint64_t> ended;
  for (auto stream = streams_.begin(); stream != streams_.end();) {
    if (stream->first.sender != sender) {
      ++stream;
      continue;
    }
    if (stream->second.playing) ended.push_back(stream->second.sound);
    stream = streams_.erase(stream);
  }
  return ended;
}

std::vector<std::uint64_t> AudioStreams::Clear() {
  std::vector<std::uint64_t> ended;
  for (const auto& [key, stream] : streams_) {
    if (stream.playing) ended.push_back(stream.sound);
  }
  streams_.clear();
  return ended;
}

}  // namespace engine
