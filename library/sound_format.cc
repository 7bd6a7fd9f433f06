#include "sound_format.h"

#include <cctype>

namespace quorvane {
namespace {

// The decimal number at `text`, at most `most`, moving `text` past it; nothing without digits or
// past `most`.
std::optional<int> ReadNumber(const char*& text, int most) {
  if (!std::isdigit(static_cast<unsigned char>(*text))) return std::nullopt;
  long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    value = value * 10 + (*text - '0');
    if (value > most) return std::nullopt;
  }
  return int(value);
}

}  // namespace

std::optional<SoundFormat> ParseSoundFormat(const char* text) {
  if (!text) return std::nullopt;
  const std::optional<int> rate = ReadNumber(text, kMaxSampleRate);
  if (!rate || *rate < kMinSampleRate || *text++ != '/') return std::nullopt;
  const std::optional<int> channels = ReadNumber(text, kMaxChannels);
  if (!channels || *channels < 1 || *text != '\0') return std::nullopt;
  return SoundFormat{*rate, *channels};
}

}  // namespace quorvane
