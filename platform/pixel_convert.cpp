#include "platform/pixel_convert.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Eight RGB565 pixels to eight 0xFFRRGGBB values, in two halves of four.
inline void expandEight(__m128i p, __m128i& lo, __m128i& hi) {
  // Replicating the top bits is a multiply: r << 3 | r >> 2 is (r * 33) >> 2 and
  // g << 2 | g >> 4 is (g * 65) >> 4. With each field at the top of its 16-bit lane,
  // the high half of one unsigned multiply gives it.
  const __m128i r8 =
      _mm_mulhi_epu16(_mm_and_si128(p, _mm_set1_epi16(static_cast<short>(0xF800))), _mm_set1_epi16(264));
  const __m128i g8 = _mm_mulhi_epu16(_mm_and_si128(p, _mm_set1_epi16(0x07E0)), _mm_set1_epi16(8320));
  const __m128i b8 = _mm_mulhi_epu16(_mm_slli_epi16(p, 11), _mm_set1_epi16(264));
  const __m128i gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);                       // GGBB
  const __m128i ar = _mm_or_si128(_mm_set1_epi16(static_cast<short>(0xFF00)), r8);  // AARR
  lo = _mm_unpacklo_epi16(gb, ar);
  hi = _mm_unpackhi_epi16(gb, ar);
}

inline __m128i load8(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Eight page pixels as they go onto one screen row: as they are (kFactor 1, two vectors)
// or each twice side by side (kFactor 2, four). Every unaligned SSE2 store of the
// conversions goes through storeWide.
template <int kFactor>
inline void widenEight(__m128i p, __m128i (&v)[2 * kFactor]) {
  __m128i lo, hi;
  expandEight(p, lo, hi);
  if constexpr (kFactor == 1) {
    v[0] = lo;
    v[1] = hi;
  } else {
    v[0] = _mm_unpacklo_epi32(lo, lo);
    v[1] = _mm_unpackhi_epi32(lo, lo);
    v[2] = _mm_unpacklo_epi32(hi, hi);
    v[3] = _mm_unpackhi_epi32(hi, hi);
  }
}

template <int kFactor>
inline void storeWide(const __m128i (&v)[2 * kFactor], uint32_t* out) {
  for (int q = 0; q < 2 * kFactor; ++q) _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + q, v[q]);
}

template <int kFactor>
inline void storeEight(__m128i p, uint32_t* out) {
  __m128i v[2 * kFactor];
  widenEight<kFactor>(p, v);
  storeWide<kFactor>(v, out);
}
#endif

}  // namespace

void convertRow565ToArgbScalar(const uint16_t* src, uint32_t* dst, int count) {
  for (int i = 0; i < count; ++i) dst[i] = expand565ToArgb(src[i]);
}

void convertRow565ToArgb(const uint16_t* src, uint32_t* dst, int count) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= count; i += 8) storeEight<1>(load8(src + i), dst + i);
#endif
  convertRow565ToArgbScalar(src + i, dst + i, count - i);
}

namespace {

// Screen memory is read next by someone else (the X server, the GPU driver): stores that
// bypass the cache spare fetching each line first. Scalar up to 16-byte alignment.
void convertRowStreaming(const uint16_t* src, uint32_t* dst, int count) {
  int i = 0;
#if defined(__SSE2__)
  for (; i < count && (reinterpret_cast<uintptr_t>(dst + i) & 15) != 0; ++i) dst[i] = expand565ToArgb(src[i]);
  for (; i + 8 <= count; i += 8) {
    __m128i lo, hi;
    expandEight(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), lo, hi);
    _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), lo);
    _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 4), hi);
  }
#endif
  convertRow565ToArgbScalar(src + i, dst + i, count - i);
}

void copyRowStreaming(const uint32_t* src, uint32_t* dst, int count) {
  int i = 0;
#if defined(__SSE2__)
  for (; i < count && (reinterpret_cast<uintptr_t>(dst + i) & 15) != 0; ++i) dst[i] = src[i];
  for (; i + 4 <= count; i += 4)
    _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
#endif
  for (; i < count; ++i) dst[i] = src[i];
}

void endStreaming() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

}  // namespace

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
  if (factor == 2)
    for (; i + 8 <= count; i += 8) storeEight<2>(load8(src + i), dst + 2 * i);
#endif
  for (; i < count; ++i) {
    const uint32_t v = expand565ToArgb(src[i]);
    for (int k = 0; k < factor; ++k) dst[i * factor + k] = v;
  }
}

void convertScaled565ToArgb(const uint16_t* src, int srcPitch, int width, int height, uint32_t* dst, int dstPitch,
                            int factor) {
  const auto* in = reinterpret_cast<const uint8_t*>(src);
  auto* out = reinterpret_cast<uint8_t*>(dst);
  const auto sourceRow = [&](int y) {
    return reinterpret_cast<const uint16_t*>(in + static_cast<size_t>(y) * srcPitch);
  };
  const auto targetRow = [&](int y) { return reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * dstPitch); };
  if (factor == 1) {
    for (int y = 0; y < height; ++y) convertRowStreaming(sourceRow(y), targetRow(y), width);
  } else {
    // The widened row is made once in a scratch row that stays in the cache, then
    // written to each of the factor rows of the screen.
    std::vector<uint32_t> wide(static_cast<size_t>(width) * factor);
    const int count = width * factor;
    for (int y = 0; y < height; ++y) {
      convertRow565ToArgbWidened(sourceRow(y), wide.data(), width, factor);
      for (int k = 0; k < factor; ++k) copyRowStreaming(wide.data(), targetRow(y * factor + k), count);
    }
  }
  endStreaming();
}

void convertResized565ToArgb(const uint16_t* src, int srcPitch, int width, int height, uint32_t* dst, int dstPitch,
                             int dstW, int dstH) {
  if (dstW <= 0 || dstH <= 0) return;
  std::vector<int> column(static_cast<size_t>(dstW));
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

namespace {

inline bool sameRun(const uint16_t* a, const uint16_t* b, int n) {
#if defined(__SSE2__)
  if (n == 8) {
    const __m128i eq = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
    return _mm_movemask_epi8(eq) == 0xFFFF;
  }
#endif
  return std::memcmp(a, b, static_cast<size_t>(n) * 2) == 0;
}

// Pixels [x, x + n) of one source row, factor x factor each, into the screen rows.
void writeRun(const uint16_t* src, int x, int n, uint8_t* firstRow, int dstPitch, int factor) {
  for (int k = 0; k < factor; ++k) {
    auto* out = reinterpret_cast<uint32_t*>(firstRow + static_cast<size_t>(k) * dstPitch);
    for (int i = x; i < x + n; ++i) {
      const uint32_t v = expand565ToArgb(src[i]);
      for (int f = 0; f < factor; ++f) out[i * factor + f] = v;
    }
  }
}

}  // namespace

namespace {

#if defined(__SSE2__)
// Eight pixels from column x onto their kFactor screen rows.
template <int kFactor>
void writeEight(__m128i p, uint32_t* row0, uint32_t* row1, int x) {
  __m128i v[2 * kFactor];
  widenEight<kFactor>(p, v);
  storeWide<kFactor>(v, row0 + kFactor * x);
  if constexpr (kFactor == 2) storeWide<kFactor>(v, row1 + kFactor * x);
}

// One row's changed runs of 8 for factor 1 or 2, the compare and the conversion sharing
// one load. Returns whether anything changed; the last width % 8 pixels are left.
// Most of a page is as it was: 32 pixels are compared at a time, with one test for all
// four runs, and only a block that differs is looked at run by run.
template <int kFactor>
bool changedRunsOfEight(const uint16_t* now, const uint16_t* was, int width, uint8_t* firstRow, int dstPitch) {
  bool changed = false;
  auto* row0 = reinterpret_cast<uint32_t*>(firstRow);
  auto* row1 = reinterpret_cast<uint32_t*>(firstRow + dstPitch);
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    const __m128i p[4] = {load8(now + x), load8(now + x + 8), load8(now + x + 16), load8(now + x + 24)};
    const __m128i e[4] = {_mm_cmpeq_epi16(p[0], load8(was + x)), _mm_cmpeq_epi16(p[1], load8(was + x + 8)),
                          _mm_cmpeq_epi16(p[2], load8(was + x + 16)), _mm_cmpeq_epi16(p[3], load8(was + x + 24))};
    const __m128i all = _mm_and_si128(_mm_and_si128(e[0], e[1]), _mm_and_si128(e[2], e[3]));
    if (_mm_movemask_epi8(all) == 0xFFFF) continue;
    changed = true;
    for (int k = 0; k < 4; ++k)
      if (_mm_movemask_epi8(e[k]) != 0xFFFF) writeEight<kFactor>(p[k], row0, row1, x + 8 * k);
  }
  for (; x + 8 <= width; x += 8) {
    const __m128i p = load8(now + x);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(p, load8(was + x))) == 0xFFFF) continue;
    changed = true;
    writeEight<kFactor>(p, row0, row1, x);
  }
  return changed;
}
#endif

}  // namespace

ChangedRows convertChanged565ToArgb(const uint16_t* src, const uint16_t* previous, int srcPitch, int width,
                                    int height, uint32_t* dst, int dstPitch, int factor) {
  ChangedRows changed;
  const auto* in = reinterpret_cast<const uint8_t*>(src);
  const auto* before = reinterpret_cast<const uint8_t*>(previous);
  auto* out = reinterpret_cast<uint8_t*>(dst);
  for (int y = 0; y < height; ++y) {
    const auto* now = reinterpret_cast<const uint16_t*>(in + static_cast<size_t>(y) * srcPitch);
    const auto* was = reinterpret_cast<const uint16_t*>(before + static_cast<size_t>(y) * srcPitch);
    uint8_t* firstRow = out + static_cast<size_t>(y) * factor * dstPitch;
    bool rowChanged = false;
    int x = 0;
#if defined(__SSE2__)
    if (factor <= 2) {
      rowChanged = factor == 1 ? changedRunsOfEight<1>(now, was, width, firstRow, dstPitch)
                               : changedRunsOfEight<2>(now, was, width, firstRow, dstPitch);
      x = width - width % 8;
    }
#endif
    for (; x < width; x += 8) {
      const int n = std::min(8, width - x);
      if (sameRun(now + x, was + x, n)) continue;
      writeRun(now, x, n, firstRow, dstPitch, factor);
      rowChanged = true;
    }
    if (rowChanged) {
      if (changed.first < 0) changed.first = y;
      changed.last = y;
    }
  }
  return changed;
}

PictureRect fitPicture(int windowW, int windowH, int pageW, int pageH) {
  PictureRect p;
  if (windowW <= 0 || windowH <= 0) return p;
  p.factor = std::min(windowW / pageW, windowH / pageH);
  p.w = p.factor >= 1 ? pageW * p.factor : std::min(windowW, windowH * pageW / pageH);
  p.h = p.factor >= 1 ? pageH * p.factor : std::min(windowH, windowW * pageH / pageW);
  p.x = (windowW - p.w) / 2;
  p.y = (windowH - p.h) / 2;
  return p;
}

ChangedRows convertPicture(const uint16_t* src, const uint16_t* previous, int srcPitch, int width, int height,
                           uint32_t* dst, int dstPitch, const PictureRect& picture) {
  if (picture.w <= 0 || picture.h <= 0) return {};
  if (picture.factor >= 1 && previous) {
    ChangedRows rows =
        convertChanged565ToArgb(src, previous, srcPitch, width, height, dst, dstPitch, picture.factor);
    if (rows.first >= 0) {
      rows.first *= picture.factor;
      rows.last = rows.last * picture.factor + picture.factor - 1;
    }
    return rows;
  }
  if (picture.factor >= 1)
    convertScaled565ToArgb(src, srcPitch, width, height, dst, dstPitch, picture.factor);
  else
    convertResized565ToArgb(src, srcPitch, width, height, dst, dstPitch, picture.w, picture.h);
  return {0, picture.h - 1};
}

WindowBand changedBand(const PictureRect& picture, const ChangedRows& rows) {
  if (rows.first < 0) return {};
  return {picture.x, picture.y + rows.first, picture.w, rows.last - rows.first + 1};
}
