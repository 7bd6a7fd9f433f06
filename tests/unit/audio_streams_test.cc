// WebKit's streams of page sound: which packets become sound for the host.
#include "audio_streams.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using engine::AudioPacket;
using engine::AudioStreams;
using engine::StreamKey;

// Two web processes, which both count their streams from 0.
int first_process;
int second_process;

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
  const StreamKey key{&first_process, 0};
  EXPECT_EQ(streams.Packet(key, S16({1, 2})), std::nullopt) << "not started";
  streams.Start(key, 2, "S16LE", 44100);
  // A trailing partial frame is cut.
  const std::optional<AudioPacket> packet = streams.Packet(key, S16({1, 2, 3, 4, 5}));
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->samples, (std::vector<std::int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(packet->frames(), 2);
  EXPECT_EQ(packet->channels, 2);
  EXPECT_EQ(packet->sample_rate, 44100);
  EXPECT_EQ(streams.Packet({&first_process, 1}, S16({1, 2})), std::nullopt) << "another stream";
  streams.Stop(key);
  EXPECT_EQ(streams.Packet(key, S16({7, 8})), std::nullopt) << "stopped";
}

TEST(AudioStreams, StreamsWithoutAReadableFormatAreIgnored) {
  AudioStreams streams;
  const StreamKey key{&first_process, 3};
  const struct {
    int channels;
    const char* format;
    int rate;
  } kCases[] = {{2, "S16BE", 44100}, {2, nullptr, 44100}, {0, "S16LE", 44100},
                {65, "S16LE", 44100}, {2, "S16LE", 0},     {2, "S16LE", 1'000'000}};
  for (const auto& c : kCases) {
    streams.Start(key, c.channels, c.format, c.rate);
    EXPECT_EQ(streams.Packet(key, S16({1, 2, 3, 4})), std::nullopt);
  }
  streams.Start(key, 1, "S16LE", 8000);
  streams.Packet(key, S16({1}));
  streams.Start(key, 1, "nonsense", 8000);
  EXPECT_EQ(streams.Packet(key, S16({2})), std::nullopt) << "a new start replaces the stream";
}

// WebKit sends a stream's first packet twice, and again the one before a pause after the resume.
TEST(AudioStreams, TheRepeatAfterAStartOrAResumeIsDropped) {
  AudioStreams streams;
  const StreamKey key{&first_process, 5};
  streams.Start(key, 1, "S16LE", 8000);
  EXPECT_EQ(Samples(streams.Packet(key, S16({1, 2}))), (std::vector<std::int16_t>{1, 2}));
  EXPECT_EQ(streams.Packet(key, S16({1, 2})), std::nullopt);
  EXPECT_EQ(Samples(streams.Packet(key, S16({3, 4}))), (std::vector<std::int16_t>{3, 4}));
  // Identical packets while playing are sound like any other: a steady tone, silence.
  EXPECT_EQ(Samples(streams.Packet(key, S16({3, 4}))), (std::vector<std::int16_t>{3, 4}));
  streams.Resume(key);
  EXPECT_EQ(streams.Packet(key, S16({3, 4})), std::nullopt);
  EXPECT_EQ(Samples(streams.Packet(key, S16({3, 4}))), (std::vector<std::int16_t>{3, 4}));
  // A resume followed by new sound drops nothing.
  streams.Resume(key);
  EXPECT_EQ(Samples(streams.Packet(key, S16({5, 6}))), (std::vector<std::int16_t>{5, 6}));
  EXPECT_EQ(Samples(streams.Packet(key, S16({5, 6}))), (std::vector<std::int16_t>{5, 6}));
  // A second stream's first packet may equal the first stream's last.
  const StreamKey second{&first_process, 6};
  streams.Start(second, 1, "S16LE", 8000);
  EXPECT_EQ(Samples(streams.Packet(second, S16({5, 6}))), (std::vector<std::int16_t>{5, 6}));
}

// Two web processes play streams of the same id: each keeps its own, and one process going
// leaves the other's stream playing.
TEST(AudioStreams, StreamsOfTwoWebProcessesWithTheSameIdStayApart) {
  AudioStreams streams;
  streams.Start({&first_process, 0}, 1, "S16LE", 8000);
  streams.Start({&second_process, 0}, 2, "F32LE", 48000);
  EXPECT_EQ(streams.Packet({&first_process, 0}, S16({1, 2}))->channels, 1);
  EXPECT_EQ(streams.Packet({&second_process, 0}, std::vector<std::uint8_t>(8))->channels, 2);
  streams.SenderGone(&first_process);
  EXPECT_EQ(streams.Packet({&first_process, 0}, S16({1, 2})), std::nullopt);
  EXPECT_EQ(streams.Packet({&second_process, 0}, std::vector<std::uint8_t>(8))->sample_rate, 48000);
}

// A stream started before its sender was known belongs to the sender its packets name later.
TEST(AudioStreams, AStreamOfAnUnknownSenderIsTakenOverByTheSenderNamedLater) {
  AudioStreams streams;
  streams.Start({nullptr, 2}, 1, "S16LE", 8000);
  EXPECT_EQ(Samples(streams.Packet({&first_process, 2}, S16({1, 2}))),
            (std::vector<std::int16_t>{1, 2}));
  EXPECT_EQ(Samples(streams.Packet({&first_process, 2}, S16({3, 4}))),
            (std::vector<std::int16_t>{3, 4}));
  EXPECT_EQ(streams.Packet({&second_process, 2}, S16({1, 2})), std::nullopt);
  streams.Stop({&first_process, 2});
  EXPECT_EQ(streams.Packet({&first_process, 2}, S16({5, 6})), std::nullopt);
}

}  // namespace
