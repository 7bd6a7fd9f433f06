// One of the page's sounds brought to the mix's rate and channel count. The state kept between
// packets makes a sound cut into packets come out exactly as it would have whole.
#pragma once

#include <cstdint>
#include <vector>

#include "sound_format.h"

namespace quorvane {

class SoundResampler {
 public:
  SoundResampler(int in_rate, int in_channels, SoundFormat out);

  int in_rate() const { return in_rate_; }
  int in_channels() const { return in_channels_; }

  // Appends to `out`, interleaved at the out format, the frames that `frames` more frames of the
  // sound make ready. Channels: mono out is the mean of all channels in; stereo out from mono is
  // the one channel on both sides, from stereo or more the first two channels.
  void Convert(const std::int16_t* samples, int frames, std::vector<float>& out);
  // The sound ended: appends the frames still kept back, and starts again as new.
  void Finish(std::vector<float>& out);

 private:
  void Produce(std::int64_t until_output, std::vector<float>& out);
  // The first input frame that output frame `output` reads.
  std::int64_t FirstTap(std::int64_t output) const;

  int in_rate_;
  int in_channels_;
  SoundFormat out_;
  // Input frames read on each side of an output frame's time.
  int half_taps_ = 0;
  // The weights of output frame `output`, 2 × half_taps_ of them.
  const float* WeightsOf(std::int64_t output);

  // Windowed-sinc weights, 2 × half_taps_ per row: a row for each position an output frame takes
  // between two input frames, or, when there are too many, for phases_ + 1 evenly spaced ones
  // (see the .cc).
  std::vector<float> weights_;
  int phases_ = 0;
  int step_ = 1;  // gcd of the two rates
  // Interpolated weights, when the rows are not exact.
  std::vector<float> blended_;
  // Input frames in the out channel count, from input frame input_start_ on; frames before the
  // sound's first are silence.
  std::vector<float> input_;
  std::int64_t input_start_ = 0;
  std::int64_t input_frames_ = 0;  // of the sound so far
  std::int64_t next_output_ = 0;
};

}  // namespace quorvane
