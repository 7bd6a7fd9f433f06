// QUORV_SetOption("audio-format", ...): what names a format and what does not.
#include "sound_format.h"

#include <gtest/gtest.h>

namespace {

using quorvane::ParseSoundFormat;

// Rates from 8000 to 192000 with 1 or 2 channels parse, and leading zeros such as "048000/02" are
// still decimal.
TEST(SoundFormat, RateAndChannelsInTheirRanges) {
  const struct {
    const char* text;
    int rate;
    int channels;
  } kFormats[] = {{"48000/2", 48000, 2}, {"44100/1", 44100, 1}, {"8000/1", 8000, 1},
                  {"192000/2", 192000, 2}, {"22050/2", 22050, 2}, {"048000/02", 48000, 2}};
  for (const auto& format : kFormats) {
    SCOPED_TRACE(format.text);
    const std::optional<quorvane::SoundFormat> parsed = ParseSoundFormat(format.text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->sample_rate, format.rate);
    EXPECT_EQ(parsed->channels, format.channels);
  }
}

// Covers null, empty and half-formats, values one step outside the ranges (7999, 192001, channel 0
// or 3), signs, spaces, other separators, hex, exponent notation and numbers too large for an int,
// each of which must give no format.
TEST(SoundFormat, AnythingElseIsNoFormat) {
  const char* kRefused[] = {nullptr,      "",          "48000",       "48000/",     "/2",
                            "48000/0",    "48000/3",   "7999/2",      "192001/2",   "0/2",
                            "-48000/2",   "+48000/2",  "48000/+2",    " 48000/2",   "48000/2 ",
                            "48000//2",   "48000/2/2", "48 000/2",    "4.8e4/2",    "48000\\2",
                            "48000,2",    "48000/2x",  "0x1F40/2",    "99999999999999999999/2",
                            "48000/99999999999999999999"};
  for (const char* text : kRefused) {
    SCOPED_TRACE(text ? text : "(null)");
    EXPECT_FALSE(ParseSoundFormat(text));
  }
}

}  // namespace
