// The page's sounds mixed into one stream at the host's format.
//
// Each sound keeps a line of its own: its frames, at the mix's format, follow one another without
// a gap from where the mix stood when the sound began. The mix goes as far as every sound that
// plays has come, so that sounds which arrive in bursts at different moments still line up as
// they played; but no sound is waited for when it lags more than kMostLate behind the furthest
// one, and while a sound plays the mix never falls more than kMostLate behind real time: what is
// missing then is silence. Once every sound has ended and has been mixed, the mix gives nothing
// until a sound plays again.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

#include "sound_format.h"
#include "sound_resampler.h"

namespace quorvane {

class SoundMixer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kMostLate = std::chrono::seconds(1);

  explicit SoundMixer(SoundFormat format) : format_(format) {}
  const SoundFormat& format() const { return format_; }

  // More of `sound`, at its own rate and channel count.
  void Add(std::uint64_t sound, const std::int16_t* samples, int frames, int channels,
           int sample_rate, Clock::time_point now);
  // The sound stopped: what it sent is still mixed, but it is waited for no more.
  void End(std::uint64_t sound);
  // Replaces `out` with what is mixed by `now`, interleaved at the format, sums beyond 16 bits
  // clamped. Empty when nothing can be mixed yet, and while no sound plays.
  void Mix(Clock::time_point now, std::vector<std::int16_t>& out);
  // Forgets every sound.
  void Clear();

 private:
  struct Line {
    SoundResampler resampler;
    std::vector<float> frames;  // interleaved at format_, from the mix's position on
    bool playing;
  };
  std::int64_t Frames(Clock::duration duration) const;
  // The frames the mix can go on by now.
  std::int64_t Reach() const;

  const SoundFormat format_;
  std::map<std::uint64_t, Line> lines_;
  // Real time since the mix began, in frames; a Mix counts at most kMostLate of it, so that a
  // host that stalled is not handed the silence it missed.
  std::int64_t clock_ = 0;
  std::int64_t position_ = 0;  // frames mixed since it began
  Clock::time_point last_mix_;
  std::vector<float> sum_;
};

}  // namespace quorvane
