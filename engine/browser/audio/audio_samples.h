// The sample formats WebKit's audio sink hands over, read as signed 16-bit samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

// Interleaved little-endian formats, by GStreamer's names: U8, S16LE, S24LE (3 bytes), S32LE,
// F32LE and F64LE.
enum class SampleFormat { kU8, kS16, kS24, kS32, kF32, kF64 };

// The format of GStreamer's `name`, or nothing for a format outside the list above.
std::optional<SampleFormat> ParseSampleFormat(const char* name);

// Bytes of one sample.
std::size_t SampleSize(SampleFormat format);

// Replaces `out` with the `count` samples at `bytes`. Floats are clamped to [-1, 1]; NaN is 0.
void ReadSamples(SampleFormat format, const std::uint8_t* bytes, std::size_t count,
                 std::vector<std::int16_t>& out);

}  // namespace engine
