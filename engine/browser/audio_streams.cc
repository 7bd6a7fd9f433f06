#include "audio_streams.h"

#include "log.h"

namespace engine {
namespace {

constexpr int kMaxChannels = 64;
constexpr int kMaxSampleRate = 768'000;

}  // namespace

void AudioStreams::Start(std::uint32_t id, int channels, const char* format, int sample_rate) {
  streams_.erase(id);
  const std::optional<SampleFormat> known = ParseSampleFormat(format);
  if (!known || channels < 1 || channels > kMaxChannels || sample_rate < 1 ||
      sample_rate > kMaxSampleRate) {
    Log("page audio of format %s, %d channels at %d Hz ignored", format ? format : "(none)",
        channels, sample_rate);
    return;
  }
  streams_[id] = Stream{*known, channels, sample_rate, {}, true};
}

void AudioStreams::Resume(std::uint32_t id) {
  const auto stream = streams_.find(id);
  if (stream != streams_.end()) stream->second.repeat_expected = true;
}

// WebKit's sink sends the sample its pipeline prerolls on, then the same sample again once it
// plays: checked with WebKit 2.38, the second packet of every stream, and the first after every
// resume, is byte for byte the one before it. Played twice, it would stutter.
std::optional<AudioPacket> AudioStreams::Packet(std::uint32_t id, std::vector<std::uint8_t> bytes) {
  const auto found = streams_.find(id);
  if (found == streams_.end()) return std::nullopt;
  Stream& stream = found->second;
  if (stream.repeat_expected && !stream.last_packet.empty()) {
    stream.repeat_expected = false;
    if (bytes == stream.last_packet) return std::nullopt;
  }
  const std::size_t frame_size = SampleSize(stream.format) * std::size_t(stream.channels);
  AudioPacket packet{{}, stream.channels, stream.sample_rate};
  ReadSamples(stream.format, bytes.data(), bytes.size() / frame_size * std::size_t(stream.channels),
              packet.samples);
  stream.last_packet = std::move(bytes);
  if (packet.samples.empty()) return std::nullopt;
  return packet;
}

}  // namespace engine
