#include "audio_streams.h"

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

void AudioStreams::Start(StreamKey key, int channels, const char* format, int sample_rate) {
  Stop(key);
  const std::optional<SampleFormat> known = ParseSampleFormat(format);
  if (!known || channels < 1 || channels > kMaxChannels || sample_rate < 1 ||
      sample_rate > kMaxSampleRate) {
    Log("page audio of format %s, %d channels at %d Hz ignored", format ? format : "(none)",
        channels, sample_rate);
    return;
  }
  streams_[key] = Stream{*known, channels, sample_rate, {}, true};
}

void AudioStreams::Stop(StreamKey key) {
  if (Find(key)) streams_.erase(key);
}

void AudioStreams::Resume(StreamKey key) {
  if (Stream* stream = Find(key)) stream->repeat_expected = true;
}

// WebKit's sink sends the sample its pipeline prerolls on, then the same sample again once it
// plays: checked with WebKit 2.38, the second packet of every stream, and the first after every
// resume, is byte for byte the one before it. Played twice, it would stutter.
std::optional<AudioPacket> AudioStreams::Packet(StreamKey key, std::vector<std::uint8_t> bytes) {
  Stream* stream = Find(key);
  if (!stream) return std::nullopt;
  if (stream->repeat_expected && !stream->last_packet.empty()) {
    stream->repeat_expected = false;
    if (bytes == stream->last_packet) return std::nullopt;
  }
  const std::size_t frame_size = SampleSize(stream->format) * std::size_t(stream->channels);
  AudioPacket packet{{}, stream->channels, stream->sample_rate};
  ReadSamples(stream->format, bytes.data(),
              bytes.size() / frame_size * std::size_t(stream->channels), packet.samples);
  stream->last_packet = std::move(bytes);
  if (packet.samples.empty()) return std::nullopt;
  return packet;
}

void AudioStreams::SenderGone(const void* sender) {
  for (auto stream = streams_.begin(); stream != streams_.end();) {
    stream = stream->first.sender == sender ? streams_.erase(stream) : std::next(stream);
  }
}

}  // namespace engine
