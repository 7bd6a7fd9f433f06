/*
 * Mixes the page's sounds into one interleaved 16-bit stream. Add passes each sound's samples
 * through that sound's own resampler into a line of float frames at the mix format. Mix advances a
 * real-time clock counted in frames, asks Reach how many frames may go out, and sums that many
 * from every line. The sums are clamped and rounded, and lines that have ended and drained are
 * dropped. When the first sound arrives with no line left, the clock and position restart from
 * zero.
 */
#include "sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvane {

std::int64_t SoundMixer::Frames(Clock::duration duration) const {
  // Goes through microseconds and truncates: 20 ms at 48000 Hz gives 20000 × 48000 / 1000000 = 960
  // frames.
  return std::chrono::duration_cast<std::chrono::microseconds>(duration).count() *
         format_.sample_rate / 1'000'000;
}

void SoundMixer::Add(std::uint64_t sound, const std::int16_t* samples, int frames, int channels,
                     int sample_rate, Clock::time_point now) {
  if (!samples || frames <= 0 || channels <= 0 || sample_rate <= 0) return;
  if (lines_.empty()) {
    clock_ = 0;
    position_ = 0;
    last_mix_ = now;
  }
  auto line = lines_.find(sound);
  if (line == lines_.end()) {
    line = lines_.emplace(sound, Line{SoundResampler(sample_rate, channels, format_), {}, true})
               .first;
  } else if (line->second.resampler.in_rate() != sample_rate ||
             line->second.resampler.in_channels() != channels) {
    // When rate or channel count change, the old resampler's held-back output is flushed into the
    // line first, so the new one's frames follow it without a gap.
    line->second.resampler.Finish(line->second.frames);
    line->second.resampler = SoundResampler(sample_rate, channels, format_);
  }
  line->second.playing = true;
  line->second.resampler.Convert(samples, frames, line->second.frames);
}

void SoundMixer::End(std::uint64_t sound) {
  const auto line = lines_.find(sound);
  if (line == lines_.end() || !line->second.playing) return;
  line->second.playing = false;
  line->second.resampler.Finish(line->second.frames);
}

std::int64_t SoundMixer::Reach() const {
  const std::int64_t late = Frames(kMostLate);
  bool playing = false;
  std::int64_t all_playing_have = std::numeric_limits<std::int64_t>::max();
  std::int64_t furthest = 0;
  for (const auto& [sound, line] : lines_) {
    const std::int64_t has = std::int64_t(line.frames.size()) / format_.channels;
    furthest = std::max(furthest, has);
    if (!line.playing) continue;
    playing = true;
    all_playing_have = std::min(all_playing_have, has);
  }
  // While a sound plays, the mix waits for the shortest playing line, but never lags the furthest
  // by more than kMostLate. At 48 kHz, playing lines holding 1000 and 60000 frames give max(1000,
  // 60000 - 48000) = 12000. With nothing playing, everything queued is mixed.
  std::int64_t reach = std::max(playing ? all_playing_have : furthest, furthest - late);
  if (playing) reach = std::max(reach, clock_ - late - position_);
  return reach;
}

void SoundMixer::Mix(Clock::time_point now, std::vector<std::int16_t>& out) {
  out.clear();
  if (lines_.empty()) return;
  // A stall longer than kMostLate adds only kMostLate.
  clock_ += Frames(std::min<Clock::duration>(now - last_mix_, kMostLate));
  last_mix_ = now;
  const std::int64_t reach = Reach();
  if (reach > 0) {
    const std::size_t samples = std::size_t(reach) * std::size_t(format_.channels);
    sum_.assign(samples, 0.0f);
    for (auto& [sound, line] : lines_) {
      // A line shorter than the reach adds what it has and the rest of the sum stays zero, i.e.
      // silence. Erasing what was taken keeps every line starting at the mix position.
      const std::size_t taken = std::min(samples, line.frames.size());
      for (std::size_t i = 0; i < taken; ++i) sum_[i] += line.frames[i];
      line.frames.erase(line.frames.begin(), line.frames.begin() + std::ptrdiff_t(taken));
    }
    out.resize(samples);
    for (std::size_t i = 0; i < samples; ++i) {
      // Clamping before rounding keeps the value within int16_t.
      out[i] = std::int16_t(std::lrint(std::clamp(sum_[i], -32768.0f, 32767.0f)));
    }
    position_ += reach;
  }
  for (auto line = lines_.begin(); line != lines_.end();) {
    const bool done = !line->second.playing && line->second.frames.empty();
    line = done ? lines_.erase(line) : std::next(line);
  }
}

void SoundMixer::Clear() { lines_.clear(); }

}  // namespace quorvane
