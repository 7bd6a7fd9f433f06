// The format of the mixed page sound a host receives, as QUORV_SetOption("audio-format") names it.
#pragma once

#include <optional>

namespace quorvane {

struct SoundFormat {
  int sample_rate;
  int channels;
};

constexpr SoundFormat kDefaultSoundFormat{48000, 2};
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 192000;
constexpr int kMaxChannels = 2;

// "RATE/CHANNELS" in decimal digits, as in "48000/2": a rate from kMinSampleRate to
// kMaxSampleRate and 1 or 2 channels. Anything else (signs, spaces, more text) is no format.
std::optional<SoundFormat> ParseSoundFormat(const char* text);

}  // namespace quorvane
