// WebKit's streams of page sound: which packets become sound for the host.
#include "audio_streams.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using engine::AudioPacket;
using engine::AudioStreams;

std::vector<std::uint8_t> S16(std::initializer_list<std::int16_t> samples) {
  std::vector<std::uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.begin(), bytes.size());
  return bytes;
}

std::vector<std::int16_t> Samples(const std::optional<AudioPacket>& packet) {
  return packet ? packet->samples : std::vector<std::int16_t>{};
}

TEST(AudioStreams, PacketsOfStartedStreamsInTheirFormat) {
  AudioStreams streams;
  EXPECT_EQ(streams.Packet(0, S16({1, 2})), std::nullopt) << "not started";
  streams.Start(0, 2, "S16LE", 44100);
  // A trailing partial frame is cut.
  const std::optional<AudioPacket> packet = streams.Packet(0, S16({1, 2, 3, 4, 5}));
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->samples, (std::vector<std::int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(packet->frames(), 2);
  EXPECT_EQ(packet->channels, 2);
  EXPECT_EQ(packet->sample_rate, 44100);
  EXPECT_EQ(streams.Packet(1, S16({1, 2})), std::nullopt) << "another stream";
  streams.Stop(0);
  EXPECT_EQ(streams.Packet(0, S16({7, 8})), std::nullopt) << "stopped";
}

TEST(AudioStreams, StreamsWithoutAReadableFormatAreIgnored) {
  AudioStreams streams;
  const struct {
    int channels;
    const char* format;
    int rate;
  } kCases[] = {{2, "S16BE", 44100}, {2, nullptr, 44100}, {0, "S16LE", 44100},
                {65, "S16LE", 44100}, {2, "S16LE", 0},     {2, "S16LE", 1'000'000}};
  for (const auto& c : kCases) {
    streams.Start(3, c.channels, c.format, c.rate);
    EXPECT_EQ(streams.Packet(3, S16({1, 2, 3, 4})), std::nullopt);
  }
  streams.Start(3, 1, "S16LE", 8000);
  streams.Packet(3, S16({1}));
  streams.Start(3, 1, "nonsense", 8000);
  EXPECT_EQ(streams.Packet(3, S16({2})), std::nullopt) << "a new start replaces the stream";
}

// WebKit sends a stream's first packet twice, and again the one before a pause after the resume.
TEST(AudioStreams, TheRepeatAfterAStartOrAResumeIsDropped) {
  AudioStreams streams;
  streams.Start(5, 1, "S16LE", 8000);
  EXPECT_EQ(Samples(streams.Packet(5, S16({1, 2}))), (std::vector<std::int16_t>{1, 2}));
  EXPECT_EQ(streams.Packet(5, S16({1, 2})), std::nullopt);
  EXPECT_EQ(Samples(streams.Packet(5, S16({3, 4}))), (std::vector<std::int16_t>{3, 4}));
  // Identical packets while playing are sound like any other: a steady tone, silence.
  EXPECT_EQ(Samples(streams.Packet(5, S16({3, 4}))), (std::vector<std::int16_t>{3, 4}));
  streams.Resume(5);
  EXPECT_EQ(streams.Packet(5, S16({3, 4})), std::nullopt);
  EXPECT_EQ(Samples(streams.Packet(5, S16({3, 4}))), (std::vector<std::int16_t>{3, 4}));
  // A resume followed by new sound drops nothing.
  streams.Resume(5);
  EXPECT_EQ(Samples(streams.Packet(5, S16({5, 6}))), (std::vector<std::int16_t>{5, 6}));
  EXPECT_EQ(Samples(streams.Packet(5, S16({5, 6}))), (std::vector<std::int16_t>{5, 6}));
  // A second stream's first packet may equal the first stream's last.
  streams.Start(6, 1, "S16LE", 8000);
  EXPECT_EQ(Samples(streams.Packet(6, S16({5, 6}))), (std::vector<std::int16_t>{5, 6}));
}

}  // namespace
