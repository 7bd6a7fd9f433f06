// Page sound in the formats WebKit hands over, read as signed 16-bit samples.
#include "audio_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using engine::ParseSampleFormat;
using engine::ReadSamples;
using engine::SampleFormat;
using engine::SampleSize;

std::vector<std::int16_t> Read(SampleFormat format, const std::vector<std::uint8_t>& bytes) {
  std::vector<std::int16_t> out = {123};  // replaced, not appended to
  ReadSamples(format, bytes.data(), bytes.size() / SampleSize(format), out);
  return out;
}

template <class T>
std::vector<std::uint8_t> Bytes(std::initializer_list<T> values) {
  std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
  std::memcpy(bytes.data(), values.begin(), bytes.size());  // the host is little-endian
  return bytes;
}

TEST(AudioSamples, FormatsByTheirGStreamerNames) {
  EXPECT_EQ(ParseSampleFormat("S16LE"), SampleFormat::kS16);
  EXPECT_EQ(ParseSampleFormat("F32LE"), SampleFormat::kF32);
  EXPECT_EQ(ParseSampleFormat("F64LE"), SampleFormat::kF64);
  EXPECT_EQ(ParseSampleFormat("S24LE"), SampleFormat::kS24);
  EXPECT_EQ(ParseSampleFormat("S32LE"), SampleFormat::kS32);
  EXPECT_EQ(ParseSampleFormat("U8"), SampleFormat::kU8);
  EXPECT_EQ(ParseSampleFormat("S16BE"), std::nullopt);
  EXPECT_EQ(ParseSampleFormat("interleaved"), std::nullopt);
  EXPECT_EQ(ParseSampleFormat(""), std::nullopt);
  EXPECT_EQ(ParseSampleFormat(nullptr), std::nullopt);
}

TEST(AudioSamples, IntegersKeepTheirTopSixteenBits) {
  EXPECT_EQ(Read(SampleFormat::kS16, Bytes<std::int16_t>({0, 1, -1, 32767, -32768})),
            (std::vector<std::int16_t>{0, 1, -1, 32767, -32768}));
  EXPECT_EQ(Read(SampleFormat::kS32, Bytes<std::int32_t>({0, 0x12345678, -65536, INT32_MIN})),
            (std::vector<std::int16_t>{0, 0x1234, -1, -32768}));
  EXPECT_EQ(Read(SampleFormat::kS24, {0x00, 0x00, 0x00, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF,
                                      0x00, 0x00, 0x80}),
            (std::vector<std::int16_t>{0, 0x1234, -1, -32768}));
  EXPECT_EQ(Read(SampleFormat::kU8, {128, 255, 0, 129}),
            (std::vector<std::int16_t>{0, 32512, -32768, 256}));
}

TEST(AudioSamples, FloatsAreClampedAndNanIsSilence) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Read(SampleFormat::kF32, Bytes<float>({0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 3.0f, -inf, nan})),
            (std::vector<std::int16_t>{0, 16384, -16384, 32767, -32767, 32767, -32767, 0}));
  EXPECT_EQ(Read(SampleFormat::kF64, Bytes<double>({0.25, -2.0})),
            (std::vector<std::int16_t>{8192, -32767}));
}

TEST(AudioSamples, NothingToReadGivesNothing) {
  EXPECT_TRUE(Read(SampleFormat::kF32, {}).empty());
}

}  // namespace
