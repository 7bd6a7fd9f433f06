/*
 * Converts 4-byte blue-green-red-alpha pixels to red-green-blue-alpha by swapping the first and
 * third byte of each pixel. On first use, each entry point picks a kernel for the running
 * processor (AVX2, SSSE3 or one pixel at a time) and keeps it in a function-local static. The
 * change-tracking path runs a row kernel per row that writes only pixels differing from what the
 * destination already holds and reports that row's changed span. ConvertBgraToRgbaChanges merges
 * those spans into one bounding rectangle.
 */
#include "pixel_convert.h"

#include <immintrin.h>

#include <cstring>

namespace quorvane {
namespace {

using Kernel = void (*)(const std::uint8_t*, std::uint8_t*, std::size_t);

// The changed span of one row: the first changed pixel and one past the last, equal when none.
struct Span {
  int begin;
  int end;
};
using RowKernel = Span (*)(const std::uint8_t*, std::uint8_t*, int);

// Packs red, green, blue, alpha from low byte to high. On a little-endian machine the value's
// bytes in memory are then the converted pixel, so memcpy can compare it with the destination and
// write it there.
std::uint32_t Swizzled(const std::uint8_t* bgra) {
  return std::uint32_t(bgra[2]) | std::uint32_t(bgra[1]) << 8 | std::uint32_t(bgra[0]) << 16 |
         std::uint32_t(bgra[3]) << 24;
}

// One row from pixel `from` on, a pixel at a time.
Span ConvertRowPortable(const std::uint8_t* bgra, std::uint8_t* rgba, int from, int width,
                        Span span) {
  for (int x = from; x < width; ++x) {
    const std::uint32_t pixel = Swizzled(bgra + 4 * x);
    std::uint32_t old;
    std::memcpy(&old, rgba + 4 * x, 4);
    if (pixel == old) continue;
    std::memcpy(rgba + 4 * x, &pixel, 4);
    // An empty span means nothing changed yet, so the first change sets begin; end always moves
    // past the latest change. If pixels 3 and 7 change, the span is {3, 8}.
    if (span.begin == span.end) span.begin = x;
    span.end = x + 1;
  }
  return span;
}

Span ConvertRowChangesPortable(const std::uint8_t* bgra, std::uint8_t* rgba, int width) {
  return ConvertRowPortable(bgra, rgba, 0, width, Span{0, 0});
}

void ConvertPortable(const std::uint8_t* bgra, std::uint8_t* rgba, std::size_t count) {
  for (std::size_t i = 0; i < 4 * count; i += 4) {
    rgba[i] = bgra[i + 2];
    rgba[i + 1] = bgra[i + 1];
    rgba[i + 2] = bgra[i];
    rgba[i + 3] = bgra[i + 3];
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Per 16-byte lane, each 4-byte pixel takes its bytes 2, 1, 0, 3, so blue and red trade places;
// the 32-byte shuffle works inside 16-byte lanes, hence the order given twice.
#define QUORVANE_SHUFFLE_ORDER 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15

__attribute__((target("ssse3"))) void ConvertSsse3(const std::uint8_t* bgra, std::uint8_t* rgba,
                                                   std::size_t count) {
  const __m128i order = _mm_setr_epi8(QUORVANE_SHUFFLE_ORDER);
  std::size_t i = 0;
  // Four pixels per 16-byte register; the 0 to 3 pixels left over go a pixel at a time.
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
  // Sixteen pixels per pass in two 32-byte registers; fewer than 16 left over fall through to the
  // 4-pixel loop and then the per-pixel one.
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

// Sixteen pixels at a time: shuffled and compared with what the row held; a group that is the
// same throughout costs one test, a changed one is stored whole. Both ends of the changed span
// come from the masks of the first and last changed group.
__attribute__((target("avx2"))) Span ConvertRowChangesAvx2(const std::uint8_t* bgra,
                                                           std::uint8_t* rgba, int width) {
  const __m256i order = _mm256_setr_epi8(QUORVANE_SHUFFLE_ORDER, QUORVANE_SHUFFLE_ORDER);
  Span span{0, 0};
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const auto* in = reinterpret_cast<const __m256i*>(bgra + 4 * x);
    auto* out = reinterpret_cast<__m256i*>(rgba + 4 * x);
    const __m256i low = _mm256_shuffle_epi8(_mm256_loadu_si256(in), order);
    const __m256i high = _mm256_shuffle_epi8(_mm256_loadu_si256(in + 1), order);
    // Comparing 32-bit lanes compares whole pixels; the float movemask takes each lane's sign bit,
    // giving one bit per pixel: bits 0 to 7 for the first eight, 8 to 15 for the rest.
    const __m256i low_same = _mm256_cmpeq_epi32(low, _mm256_loadu_si256(out));
    const __m256i high_same = _mm256_cmpeq_epi32(high, _mm256_loadu_si256(out + 1));
    const unsigned same = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(low_same))) |
                          unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(high_same))) << 8;
    if (same == 0xFFFF) continue;
    _mm256_storeu_si256(out, low);
    _mm256_storeu_si256(out + 1, high);
    const unsigned changed = ~same & 0xFFFF;
    if (span.begin == span.end) span.begin = x + __builtin_ctz(changed);
    // 32 minus the leading zeros is one past the highest changed bit. With x = 16 and pixels 2 and
    // 5 of the group changed (changed = 0x24), begin is 16 + 2 = 18 and end is 16 + 32 - 26 = 22.
    span.end = x + 32 - __builtin_clz(changed);
  }
  // The tail of fewer than 16 pixels carries on with the span found so far.
  return ConvertRowPortable(bgra, rgba, x, width, span);
}
#undef QUORVANE_SHUFFLE_ORDER

RowKernel ChooseRowKernel() {
  // Feature tests are preceded by the CPU model initialisation the builtins use.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? &ConvertRowChangesAvx2 : &ConvertRowChangesPortable;
}

Kernel ChooseKernel() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return &ConvertAvx2;
  if (__builtin_cpu_supports("ssse3")) return &ConvertSsse3;
  return &ConvertPortable;
}
#else
Kernel ChooseKernel() { return &ConvertPortable; }
RowKernel ChooseRowKernel() { return &ConvertRowChangesPortable; }
#endif

}  // namespace

void ConvertBgraToRgba(const std::uint8_t* bgra, std::uint8_t* rgba, std::size_t pixel_count) {
  static const Kernel kernel = ChooseKernel();
  kernel(bgra, rgba, pixel_count);
}

void FitFrameBuffer(std::vector<std::uint8_t>& buffer, std::size_t bytes) {
  // When more than twice the needed capacity is held, swapping with an empty vector releases it,
  // so resize then allocates just `bytes`. The old contents are lost in that case; otherwise
  // resize keeps them.
  if (buffer.capacity() > 2 * bytes) std::vector<std::uint8_t>().swap(buffer);
  buffer.resize(bytes);
}

PixelRect ConvertBgraToRgbaChanges(const std::uint8_t* bgra, std::uint8_t* rgba, int width,
                                   int height) {
  static const RowKernel kernel = ChooseRowKernel();
  // Left and top start past any real value; top still equal to height means no row has changed
  // yet.
  int left = width, right = 0, top = height, bottom = 0;
  // row_bytes is size_t, so the row offsets below are computed in size_t rather than int.
  const std::size_t row_bytes = std::size_t(width) * 4;
  for (int y = 0; y < height; ++y) {
    const Span span = kernel(bgra + y * row_bytes, rgba + y * row_bytes, width);
    if (span.begin == span.end) continue;
    if (top == height) top = y;
    bottom = y + 1;
    if (span.begin < left) left = span.begin;
    if (span.end > right) right = span.end;
  }
  // With no changed row, the result is the all-zero, empty rectangle.
  if (top == height) return PixelRect{};
  return PixelRect{left, top, right - left, bottom - top};
}

}  // namespace quorvane
