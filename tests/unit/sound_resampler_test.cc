// One sound brought to the mix's rate and channel count.
#include "sound_resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using quorvane::SoundFormat;
using quorvane::SoundResampler;

std::vector<std::int16_t> Tone(double frequency, int rate, int frames, double amplitude) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    samples[std::size_t(i)] =
        std::int16_t(std::lrint(amplitude * std::sin(2 * M_PI * frequency * i / rate)));
  }
  return samples;
}

std::vector<float> Whole(SoundResampler& resampler, const std::vector<std::int16_t>& samples,
                         int channels) {
  std::vector<float> out;
  resampler.Convert(samples.data(), int(samples.size()) / channels, out);
  resampler.Finish(out);
  return out;
}

TEST(SoundResampler, ChannelsAtTheSameRate) {
  const struct {
    int in_channels;
    std::vector<std::int16_t> in;
    int out_channels;
    std::vector<float> out;
  } kCases[] = {
      {1, {100, -200}, 2, {100, 100, -200, -200}},
      {2, {100, 300, -200, 0}, 1, {200, -100}},
      {2, {100, 300, -200, 0}, 2, {100, 300, -200, 0}},
      {3, {30, 60, 90}, 1, {60}},
      {4, {1, 2, 3, 4, 5, 6, 7, 8}, 2, {1, 2, 5, 6}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.in_channels) + " to " + std::to_string(c.out_channels));
    SoundResampler resampler(44100, c.in_channels, SoundFormat{44100, c.out_channels});
    EXPECT_EQ(Whole(resampler, c.in, c.in_channels), c.out);
  }
}

// Frequency, level and length stay: a tone comes out as that tone sampled at the new rate, to a
// fraction of a 16-bit step away from its edges; between rates that share few positions (44.1
// and 48 kHz) and rates that share none (44099 Hz).
TEST(SoundResampler, AToneComesOutAsTheSameToneAtTheNewRate) {
  const struct {
    int from;
    int to;
    double frequency;
  } kCases[] = {{44100, 48000, 440},   {48000, 44100, 1000}, {22050, 48000, 3000},
                {96000, 48000, 15000}, {8000, 44100, 440},   {44099, 48000, 5000}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    SoundResampler resampler(c.from, 1, SoundFormat{c.to, 1});
    const std::vector<float> out = Whole(resampler, Tone(c.frequency, c.from, c.from, 8000), 1);
    EXPECT_EQ(out.size(), std::size_t(c.to)) << "a second stays a second";
    double worst = 0;
    for (int i = c.to / 20; i < c.to - c.to / 20; ++i) {
      const double expected = 8000 * std::sin(2 * M_PI * c.frequency * i / c.to);
      worst = std::max(worst, std::abs(out[std::size_t(i)] - expected));
    }
    EXPECT_LT(worst, 2.0);
  }
}

// What cannot be told at the lower rate is removed rather than folded onto other frequencies.
TEST(SoundResampler, WhatTheLowerRateCannotHoldIsRemoved) {
  SoundResampler resampler(96000, 1, SoundFormat{48000, 1});
  const std::vector<float> out = Whole(resampler, Tone(30000, 96000, 96000, 16000), 1);
  float peak = 0;
  for (std::size_t i = 4800; i < out.size() - 4800; ++i) peak = std::max(peak, std::abs(out[i]));
  EXPECT_LT(peak, 16000 / 10000.0) << "less than a ten-thousandth is left";
}

// A sound cut into packets of any size comes out exactly as it would whole.
TEST(SoundResampler, PacketsOfAnySizeGiveTheSameSound) {
  const std::vector<std::int16_t> tone = Tone(440, 44100, 10000, 12000);
  std::vector<std::int16_t> stereo;
  for (std::int16_t sample : tone) {
    stereo.push_back(sample);
    stereo.push_back(std::int16_t(-sample));
  }
  SoundResampler whole(44100, 2, SoundFormat{48000, 2});
  const std::vector<float> expected = Whole(whole, stereo, 2);
  SoundResampler cut(44100, 2, SoundFormat{48000, 2});
  std::vector<float> out;
  std::size_t at = 0;
  for (int size = 1; at < tone.size(); size = size * 3 % 997 + 1) {
    const std::size_t frames = std::min(std::size_t(size), tone.size() - at);
    cut.Convert(&stereo[at * 2], int(frames), out);
    at += frames;
  }
  cut.Finish(out);
  EXPECT_EQ(out, expected);
  // Finished, it starts again as new.
  EXPECT_EQ(Whole(cut, stereo, 2), expected);
}

}  // namespace
