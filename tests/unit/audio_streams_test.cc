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

// A started stream that plays: its packets in its format.
TEST(AudioStreams, PacketsOfStartedStreamsInTheirFormat) {
  AudioStreams streams;
  const StreamKey key{&first_process, 0};
  EXPECT_EQ(streams.Packet(key, S16({1, 2})), std::nullopt) << "not started";
  streams.Start(key, 2, "S16LE", 44100);
  EXPECT_EQ(streams.Packet(key, S16({1, 2})), std::nullopt) << "held until it plays";
  EXPECT_EQ(Samples(streams.Packet(key, S16({1, 2}))), (std::vector<std::int16_t>{1, 2}));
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
    streams.Packet(key, S16({1, 2, 3, 4}));
    EXPECT_EQ(streams.Packet(key, S16({1, 2, 3, 4})), std::nullopt);
  }
  streams.Start(key, 1, "S16LE", 8000);
  streams.Packet(key, S16({1}));
  streams.Packet(key, S16({1}));
  streams.Start(key, 1, "nonsense", 8000);
  EXPECT_EQ(streams.Packet(key, S16({2})), std::nullopt) << "a new start replaces the stream";
}

// WebKit sends the sample a stream's pipeline prerolls on as the stream starts, whether or not
// the page plays it, then again once it plays; after a resume it sends again the packet before
// the pause. Each sample is heard once, and a preroll the page never plays not at all.
TEST(AudioStreams, WhatWebKitSendsBeforeAStreamPlaysOrSendsTwiceIsHeardOnce) {
  AudioStreams streams;
  const StreamKey key{&first_process, 5};
  streams.Start(key, 1, "S16LE", 8000);
  EXPECT_EQ(streams.Packet(key, S16({1, 2})), std::nullopt);
  EXPECT_EQ(streams.Stop(key), std::nullopt) << "a preroll never played is no sound";

  streams.Start(key, 1, "S16LE", 8000);
  EXPECT_EQ(streams.Packet(key, S16({1, 2})), std::nullopt);
  EXPECT_EQ(Samples(streams.Packet(key, S16({1, 2}))), (std::vector<std::int16_t>{1, 2}));
  EXPECT_EQ(Samples(streams.Packet(key, S16({3, 4}))), (std::vector<std::int16_t>{3, 4}));
  // Identical packets while playing are sound like any other: a steady tone, silence.
  EXPECT_EQ(Samples(streams.Packet(key, S16({3, 4}))), (std::vector<std::int16_t>{3, 4}));
  EXPECT_TRUE(streams.Pause(key));
  streams.Resume(key);
  EXPECT_EQ(streams.Packet(key, S16({3, 4})), std::nullopt);
  EXPECT_EQ(Samples(streams.Packet(key, S16({3, 4}))), (std::vector<std::int16_t>{3, 4}));
  // Without the repeat, the first packet is heard with the second.
  streams.Pause(key);
  streams.Resume(key);
  EXPECT_EQ(streams.Packet(key, S16({5, 6})), std::nullopt);
  EXPECT_EQ(Samples(streams.Packet(key, S16({7, 8}))), (std::vector<std::int16_t>{5, 6, 7, 8}));
  // A second stream's first packet may equal the first stream's last.
  const StreamKey second{&first_process, 6};
  streams.Start(second, 1, "S16LE", 8000);
  streams.Packet(second, S16({7, 8}));
  EXPECT_EQ(Samples(streams.Packet(second, S16({7, 8}))), (std::vector<std::int16_t>{7, 8}));
}

// Two web processes play streams of the same id: each keeps its own, and one process going
// leaves the other's stream playing.
TEST(AudioStreams, StreamsOfTwoWebProcessesWithTheSameIdStayApart) {
  AudioStreams streams;
  streams.Start({&first_process, 0}, 1, "S16LE", 8000);
  streams.Start({&second_process, 0}, 2, "F32LE", 48000);
  streams.Packet({&first_process, 0}, S16({1, 2}));
  streams.Packet({&second_process, 0}, std::vector<std::uint8_t>(8));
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
  EXPECT_EQ(streams.Packet({&first_process, 2}, S16({1, 2})), std::nullopt);
  EXPECT_EQ(Samples(streams.Packet({&first_process, 2}, S16({1, 2}))),
            (std::vector<std::int16_t>{1, 2}));
  EXPECT_EQ(Samples(streams.Packet({&first_process, 2}, S16({3, 4}))),
            (std::vector<std::int16_t>{3, 4}));
  EXPECT_EQ(streams.Packet({&second_process, 2}, S16({1, 2})), std::nullopt);
  streams.Stop({&first_process, 2});
  EXPECT_EQ(streams.Packet({&first_process, 2}, S16({5, 6})), std::nullopt);
}

// Each start makes a new sound, whose packets carry its number once it plays; the sound ends
// with the stream or a pause, and the resume keeps the number.
TEST(AudioStreams, EachStartIsANewSoundThatEndsWithAStopAPauseOrItsProcess) {
  AudioStreams streams;
  const StreamKey key{&first_process, 0};
  // The sound of a packet sent twice, as WebKit's sink does when a stream starts; 0 for none.
  const auto play = [&](StreamKey key, std::int16_t sample) -> std::uint64_t {
    streams.Packet(key, S16({sample}));
    const std::optional<AudioPacket> packet = streams.Packet(key, S16({sample}));
    return packet ? packet->sound : 0;
  };
  EXPECT_EQ(streams.Start(key, 1, "S16LE", 8000), std::nullopt);
  const std::uint64_t first = play(key, 1);
  EXPECT_EQ(streams.Start(key, 1, "S16LE", 8000), first) << "a start ends what played";
  const std::uint64_t second = play(key, 2);
  EXPECT_NE(second, first);
  EXPECT_EQ(streams.Pause(key), second);
  EXPECT_EQ(streams.Pause(key), std::nullopt);
  streams.Resume(key);
  EXPECT_EQ(streams.Packet(key, S16({2})), std::nullopt) << "the packet before the pause, again";
  const std::optional<AudioPacket> resumed = streams.Packet(key, S16({3}));
  ASSERT_TRUE(resumed);
  EXPECT_EQ(resumed->sound, second);
  EXPECT_EQ(streams.Stop(key), second);
  EXPECT_EQ(streams.Stop(key), std::nullopt);

  streams.Start({&first_process, 1}, 1, "S16LE", 8000);
  play({&first_process, 1}, 4);
  streams.Start({&second_process, 1}, 1, "S16LE", 8000);
  streams.Start({&second_process, 2}, 1, "S16LE", 8000);
  play({&second_process, 2}, 5);
  streams.Pause({&second_process, 2});
  const std::uint64_t other = play({&second_process, 1}, 4);
  EXPECT_EQ(streams.SenderGone(&second_process), std::vector<std::uint64_t>{other})
      << "the paused sound had ended already";
  EXPECT_EQ(streams.Clear().size(), 1u);
}

// WebKit's packets hold milliseconds; a page cannot make the host take more than a second at once.
TEST(AudioStreams, APacketHoldsAtMostASecond) {
  AudioStreams streams;
  streams.Start({&first_process, 0}, 2, "S16LE", 8000);
  streams.Packet({&first_process, 0}, std::vector<std::uint8_t>(3 * 8000 * 4, 1));
  const std::optional<AudioPacket> packet =
      streams.Packet({&first_process, 0}, std::vector<std::uint8_t>(3 * 8000 * 4, 1));
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->frames(), 8000);
}

}  // namespace
