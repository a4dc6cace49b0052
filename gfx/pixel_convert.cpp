/*
 * Turns RGB565 rows into 32-bit pixels, either one to one, enlarged by a whole factor, or resized
 * to arbitrary dimensions. The whole-factor path converts each source row once through the row
 * converters and then copies the result downwards, while the resizing path looks up a source pixel
 * for every target pixel. With SSE2, eight pixels are expanded at a time and a scalar loop
 * finishes the row.
 */
#include "gfx/pixel_convert.h"

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Eight RGB565 pixels to eight 0xFFRRGGBB values, in two halves of four.
inline void expandEight(__m128i p, __m128i& lo, __m128i& hi) {
  const __m128i m5 = _mm_set1_epi16(0x1F), m6 = _mm_set1_epi16(0x3F);
  const __m128i r = _mm_and_si128(_mm_srli_epi16(p, 11), m5);
  const __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), m6);
  const __m128i b = _mm_and_si128(p, m5);
  // Same widening as widen565, in 16-bit lanes: r = 31 gives 248 | 7 = 255, and g = 32 gives 128 |
  // 2 = 130.
  const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
  const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
  const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
  const __m128i gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);            // GGBB
  const __m128i ar = _mm_or_si128(_mm_set1_epi16(static_cast<short>(0xFF00)), r8);  // AARR
  // The low word of each pair comes first in memory, so GGBB then AARR reads as 0xAARRGGBB; lo
  // takes pixels 0 to 3, hi 4 to 7.
  lo = _mm_unpacklo_epi16(gb, ar);
  hi = _mm_unpackhi_epi16(gb, ar);
}
#endif

}  // namespace

void convertRow565ToArgbScalar(const uint16_t* src, uint32_t* dst, int count) {
  for (int i = 0; i < count; ++i) dst[i] = expand565ToArgb(src[i]);
}

void convertRow565ToArgb(const uint16_t* src, uint32_t* dst, int count) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= count; i += 8) {
    __m128i lo, hi;
    expandEight(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), lo, hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), hi);
  }
#endif
  // Takes what is left after the blocks of eight: 5 of 13 pixels, or the whole row without SSE2.
  convertRow565ToArgbScalar(src + i, dst + i, count - i);
}

void convertRow565ToRgba(const uint16_t* src, uint32_t* dst, int count) {
  for (int i = 0; i < count; ++i) dst[i] = expand565ToRgba(src[i]);
}

void convertRow565ToArgbWidened(const uint16_t* src, uint32_t* dst, int count, int factor) {
  if (factor == 1) {
    convertRow565ToArgb(src, dst, count);
    return;
  }
  int i = 0;
#if defined(__SSE2__)
  if (factor == 2) {
    for (; i + 8 <= count; i += 8) {
      __m128i lo, hi;
      expandEight(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), lo, hi);
      auto* out = reinterpret_cast<__m128i*>(dst + 2 * i);
      // Pairing a half with itself doubles its pixels: p0 p0 p1 p1, then p2 p2 p3 p3.
      _mm_storeu_si128(out, _mm_unpacklo_epi32(lo, lo));
      _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(lo, lo));
      _mm_storeu_si128(out + 2, _mm_unpacklo_epi32(hi, hi));
      _mm_storeu_si128(out + 3, _mm_unpackhi_epi32(hi, hi));
    }
  }
#endif
  // Goes on from i: with 10 pixels at factor 2 the blocks filled dst[0..15], and this writes
  // dst[16..19].
  for (; i < count; ++i) {
    const uint32_t v = expand565ToArgb(src[i]);
    for (int k = 0; k < factor; ++k) dst[i * factor + k] = v;
  }
}

void convertScaled565ToArgb(const uint16_t* src, int srcPitch, int width, int height, uint32_t* dst,
                            int dstPitch, int factor) {
  // Both pitches are in bytes, so rows are stepped through byte pointers.
  const auto* in = reinterpret_cast<const uint8_t*>(src);
  auto* out = reinterpret_cast<uint8_t*>(dst);
  const size_t rowBytes = static_cast<size_t>(width) * factor * 4;
  for (int y = 0; y < height; ++y) {
    uint8_t* first = out + static_cast<size_t>(y) * factor * dstPitch;
    convertRow565ToArgbWidened(reinterpret_cast<const uint16_t*>(in + static_cast<size_t>(y) * srcPitch),
                               reinterpret_cast<uint32_t*>(first), width, factor);
    // Only rowBytes are copied, so padding at the end of target rows stays untouched. At factor 3,
    // source row 2 lands on row 6 and is copied to 7 and 8.
    for (int k = 1; k < factor; ++k) std::memcpy(first + static_cast<size_t>(k) * dstPitch, first, rowBytes);
  }
}

void convertResized565ToArgb(const uint16_t* src, int srcPitch, int width, int height, uint32_t* dst,
                             int dstPitch, int dstW, int dstH) {
  if (dstW <= 0 || dstH <= 0) return;
  std::vector<int> column(static_cast<size_t>(dstW));
  // Rounding down keeps the column below width: from 640 to 1000, x = 999 gives 639. The product
  // is taken in 64 bits so it cannot overflow an int.
  for (int x = 0; x < dstW; ++x) column[x] = static_cast<int>(static_cast<int64_t>(x) * width / dstW);
  const auto* in = reinterpret_cast<const uint8_t*>(src);
  auto* out = reinterpret_cast<uint8_t*>(dst);
  for (int y = 0; y < dstH; ++y) {
    const int sy = static_cast<int>(static_cast<int64_t>(y) * height / dstH);
    const auto* row = reinterpret_cast<const uint16_t*>(in + static_cast<size_t>(sy) * srcPitch);
    auto* to = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * dstPitch);
    for (int x = 0; x < dstW; ++x) to[x] = expand565ToArgb(row[column[x]]);
  }
}
