#include "gfx/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/numbers.h"

namespace {

// Far enough off any Image that nothing drawn there can land on it, small enough that
// sums and squares of two coordinates still fit in 64 bits.
constexpr double kFarOff = 1 << 29;

// The pixel a real coordinate names. Huge values are pinned so the cast stays defined;
// NaN lands far off the target and so draws nothing.
// Halves go away from zero, as roundHalfAway does; done inline (the library round is a
// call on the base instruction set): the fraction v - trunc(v) is exact in a double.
int32_t pixelCoord(double v) {
  if (std::isnan(v)) return -static_cast<int32_t>(kFarOff);
  v = std::clamp(v, -kFarOff, kFarOff);
  int32_t t = static_cast<int32_t>(v);
  const double f = v - t;
  t += (f >= 0.5) - (f <= -0.5);
  return t;
}

bool onImage(const Image& img, int x, int y) { return x >= 0 && y >= 0 && x < img.width && y < img.height; }

// The stored value of a colour: RGB565, or the low byte as index on 8-bit Images.
uint16_t storedColour(const Image& img, uint32_t argb) {
  return img.bytesPerPixel == 1 ? static_cast<uint16_t>(argb & 0xFF) : toRgb565(argb);
}

uint16_t readRaw(const Image& img, int x, int y) {
  return img.bytesPerPixel == 1 ? row8(img, y)[x] : row16(img, y)[x];
}

void writeRaw(Image& img, int x, int y, uint16_t value) {
  if (img.bytesPerPixel == 1)
    row8(img, y)[x] = static_cast<uint8_t>(value);
  else
    row16(img, y)[x] = value;
}

// Fills x1..x2 of rows y1..y2 (already clipped, x1 <= x2, y1 <= y2).
void fillRows(Image& img, int x1, int y1, int x2, int y2, uint16_t value) {
  const int n = x2 - x1 + 1;
  if (img.bytesPerPixel == 1) {
    for (int y = y1; y <= y2; ++y) std::fill_n(row8(img, y) + x1, n, static_cast<uint8_t>(value));
    return;
  }
  uint16_t* p = row16(img, y1) + x1;
  const size_t step = static_cast<size_t>(img.pitch) / 2;
  // One column (box sides, upright lines) is stored pixel by pixel: through the general
  // loop below, whose setup outweighs one pixel, the classic cells' outlines alone cost
  // the classic screens about a page copy a frame.
  if (n == 1) {
    for (int y = y1; y <= y2; ++y, p += step) *p = value;
    return;
  }
  for (int y = y1; y <= y2; ++y, p += step) std::fill_n(p, n, value);
}

// The filled rectangle with corners in any order, clipped.
void fillRect(Image& img, int x1, int y1, int x2, int y2, uint16_t value) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, img.width - 1);
  y2 = std::min(y2, img.height - 1);
  if (x1 <= x2 && y1 <= y2) fillRows(img, x1, y1, x2, y2, value);
}

// Steps first..last of a line whose step i sits at major coordinate start + i and minor
// coordinate base + step * off(i), off(i) = (2 i minor + major) div (2 major). off is carried
// from step to step with its remainder, and the pixel address with it.
template <class T>
void plotSteps(Image& img, bool xMajor, int64_t start, int64_t base, int64_t step, int64_t major, int64_t minor,
               int64_t first, int64_t last, T value) {
  const int64_t minorLimit = xMajor ? img.height : img.width;
  const int64_t pitch = img.pitch / static_cast<int64_t>(sizeof(T));
  const int64_t majorStride = xMajor ? 1 : pitch, minorStride = xMajor ? step * pitch : step;
  const int64_t den = 2 * std::max<int64_t>(major, 1);
  const int64_t num = 2 * first * minor + major;
  int64_t rem = num % den;
  int64_t m = base + step * (num / den);
  int64_t a = start + first;
  int64_t at = xMajor ? m * pitch + a : a * pitch + m;  // element index; only used while on the Image
  T* px = reinterpret_cast<T*>(img.pixels.data());
  for (int64_t i = first; i <= last; ++i) {
    if (static_cast<uint64_t>(m) < static_cast<uint64_t>(minorLimit)) px[at] = value;
    at += majorStride;
    rem += 2 * minor;
    // Selects rather than a branch: on slanted lines the carry comes at random.
    const bool carry = rem >= den;
    rem = carry ? rem - den : rem;
    m = carry ? m + step : m;
    at = carry ? at + minorStride : at;
  }
}

// Bresenham from (x1, y1) to (x2, y2), both ends drawn. The end with the smaller major
// coordinate is always the start, so a line and its reverse cover the same pixels. Each
// step's minor offset is computed directly (round(i * dminor / dmajor), halves up), which
// is what the error-accumulating loop gives, and lets only the steps on the target be
// visited however far off the ends are.
void drawSolidLine(Image& img, int x1, int y1, int x2, int y2, uint16_t value) {
  int64_t dx = std::llabs(static_cast<int64_t>(x2) - x1);
  int64_t dy = std::llabs(static_cast<int64_t>(y2) - y1);
  bool xMajor = dx >= dy;
  if (xMajor ? x1 > x2 : y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  int64_t major = xMajor ? dx : dy;
  int64_t minor = xMajor ? dy : dx;
  int64_t start = xMajor ? x1 : y1;  // major coordinate of the first pixel
  int64_t base = xMajor ? y1 : x1;   // minor coordinate of the first pixel
  int64_t step = (xMajor ? y2 >= y1 : x2 >= x1) ? 1 : -1;
  int64_t majorLimit = xMajor ? img.width : img.height;
  int64_t first = std::max<int64_t>(0, -start);
  int64_t last = std::min<int64_t>(major, majorLimit - 1 - start);
  if (first > last) return;
  if (img.bytesPerPixel == 1)
    plotSteps<uint8_t>(img, xMajor, start, base, step, major, minor, first, last, static_cast<uint8_t>(value));
  else
    plotSteps<uint16_t>(img, xMajor, start, base, step, major, minor, first, last, value);
}

// First index in from..to (from <= to + 1) whose pixel is (isBorder) or is not (!isBorder)
// the border, or to + 1.
template <class T, bool isBorder>
int scanFor(const T* row, int from, int to, T border) {
  int i = from;
  while (i <= to && (row[i] == border) != isBorder) ++i;
  return i;
}

// Last index in to..from (to <= from + 1, scanning down) whose pixel is the border, or to - 1.
template <class T>
int scanBackForBorder(const T* row, int from, int to, T border) {
  int i = from;
  while (i >= to && row[i] != border) --i;
  return i;
}

// Scanline fill over an explicit stack of seeds. The region is first painted in the
// border colour, which makes every painted pixel a wall: each pixel is painted once, the
// region stays exactly the non-border pixels connected to the start whatever colours
// they hold, and no fill colour can make it loop. The painted spans then take the fill.
template <class T>
void fillRegion(Image& img, int sx, int sy, T fill, T border) {
  auto rowAt = [&](int y) { return reinterpret_cast<T*>(img.pixels.data() + static_cast<size_t>(y) * img.pitch); };
  if (rowAt(sy)[sx] == border) return;
  const int w = img.width, h = img.height;
  struct Span {
    int y, left, right;
  };
  std::vector<Span> spans;
  struct Seed {
    int x, y;
  };
  std::vector<Seed> stack{{sx, sy}};
  while (!stack.empty()) {
    const Seed s = stack.back();
    stack.pop_back();
    T* row = rowAt(s.y);
    if (row[s.x] == border) continue;
    const int left = scanBackForBorder(row, s.x - 1, 0, border) + 1;
    const int right = scanFor<T, true>(row, s.x + 1, w - 1, border) - 1;
    std::fill_n(row + left, right - left + 1, border);
    spans.push_back({s.y, left, right});
    // One seed for each run of open pixels beside the span, above and below.
    for (int ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= h) continue;
      const T* next = rowAt(ny);
      for (int px = left; px <= right;) {
        px = scanFor<T, false>(next, px, right, border);
        if (px > right) break;
        stack.push_back({px, ny});
        px = scanFor<T, true>(next, px, right, border);
      }
    }
  }
  for (const Span& sp : spans) std::fill_n(rowAt(sp.y) + sp.left, sp.right - sp.left + 1, fill);
}

}  // namespace

void putRowSkippingMask(uint16_t* d, const uint16_t* s, int n) {
  for (int i = 0; i < n; ++i) d[i] = s[i] == kMask565 ? d[i] : s[i];
}

void clearPage(Image& page) { std::memset(page.pixels.data(), 0, page.pixels.size()); }

void setPixel(Image& target, double x, double y, uint32_t argb) {
  int px = pixelCoord(x), py = pixelCoord(y);
  if (onImage(target, px, py)) writeRaw(target, px, py, storedColour(target, argb));
}

int32_t getPixel(const Image& target, double x, double y) {
  int px = pixelCoord(x), py = pixelCoord(y);
  if (!onImage(target, px, py)) return -1;
  uint16_t raw = readRaw(target, px, py);
  return target.bytesPerPixel == 1 ? raw : static_cast<int32_t>(widen565(raw));
}

void drawLine(Image& target, double x1, double y1, double x2, double y2, uint32_t argb, LineMode mode) {
  int ax = pixelCoord(x1), ay = pixelCoord(y1), bx = pixelCoord(x2), by = pixelCoord(y2);
  uint16_t value = storedColour(target, argb);
  switch (mode) {
    case LineMode::Line:
      // A straight line is a box one pixel wide: the play field's outlines and the stars
      // are hundreds of them a frame, too many for the stepping below.
      if (ay == by || ax == bx)
        fillRect(target, ax, ay, bx, by, value);
      else
        drawSolidLine(target, ax, ay, bx, by, value);
      break;
    case LineMode::Box:
      fillRect(target, ax, ay, bx, ay, value);
      fillRect(target, ax, by, bx, by, value);
      fillRect(target, ax, ay, ax, by, value);
      fillRect(target, bx, ay, bx, by, value);
      break;
    case LineMode::FilledBox: fillRect(target, ax, ay, bx, by, value); break;
  }
}

void floodFill(Image& target, double x, double y, uint32_t argb, uint32_t borderArgb) {
  int sx = pixelCoord(x), sy = pixelCoord(y);
  if (!onImage(target, sx, sy)) return;
  const uint16_t border = storedColour(target, borderArgb);
  const uint16_t fill = storedColour(target, argb);
  if (target.bytesPerPixel == 1)
    fillRegion<uint8_t>(target, sx, sy, static_cast<uint8_t>(fill), static_cast<uint8_t>(border));
  else
    fillRegion<uint16_t>(target, sx, sy, fill, border);
}

void fillCircle(Image& target, double x, double y, double radius, uint32_t argb) {
  if (std::isnan(radius) || radius < 0) return;
  // The disc is the pixels within r + 1/2 of the centre pixel, r the real radius (for a
  // whole r: d^2 <= r^2 + r), so it is 2r + 1 across without single-pixel tips on the
  // axes, and a shrinking radius shrinks it smoothly.
  int64_t cx = pixelCoord(x), cy = pixelCoord(y);
  const double reach = std::min(radius, kFarOff / 2) + 0.5;
  int64_t r = static_cast<int64_t>(std::floor(reach));
  uint16_t value = storedColour(target, argb);
  int64_t limit = static_cast<int64_t>(std::floor(reach * reach));
  int64_t y1 = std::max<int64_t>(cy - r, 0), y2 = std::min<int64_t>(cy + r, target.height - 1);
  for (int64_t py = y1; py <= y2; ++py) {
    int64_t dy = py - cy;
    int64_t rest = limit - dy * dy;
    int64_t dx = static_cast<int64_t>(std::sqrt(static_cast<double>(rest)));
    while (dx * dx > rest) --dx;  // the root may be off by one either way for large values
    while ((dx + 1) * (dx + 1) <= rest) ++dx;
    int64_t x1 = std::max<int64_t>(cx - dx, 0), x2 = std::min<int64_t>(cx + dx, target.width - 1);
    const int row = static_cast<int>(py);
    if (x1 <= x2) fillRows(target, static_cast<int>(x1), row, static_cast<int>(x2), row, value);
  }
}

void grabImage(const Image& source, int x1, int y1, int x2, int y2, Image& dst) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 < 0 || y1 < 0 || x2 >= source.width || y2 >= source.height) return;
  Image out;
  out.bytesPerPixel = source.bytesPerPixel;
  resizeImage(out, x2 - x1 + 1, y2 - y1 + 1);
  size_t rowBytes = static_cast<size_t>(out.width) * out.bytesPerPixel;
  for (int y = 0; y < out.height; ++y)
    std::memcpy(row8(out, y), row8(source, y1 + y) + static_cast<size_t>(x1) * source.bytesPerPixel, rowBytes);
  // Built aside and moved in, so grabbing an Image into itself works.
  dst = std::move(out);
}

void putImage(Image& target, double x, double y, const Image& src, PutMode mode) {
  if (src.bytesPerPixel != target.bytesPerPixel) return;
  int64_t px = pixelCoord(x), py = pixelCoord(y);
  int64_t x1 = std::max<int64_t>(px, 0), y1 = std::max<int64_t>(py, 0);
  int64_t x2 = std::min<int64_t>(px + src.width, target.width);  // exclusive
  int64_t y2 = std::min<int64_t>(py + src.height, target.height);
  if (x1 >= x2 || y1 >= y2) return;
  const int n = static_cast<int>(x2 - x1);
  const int sx = static_cast<int>(x1 - px);
  for (int64_t ty = y1; ty < y2; ++ty) {
    int sy = static_cast<int>(ty - py);
    if (target.bytesPerPixel == 1) {
      const uint8_t* s = row8(src, sy) + sx;
      uint8_t* d = row8(target, static_cast<int>(ty)) + x1;
      switch (mode) {
        case PutMode::Copy: std::memmove(d, s, static_cast<size_t>(n)); break;
        case PutMode::Transparent:  // index 0 is the 8-bit mask
          for (int i = 0; i < n; ++i)
            if (s[i] != 0) d[i] = s[i];
          break;
        case PutMode::Xor:
          for (int i = 0; i < n; ++i) d[i] ^= s[i];
          break;
      }
    } else {
      const uint16_t* s = row16(src, sy) + sx;
      uint16_t* d = row16(target, static_cast<int>(ty)) + x1;
      switch (mode) {
        case PutMode::Copy: std::memmove(d, s, static_cast<size_t>(n) * 2); break;
        case PutMode::Transparent: putRowSkippingMask(d, s, n); break;
        case PutMode::Xor:
          for (int i = 0; i < n; ++i) d[i] ^= s[i];
          break;
      }
    }
  }
}

OpaqueRuns opaqueRuns(const Image& src) {
  OpaqueRuns r;
  if (src.bytesPerPixel != 2) return r;
  r.width = src.width;
  r.height = src.height;
  r.rowFirstRun.reserve(static_cast<size_t>(src.height) + 1);
  for (int y = 0; y < src.height; ++y) {
    r.rowFirstRun.push_back(static_cast<uint32_t>(r.runs.size()));
    const uint16_t* row = row16(src, y);
    for (int x = 0; x < src.width;) {
      if (row[x] == kMask565) {
        ++x;
        continue;
      }
      OpaqueRuns::Run run{x, 0, static_cast<uint32_t>(r.pixels.size())};
      for (; x < src.width && row[x] != kMask565; ++x) r.pixels.push_back(row[x]);
      run.count = x - run.x;
      r.runs.push_back(run);
    }
  }
  r.rowFirstRun.push_back(static_cast<uint32_t>(r.runs.size()));
  return r;
}

Image imageFromRuns(const OpaqueRuns& runs) {
  Image img = createImage(runs.width, runs.height);
  if (runs.rowFirstRun.empty()) return img;
  for (int y = 0; y < runs.height; ++y)
    for (uint32_t i = runs.rowFirstRun[y]; i < runs.rowFirstRun[y + 1]; ++i) {
      const OpaqueRuns::Run& run = runs.runs[i];
      std::copy_n(runs.pixels.data() + run.first, run.count, row16(img, y) + run.x);
    }
  return img;
}

void putOpaqueRuns(Image& target, double x, double y, const OpaqueRuns& src) {
  if (target.bytesPerPixel != 2 || src.rowFirstRun.empty()) return;
  const int64_t px = pixelCoord(x), py = pixelCoord(y);
  const int64_t y1 = std::max<int64_t>(py, 0), y2 = std::min<int64_t>(py + src.height, target.height);
  // The target columns the source may cover, in source columns.
  const int64_t from = std::max<int64_t>(-px, 0), to = std::min<int64_t>(target.width - px, src.width);
  if (from >= to) return;
  for (int64_t ty = y1; ty < y2; ++ty) {
    const auto sy = static_cast<size_t>(ty - py);
    uint16_t* d = row16(target, static_cast<int>(ty));
    for (uint32_t i = src.rowFirstRun[sy]; i < src.rowFirstRun[sy + 1]; ++i) {
      const OpaqueRuns::Run& run = src.runs[i];
      const int64_t a = std::max<int64_t>(run.x, from), b = std::min<int64_t>(run.x + run.count, to);
      if (a >= b) continue;
      std::memcpy(d + (px + a), src.pixels.data() + run.first + (a - run.x), static_cast<size_t>(b - a) * 2);
    }
  }
}
