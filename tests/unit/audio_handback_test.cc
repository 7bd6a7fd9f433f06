// Packets handed back to their web process only once it is done sending them, at the pace the
// sound plays.
#include "audio_handback.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::PacketHandback;
using engine::StreamKey;
using Clock = PacketHandback::Clock;
using std::chrono::milliseconds;

int first_process;
int second_process;
int packets[16];

class Handback : public testing::Test {
 protected:
  void Keep(StreamKey key, int packet, Clock::duration at) {
    handback_.Keep(key, &packets[packet], milliseconds(40), start_ + at);
  }
  void HandBack(Clock::duration at) { handback_.HandBack(start_ + at); }

  PacketHandback handback_{[this](void* packet) { released_.push_back(packet); }};
  std::vector<void*> released_;
  const Clock::time_point start_ = Clock::now();
};

// A stream's next packet is sent after the web process has finished with the previous one: only
// then may the previous one go back.
TEST_F(Handback, APacketGoesBackOnlyOnceItsStreamsNextOneCame) {
  Keep({&first_process, 0}, 0, milliseconds(0));
  Keep({&first_process, 1}, 1, milliseconds(0));
  Keep({&second_process, 0}, 2, milliseconds(0));
  HandBack(milliseconds(500));
  EXPECT_TRUE(released_.empty()) << "other streams and processes prove nothing";
  Keep({&first_process, 0}, 3, milliseconds(500));
  HandBack(milliseconds(500));
  EXPECT_EQ(released_, std::vector<void*>{&packets[0]});
  EXPECT_EQ(handback_.size(), 3u);
}

// Packets free to go back go one at a time, a little over a packet's length apart, each waking
// the web process to send what it made since; beyond kMostSpread, the oldest go at once.
TEST_F(Handback, PacketsGoBackAtThePaceTheSoundPlays) {
  for (int i = 0; i < 4; ++i) Keep({&first_process, 0}, i, milliseconds(0));
  HandBack(milliseconds(0));
  EXPECT_EQ(released_, std::vector<void*>{&packets[0]});
  HandBack(milliseconds(49));
  EXPECT_EQ(released_.size(), 1u) << "not before 50 ms";
  HandBack(milliseconds(50));
  HandBack(milliseconds(100));
  EXPECT_EQ(released_, (std::vector<void*>{&packets[0], &packets[1], &packets[2]}));
  for (int i = 4; i < 10; ++i) Keep({&first_process, 0}, i, milliseconds(100));
  EXPECT_EQ(released_.size(), 5u) << "4 wait to go back, the rest went";
  EXPECT_EQ(released_.back(), &packets[4]);
  EXPECT_EQ(handback_.size(), 5u);
}

TEST_F(Handback, AStreamsLastPacketsGoBackASecondAfterTheLastCame) {
  Keep({&first_process, 0}, 0, milliseconds(0));
  Keep({&first_process, 0}, 1, milliseconds(0));
  Keep({&first_process, 0}, 2, milliseconds(0));
  Keep({&first_process, 1}, 3, milliseconds(500));
  HandBack(milliseconds(0));
  HandBack(milliseconds(999));
  EXPECT_EQ(released_, (std::vector<void*>{&packets[0], &packets[1]}));
  HandBack(milliseconds(1000));
  EXPECT_EQ(released_, (std::vector<void*>{&packets[0], &packets[1], &packets[2]}));
  HandBack(milliseconds(1499));
  EXPECT_EQ(released_.size(), 3u);
  HandBack(milliseconds(1500));
  EXPECT_EQ(released_.back(), &packets[3]);
  EXPECT_EQ(handback_.size(), 0u);
}

// A gone process's packets were freed with it: handing one back would reach freed memory.
TEST_F(Handback, AGoneSendersPacketsAreForgottenAndAnUnknownSendersGoBackAtOnce) {
  Keep({&first_process, 0}, 0, milliseconds(0));
  Keep({&first_process, 0}, 1, milliseconds(0));
  Keep({&second_process, 0}, 2, milliseconds(0));
  handback_.SenderGone(&first_process);
  HandBack(milliseconds(5000));
  EXPECT_EQ(released_, std::vector<void*>{&packets[2]});
  Keep({nullptr, 0}, 3, milliseconds(5000));
  EXPECT_EQ(released_, (std::vector<void*>{&packets[2], &packets[3]}));
  Keep({&second_process, 3}, 4, milliseconds(5000));
  Keep({&second_process, 3}, 5, milliseconds(5000));
  handback_.HandBackAll();
  EXPECT_EQ(released_, (std::vector<void*>{&packets[2], &packets[3], &packets[4], &packets[5]}));
  EXPECT_EQ(handback_.size(), 0u);
}

}  // namespace
