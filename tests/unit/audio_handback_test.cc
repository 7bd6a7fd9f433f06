// Packets handed back to their web process only once it is done sending them.
#include "audio_handback.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::PacketHandback;
using engine::StreamKey;
using Clock = PacketHandback::Clock;

int first_process;
int second_process;
int packets[8];

class Handback : public testing::Test {
 protected:
  PacketHandback handback_{[this](void* packet) { released_.push_back(packet); }};
  std::vector<void*> released_;
  const Clock::time_point start_ = Clock::now();
};

// The next packet of a stream is sent after the web process has finished with the previous one.
TEST_F(Handback, APacketGoesBackWhenItsStreamsNextOneComes) {
  handback_.Keep({&first_process, 0}, &packets[0], start_);
  handback_.Keep({&first_process, 1}, &packets[1], start_);
  handback_.Keep({&second_process, 0}, &packets[2], start_);
  EXPECT_TRUE(released_.empty()) << "other streams and processes prove nothing";
  handback_.Keep({&first_process, 0}, &packets[3], start_);
  EXPECT_EQ(released_, std::vector<void*>{&packets[0]});
  EXPECT_EQ(handback_.size(), 3u);
}

TEST_F(Handback, AStreamsLastPacketGoesBackASecondAfterItCame) {
  handback_.Keep({&first_process, 0}, &packets[0], start_);
  handback_.Keep({&first_process, 1}, &packets[1], start_ + std::chrono::milliseconds(500));
  handback_.HandBackOld(start_ + std::chrono::milliseconds(999));
  EXPECT_TRUE(released_.empty());
  handback_.HandBackOld(start_ + PacketHandback::kLastPacketWait);
  EXPECT_EQ(released_, std::vector<void*>{&packets[0]});
  handback_.HandBackOld(start_ + std::chrono::seconds(2));
  EXPECT_EQ(released_, (std::vector<void*>{&packets[0], &packets[1]}));
  EXPECT_EQ(handback_.size(), 0u);
}

// A gone process's packets were freed with it: handing one back would reach freed memory.
TEST_F(Handback, AGoneSendersPacketsAreForgottenAndAnUnknownSendersGoBackAtOnce) {
  handback_.Keep({&first_process, 0}, &packets[0], start_);
  handback_.Keep({&second_process, 0}, &packets[1], start_);
  handback_.SenderGone(&first_process);
  handback_.HandBackOld(start_ + std::chrono::seconds(5));
  EXPECT_EQ(released_, std::vector<void*>{&packets[1]});
  handback_.Keep({nullptr, 0}, &packets[2], start_);
  EXPECT_EQ(released_, (std::vector<void*>{&packets[1], &packets[2]}));
  handback_.Keep({&second_process, 3}, &packets[3], start_);
  handback_.HandBackAll();
  EXPECT_EQ(released_, (std::vector<void*>{&packets[1], &packets[2], &packets[3]}));
}

}  // namespace
