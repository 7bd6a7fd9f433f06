/*
 * Turns raw little-endian sample bytes into signed 16-bit values. ParseSampleFormat maps a
 * GStreamer name to a SampleFormat, SampleSize gives its width, and ReadSamples steps through the
 * buffer by that width, converting each sample with ReadSample. Integer formats keep their top 16
 * bits; floats are clamped and scaled.
 */
#include "audio_samples.h"

#include <cmath>
#include <cstring>

namespace engine {
namespace {

std::uint64_t LittleEndian(const std::uint8_t* bytes, std::size_t size) {
  std::uint64_t value = 0;
  // Reads from the last byte down, so bytes[0] lands lowest: {0x34, 0x12} gives 0x1234.
  for (std::size_t i = size; i > 0; --i) value = value << 8 | bytes[i - 1];
  return value;
}

std::int16_t FromFloat(double value) {
  if (std::isnan(value)) return 0;
  // Clamping before scaling keeps the result within ±32767: 1.5 gives 32767, and -1.0 gives
  // -32767, never -32768.
  return std::int16_t(std::lrint(std::fmax(-1.0, std::fmin(1.0, value)) * 32767.0));
}

std::int16_t ReadSample(SampleFormat format, const std::uint8_t* at) {
  switch (format) {
    case SampleFormat::kU8:
      // Subtracting 128 centers unsigned bytes: 0 becomes -32768, 128 becomes 0 and 255 becomes
      // 32512.
      return std::int16_t((at[0] - 128) * 256);
    case SampleFormat::kS16:
      return std::int16_t(LittleEndian(at, 2));
    case SampleFormat::kS24:
      // The top 16 of the 24 bits.
      return std::int16_t(LittleEndian(at + 1, 2));
    case SampleFormat::kS32:
      // Bytes 2 and 3 are the high half of a little-endian 32-bit value.
      return std::int16_t(LittleEndian(at + 2, 2));
    case SampleFormat::kF32: {
      const std::uint32_t bits = std::uint32_t(LittleEndian(at, 4));
      float value;
      std::memcpy(&value, &bits, sizeof value);
      return FromFloat(value);
    }
    case SampleFormat::kF64: {
      const std::uint64_t bits = LittleEndian(at, 8);
      double value;
      std::memcpy(&value, &bits, sizeof value);
      return FromFloat(value);
    }
  }
  return 0;
}

}  // namespace

std::optional<SampleFormat> ParseSampleFormat(const char* name) {
  static const struct {
    const char* name;
    SampleFormat format;
  } kFormats[] = {{"U8", SampleFormat::kU8},     {"S16LE", SampleFormat::kS16},
                  {"S24LE", SampleFormat::kS24}, {"S32LE", SampleFormat::kS32},
                  {"F32LE", SampleFormat::kF32}, {"F64LE", SampleFormat::kF64}};
  for (const auto& known : kFormats) {
    // A null name matches nothing and yields nullopt.
    if (name && std::strcmp(name, known.name) == 0) return known.format;
  }
  return std::nullopt;
}

std::size_t SampleSize(SampleFormat format) {
  switch (format) {
    case SampleFormat::kU8:
      return 1;
    case SampleFormat::kS16:
      return 2;
    case SampleFormat::kS24:
      return 3;
    case SampleFormat::kS32:
    case SampleFormat::kF32:
      return 4;
    case SampleFormat::kF64:
      return 8;
  }
  return 1;
}

void ReadSamples(SampleFormat format, const std::uint8_t* bytes, std::size_t count,
                 std::vector<std::int16_t>& out) {
  const std::size_t size = SampleSize(format);
  out.resize(count);
  // `bytes` must hold at least count * SampleSize(format) bytes.
  for (std::size_t i = 0; i < count; ++i) out[i] = ReadSample(format, bytes + i * size);
}

}  // namespace engine
