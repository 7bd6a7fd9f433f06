#include "sound_resampler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quorvane {
namespace {

// Zero crossings of the sinc on each side at full bandwidth, the Kaiser window's shape, and the
// fraction of the lower Nyquist frequency kept: with them what passes is flat to 0.01 dB up to
// about 20 kHz at 44.1 kHz, and what would alias is more than 80 dB down.
constexpr int kZeroCrossings = 16;
constexpr double kKaiserBeta = 8.6;
constexpr double kBandwidth = 0.95;
// The output frames' positions between two input frames repeat after out / gcd(in, out) frames
// (160 from 44.1 to 48 kHz): up to this many, each has its weights made once. Past it, weights
// are tabled at kPhases positions and interpolated.
constexpr int kMostExactPhases = 1024;
constexpr int kPhases = 256;

double BesselI0(double x) {
  double sum = 1;
  double term = 1;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

double Sinc(double x) { return x == 0 ? 1 : std::sin(M_PI * x) / (M_PI * x); }

}  // namespace

SoundResampler::SoundResampler(int in_rate, int in_channels, SoundFormat out)
    : in_rate_(in_rate), in_channels_(in_channels), out_(out) {
  if (in_rate_ == out_.sample_rate) return;
  const double cutoff = kBandwidth * std::min(1.0, double(out_.sample_rate) / in_rate_);
  half_taps_ = int(std::ceil(kZeroCrossings / cutoff));
  const int taps = 2 * half_taps_;
  step_ = std::gcd(in_rate_, out_.sample_rate);
  const int exact_phases = out_.sample_rate / step_;
  phases_ = exact_phases <= kMostExactPhases ? exact_phases : kPhases;
  // Interpolated, the table holds one more row: the next input frame's first position.
  const int rows = phases_ + (exact_phases <= kMostExactPhases ? 0 : 1);
  weights_.resize(std::size_t(rows) * std::size_t(taps));
  for (int phase = 0; phase < rows; ++phase) {
    float* row = &weights_[std::size_t(phase) * std::size_t(taps)];
    double sum = 0;
    for (int tap = 0; tap < taps; ++tap) {
      // How far, in input frames, the output's time lies after this tap's frame.
      const double distance = double(phase) / phases_ + (half_taps_ - 1 - tap);
      const double edge = distance / half_taps_;
      const double window =
          std::abs(edge) < 1
              ? BesselI0(kKaiserBeta * std::sqrt(1 - edge * edge)) / BesselI0(kKaiserBeta)
              : 0;
      row[tap] = float(cutoff * Sinc(cutoff * distance) * window);
      sum += row[tap];
    }
    // Every phase passes a constant unchanged.
    for (int tap = 0; tap < taps; ++tap) row[tap] = float(row[tap] / sum);
  }
  if (exact_phases > kMostExactPhases) blended_.resize(std::size_t(taps));
  input_start_ = -half_taps_;
  input_.assign(std::size_t(half_taps_) * std::size_t(out_.channels), 0.0f);
}

const float* SoundResampler::WeightsOf(std::int64_t output) {
  const int taps = 2 * half_taps_;
  const std::int64_t offset = output * in_rate_ % out_.sample_rate;
  if (blended_.empty()) return &weights_[std::size_t(offset / step_) * std::size_t(taps)];
  const double phase = double(offset) * phases_ / out_.sample_rate;
  const int row = int(phase);
  const float blend = float(phase - row);
  const float* before = &weights_[std::size_t(row) * std::size_t(taps)];
  const float* after = before + taps;
  for (int tap = 0; tap < taps; ++tap) {
    blended_[std::size_t(tap)] = before[tap] + blend * (after[tap] - before[tap]);
  }
  return blended_.data();
}

std::int64_t SoundResampler::FirstTap(std::int64_t output) const {
  return output * in_rate_ / out_.sample_rate - half_taps_ + 1;
}

void SoundResampler::Convert(const std::int16_t* samples, int frames, std::vector<float>& out) {
  std::vector<float>& to = in_rate_ == out_.sample_rate ? out : input_;
  to.reserve(to.size() + std::size_t(frames) * std::size_t(out_.channels));
  for (int frame = 0; frame < frames; ++frame) {
    const std::int16_t* in = samples + std::size_t(frame) * std::size_t(in_channels_);
    if (out_.channels == 1) {
      float sum = 0;
      for (int channel = 0; channel < in_channels_; ++channel) sum += in[channel];
      to.push_back(sum / float(in_channels_));
    } else {
      to.push_back(in[0]);
      to.push_back(in[in_channels_ > 1 ? 1 : 0]);
    }
  }
  if (in_rate_ == out_.sample_rate) return;
  input_frames_ += frames;
  // Output frame k reads input frames up to floor(k × in / out) + half_taps_: it is ready once
  // that one has come.
  const std::int64_t last_input = input_start_ + std::int64_t(input_.size()) / out_.channels - 1;
  const std::int64_t after_last_center = last_input - half_taps_ + 1;
  if (after_last_center <= 0) return;
  Produce((after_last_center * out_.sample_rate + in_rate_ - 1) / in_rate_, out);
}

void SoundResampler::Finish(std::vector<float>& out) {
  if (in_rate_ == out_.sample_rate) return;
  input_.insert(input_.end(), std::size_t(half_taps_) * std::size_t(out_.channels), 0.0f);
  // Every output frame whose time falls within the sound.
  Produce((input_frames_ * out_.sample_rate + in_rate_ - 1) / in_rate_, out);
  input_start_ = -half_taps_;
  input_.assign(std::size_t(half_taps_) * std::size_t(out_.channels), 0.0f);
  input_frames_ = 0;
  next_output_ = 0;
}

// Output frames up to `until_output` (exclusive), whose inputs are all in input_.
void SoundResampler::Produce(std::int64_t until_output, std::vector<float>& out) {
  const int taps = 2 * half_taps_;
  const int channels = out_.channels;
  for (; next_output_ < until_output; ++next_output_) {
    const float* weights = WeightsOf(next_output_);
    const float* in =
        &input_[std::size_t(FirstTap(next_output_) - input_start_) * std::size_t(channels)];
    if (channels == 2) {
      float left = 0;
      float right = 0;
      for (int tap = 0; tap < taps; ++tap) {
        left += weights[tap] * in[2 * tap];
        right += weights[tap] * in[2 * tap + 1];
      }
      out.push_back(left);
      out.push_back(right);
    } else {
      float sum = 0;
      for (int tap = 0; tap < taps; ++tap) sum += weights[tap] * in[tap];
      out.push_back(sum);
    }
  }
  // Input no later output frame reads.
  const std::int64_t unused = FirstTap(next_output_) - input_start_;
  if (unused > 0) {
    input_.erase(input_.begin(), input_.begin() + unused * channels);
    input_start_ += unused;
  }
}

}  // namespace quorvane
