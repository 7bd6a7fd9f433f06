// The page's sounds mixed into one stream: when the mix goes on, and what it holds.
#include "sound_mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using quorvane::SoundFormat;
using quorvane::SoundMixer;
using Clock = SoundMixer::Clock;
using std::chrono::milliseconds;

class Mixer : public testing::Test {
 protected:
  // Mono at 1000 Hz: a frame is a millisecond, and sounds at that rate pass unchanged.
  SoundMixer mixer_{SoundFormat{1000, 1}};
  Clock::time_point now_ = Clock::time_point() + std::chrono::hours(1);

  void Add(std::uint64_t sound, std::vector<std::int16_t> samples) {
    mixer_.Add(sound, samples.data(), int(samples.size()), 1, 1000, now_);
  }
  void Add(std::uint64_t sound, int frames, std::int16_t value) {
    Add(sound, std::vector<std::int16_t>(std::size_t(frames), value));
  }
  std::vector<std::int16_t> Mix(milliseconds later = milliseconds(0)) {
    now_ += later;
    std::vector<std::int16_t> out;
    mixer_.Mix(now_, out);
    return out;
  }
};

TEST_F(Mixer, SoundsAddUpAndSumsBeyondSixteenBitsAreClamped) {
  Add(1, {1000, 30000, -30000, -5, 7});
  Add(2, {-1000, 10000, -10000, 5, 0});
  Add(3, {0, 1, 0, 0, 0});
  EXPECT_EQ(Mix(), (std::vector<std::int16_t>{0, 32767, -32768, 0, 7}));
  EXPECT_TRUE(Mix(milliseconds(1)).empty()) << "nothing more came";
}

// The mix goes as far as every playing sound has come; an ended sound is not waited for.
TEST_F(Mixer, EveryPlayingSoundIsWaitedFor) {
  Add(1, 100, 10);
  Add(2, 30, 1);
  EXPECT_EQ(Mix(), std::vector<std::int16_t>(30, 11));
  EXPECT_TRUE(Mix(milliseconds(10)).empty());
  Add(2, 50, 2);
  EXPECT_EQ(Mix(milliseconds(10)), std::vector<std::int16_t>(50, 12));
  mixer_.End(2);
  EXPECT_EQ(Mix(milliseconds(10)), std::vector<std::int16_t>(20, 10));
}

// A sound further behind than kMostLate is not waited for: it is silent until its sound comes,
// which then plays from where the mix has got to, whole.
TEST_F(Mixer, ASoundThatLagsTooFarIsSilentForTheGap) {
  Add(1, 1500, 10);
  Add(2, 1, 1);
  std::vector<std::int16_t> expected(500, 10);
  expected[0] = 11;
  EXPECT_EQ(Mix(), expected);
  Add(2, 20, 2);
  EXPECT_EQ(Mix(milliseconds(10)), std::vector<std::int16_t>(20, 12));
}

// While a sound plays and nothing comes, silence comes, the mix falling no more than kMostLate
// behind real time; once every sound has ended, nothing comes at all.
TEST_F(Mixer, SilenceOnlyWhileASoundPlays) {
  Add(1, 100, 5);
  EXPECT_EQ(Mix().size(), 100u);
  std::vector<std::int16_t> heard;
  for (int i = 0; i < 300; ++i) {
    const std::vector<std::int16_t> out = Mix(milliseconds(10));
    heard.insert(heard.end(), out.begin(), out.end());
  }
  // Three seconds later: all but the last second of them is silence.
  EXPECT_EQ(heard, std::vector<std::int16_t>(2000 - 100, 0));
  Add(1, 10, 7);
  EXPECT_EQ(Mix(milliseconds(10)), std::vector<std::int16_t>(10, 7)) << "no more silence owed";
  mixer_.End(1);
  EXPECT_TRUE(Mix(milliseconds(10)).empty());
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(Mix(milliseconds(10)).empty());
  // A new sound starts a new mix, without silence first.
  Add(4, 3, 9);
  EXPECT_EQ(Mix(milliseconds(10)), std::vector<std::int16_t>(3, 9));
}

// A host that does not update for a while is not handed all the silence it missed.
TEST_F(Mixer, AStalledHostGetsNoMoreThanASecondOfSilence) {
  Add(1, 10, 5);
  EXPECT_EQ(Mix().size(), 10u);
  const std::vector<std::int16_t> out = Mix(milliseconds(30000));
  EXPECT_LE(out.size(), 1000u);
}

// A pause ends a sound; after it, the same sound goes on from where the mix has got to.
TEST_F(Mixer, ASoundPausedAndResumedGoesOn) {
  Add(1, 10, 5);
  mixer_.End(1);
  mixer_.End(1);
  EXPECT_EQ(Mix(), std::vector<std::int16_t>(10, 5));
  Add(1, 4, 6);
  Add(2, 4, 1);
  EXPECT_EQ(Mix(milliseconds(10)), std::vector<std::int16_t>(4, 7));
  mixer_.Clear();
  EXPECT_TRUE(Mix(milliseconds(10)).empty());
}

// Sounds at other rates and channel counts are brought to the mix's.
TEST(SoundMixer, EverySoundComesOutAtTheMixFormat) {
  SoundMixer mixer(SoundFormat{48000, 2});
  const Clock::time_point now = Clock::now();
  const std::vector<std::int16_t> mono(44100, 1000);
  const std::vector<std::int16_t> stereo(2 * 22050, -200);
  mixer.Add(1, mono.data(), 44100, 1, 44100, now);
  mixer.Add(2, stereo.data(), 22050, 2, 22050, now);
  mixer.End(1);
  mixer.End(2);
  std::vector<std::int16_t> out;
  mixer.Mix(now, out);
  ASSERT_EQ(out.size(), 2u * 48000);
  EXPECT_EQ(out[48000], 800);
  EXPECT_EQ(out[48001], 800);
}

}  // namespace
