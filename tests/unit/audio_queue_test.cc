// Page sound waiting for the host: about a second at most, the newest kept, no end dropped.
#include "audio_queue.h"

#include <gtest/gtest.h>

namespace {

using engine::AudioPacket;
using engine::AudioQueue;

AudioPacket Packet(int frames, int rate, std::int16_t mark) {
  return AudioPacket{1, std::vector<std::int16_t>(std::size_t(frames), mark), 1, rate, nullptr};
}

TEST(AudioQueue, KeepsAboutASecondDroppingTheOldest) {
  AudioQueue queue;
  for (std::int16_t i = 0; i < 30; ++i) queue.Add(Packet(441, 44100, i));  // 10 ms each
  EXPECT_EQ(queue.size(), 30u);
  EXPECT_EQ(queue.waiting_us(), 300'000);
  for (std::int16_t i = 30; i < 130; ++i) queue.Add(Packet(441, 44100, i));
  EXPECT_EQ(queue.size(), 100u);
  EXPECT_EQ(queue.waiting_us(), AudioQueue::kMaxWaitingUs);
  EXPECT_EQ(queue.Take()->samples[0], 30) << "the oldest went";
  EXPECT_EQ(queue.waiting_us(), 990'000);
  // Durations of packets at other rates add up alike.
  queue.Add(Packet(48000, 48000, 200));
  EXPECT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue.Take()->samples[0], 200);
  EXPECT_EQ(queue.Take(), std::nullopt);
  EXPECT_EQ(queue.waiting_us(), 0);
}

TEST(AudioQueue, ThePacketJustAddedStaysWhateverItsLength) {
  AudioQueue queue;
  queue.Add(Packet(8000, 8000, 1));
  queue.Add(Packet(16000, 8000, 2));
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue.Take()->frames(), 16000);
  queue.Add(Packet(10, 8000, 3));
  queue.Clear();
  EXPECT_EQ(queue.size(), 0u);
  EXPECT_EQ(queue.waiting_us(), 0);
}

// The end of a sound tells the mix to wait for it no more: losing one would hold the host's
// mix back.
TEST(AudioQueue, EndsAreKeptInOrderAndNeverDropped) {
  AudioQueue queue;
  queue.Add(Packet(4410, 44100, 1));
  queue.Add(AudioPacket::End(7));
  for (std::int16_t i = 2; i < 200; ++i) queue.Add(Packet(441, 44100, i));
  EXPECT_EQ(queue.waiting_us(), AudioQueue::kMaxWaitingUs);
  const std::optional<AudioPacket> first = queue.Take();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->is_end());
  EXPECT_EQ(first->sound, 7u);
  EXPECT_EQ(first->frames(), 0);
  EXPECT_EQ(queue.Take()->samples[0], 100) << "the oldest packets went";
}

}  // namespace
