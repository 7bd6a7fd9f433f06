#include "pixel_convert.h"

#include <immintrin.h>

namespace quorvane {
namespace {

using Kernel = void (*)(const std::uint8_t*, std::uint8_t*, std::size_t);

void ConvertPortable(const std::uint8_t* bgra, std::uint8_t* rgba, std::size_t count) {
  for (std::size_t i = 0; i < 4 * count; i += 4) {
    rgba[i] = bgra[i + 2];
    rgba[i + 1] = bgra[i + 1];
    rgba[i + 2] = bgra[i];
    rgba[i + 3] = bgra[i + 3];
  }
}

#if defined(__x86_64__) || defined(__i386__)
#define QUORVANE_SHUFFLE_ORDER 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15

__attribute__((target("ssse3"))) void ConvertSsse3(const std::uint8_t* bgra, std::uint8_t* rgba,
                                                   std::size_t count) {
  const __m128i order = _mm_setr_epi8(QUORVANE_SHUFFLE_ORDER);
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgra + 4 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rgba + 4 * i), _mm_shuffle_epi8(pixels, order));
  }
  ConvertPortable(bgra + 4 * i, rgba + 4 * i, count - i);
}

__attribute__((target("avx2"))) void ConvertAvx2(const std::uint8_t* bgra, std::uint8_t* rgba,
                                                 std::size_t count) {
  const __m256i order = _mm256_setr_epi8(QUORVANE_SHUFFLE_ORDER, QUORVANE_SHUFFLE_ORDER);
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const auto* in = reinterpret_cast<const __m256i*>(bgra + 4 * i);
    auto* out = reinterpret_cast<__m256i*>(rgba + 4 * i);
    const __m256i a = _mm256_loadu_si256(in);
    const __m256i b = _mm256_loadu_si256(in + 1);
    _mm256_storeu_si256(out, _mm256_shuffle_epi8(a, order));
    _mm256_storeu_si256(out + 1, _mm256_shuffle_epi8(b, order));
  }
  ConvertSsse3(bgra + 4 * i, rgba + 4 * i, count - i);
}
#undef QUORVANE_SHUFFLE_ORDER

Kernel ChooseKernel() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return &ConvertAvx2;
  if (__builtin_cpu_supports("ssse3")) return &ConvertSsse3;
  return &ConvertPortable;
}
#else
Kernel ChooseKernel() { return &ConvertPortable; }
#endif

}  // namespace

void ConvertBgraToRgba(const std::uint8_t* bgra, std::uint8_t* rgba, std::size_t pixel_count) {
  static const Kernel kernel = ChooseKernel();
  kernel(bgra, rgba, pixel_count);
}

}  // namespace quorvane
