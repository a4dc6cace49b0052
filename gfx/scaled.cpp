#include "gfx/scaled.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/numbers.h"
#include "gfx/draw.h"

uint32_t skipMaskPixel(uint32_t source, uint32_t destination, int32_t) {
  return (source & 0xFFFFFF) == 0xFF00FF ? destination : source;
}

namespace {

constexpr int32_t kFrac = 100000;  // texture fractions are counted in 1/100000

struct Corner {
  float x, y, u, v;
};

// One side of the quadrilateral: the corner it walks from and the values at the
// current row.
struct Walker {
  int cur = 0;
  int next = 0;
  float x = 0, u = 0, v = 0;
  float dx = 0, du = 0, dv = 0;
};

// At the row of its current corner a walker moves on to the next edge, skipping
// corners on the same row.
void startEdge(Walker& w, const Corner* c, int dir, int32_t y) {
  if (static_cast<float>(y) != c[w.cur].y) return;
  w.next = (w.cur + dir + 4) & 3;
  for (int guard = 0; guard < 4 && c[w.next].y == c[w.cur].y; ++guard) {
    w.cur = w.next;
    w.next = (w.next + dir + 4) & 3;
  }
  const Corner& a = c[w.cur];
  const Corner& b = c[w.next];
  const float dy = b.y - a.y;
  w.x = a.x;
  w.u = a.u;
  w.v = a.v;
  w.dx = (b.x - a.x) / dy;
  w.du = (b.u - a.u) / dy;
  w.dv = (b.v - a.v) / dy;
  w.cur = w.next;
}

// The integer part and the hundred-thousandths of a texture step.
void splitStep(float d, int32_t& whole, int32_t& frac) {
  const float f = std::floor(d);
  whole = static_cast<int32_t>(f);
  frac = roundHalfEven((d - f) * static_cast<float>(kFrac));
}

struct Span {
  int32_t xl, xr;  // pixels xl .. xr-1
  int32_t u, v;
  int32_t dui, duf, dvi, dvf;
};

// The texture walk of one span. Pixel is uint16_t or uint8_t; Write decides each pixel.
template <typename Pixel, typename Write>
void walkSpan(Pixel* dst, const Image& src, const Span& s, Write write) {
  const int32_t wMax = src.width - 1, hMax = src.height - 1;
  int32_t u = s.u, v = s.v, au = 0, av = 0;
  for (int32_t x = s.xl; x < s.xr; ++x) {
    // Held inside the source so that no rounding of the steps can read past it.
    const int32_t cu = u < 0 ? 0 : (u > wMax ? wMax : u);
    const int32_t cv = v < 0 ? 0 : (v > hMax ? hMax : v);
    const Pixel* row = reinterpret_cast<const Pixel*>(src.pixels.data() + static_cast<size_t>(cv) * src.pitch);
    write(dst[x], row[cu]);
    u += s.dui;
    au += s.duf;
    if (au >= kFrac) {
      ++u;
      au -= kFrac;
    }
    v += s.dvi;
    av += s.dvf;
    if (av >= kFrac) {
      ++v;
      av -= kFrac;
    }
    if (u < 0) u = 0;
    if (v < 0) v = 0;
  }
}

// The one quick path, for the common unturned draw: every row's span steps the same way,
// so the walk along u is made once and reused row after row, and the source row read
// through those columns is kept as well, since an enlarged draw reads each source row for
// several target rows in turn. Without it the menu and the ending miss their time budget.
struct ColumnTable {
  int32_t xl = 0, xr = -1, u = 0, dui = 0, duf = 0;
  std::vector<int32_t> cols;
  int32_t readV = -1;          // the source row held in `read`, or -1
  std::vector<uint16_t> read;  // that row through the columns
  const int32_t* columnsFor(const Span& s) {
    if (s.xl != xl || s.xr != xr || s.u != u || s.dui != dui || s.duf != duf) {
      xl = s.xl, xr = s.xr, u = s.u, dui = s.dui, duf = s.duf;
      readV = -1;
      cols.resize(static_cast<size_t>(s.xr - s.xl));
      int32_t cu = s.u, au = 0;
      for (int32_t& c : cols) {
        c = cu;
        cu += s.dui;
        au += s.duf;
        if (au >= kFrac) {
          ++cu;
          au -= kFrac;
        }
      }
    }
    return cols.data();
  }
  const uint16_t* rowFor(const Image& src, const Span& s) {
    const int32_t* c = columnsFor(s);
    if (readV != s.v) {
      const uint16_t* row = row16(src, s.v);
      read.resize(cols.size());
      for (size_t i = 0; i < cols.size(); ++i) read[i] = row[c[i]];
      readV = s.v;
    }
    return read.data();
  }
};

// The common case of an unturned draw: one source row, u stepping forwards and
// staying inside the source, so neither v nor the holding at the edges is needed.
// Gives exactly the pixels of walkSpan.
bool skipMaskSpanOnOneRow(uint16_t* dst, const Image& src, const Span& s, ColumnTable& table) {
  if (s.dvi != 0 || s.dvf != 0 || s.dui < 0 || s.u < 0 || s.v < 0 || s.v >= src.height) return false;
  const int64_t steps = s.xr - s.xl - 1;
  const int64_t lastU = s.u + steps * s.dui + (steps * s.duf) / kFrac;
  if (lastU >= src.width) return false;
  putRowSkippingMask(dst + s.xl, table.rowFor(src, s), s.xr - s.xl);
  return true;
}

template <typename Pixel>
void drawSpan(Image& target, int32_t y, const Image& src, const Span& s, bool transparent, PixelCombine combine,
              int32_t param, ColumnTable& table) {
  Pixel* dst = reinterpret_cast<Pixel*>(target.pixels.data() + static_cast<size_t>(y) * target.pitch);
  if constexpr (sizeof(Pixel) == 2) {
    if (combine == skipMaskPixel || (!combine && transparent)) {
      if (skipMaskSpanOnOneRow(dst, src, s, table)) return;
      // skipMaskPixel widens and narrows back losslessly, so skipping the one mask
      // value gives the very same pixels.
      walkSpan(dst, src, s, [](Pixel& d, Pixel p) {
        if (p != kMask565) d = p;
      });
    } else if (combine) {
      walkSpan(dst, src, s, [combine, param](Pixel& d, Pixel p) {
        d = toRgb565(combine(0xFF000000u | widen565(p), 0xFF000000u | widen565(d), param));
      });
    } else {
      walkSpan(dst, src, s, [](Pixel& d, Pixel p) { d = p; });
    }
  } else {
    // Palette images: the combine sees the indices; index 0 is the mask.
    if (combine) {
      walkSpan(dst, src, s, [combine, param](Pixel& d, Pixel p) { d = static_cast<Pixel>(combine(p, d, param)); });
    } else if (transparent) {
      walkSpan(dst, src, s, [](Pixel& d, Pixel p) {
        if (p != 0) d = p;
      });
    } else {
      walkSpan(dst, src, s, [](Pixel& d, Pixel p) { d = p; });
    }
  }
}

}  // namespace

void drawScaledRotated(Image* target, int32_t cx, int32_t cy, const Image* source, float sx, float sy, float angle,
                       bool transparent, PixelCombine combine, int32_t param) {
  if (!target || !source) return;
  if (sx < 0.001f) sx = 0.001f;
  if (sy < 0.001f) sy = 0.001f;
  const int32_t W = target->width, H = target->height;
  const int w = source->width, h = source->height;
  if (W < 4 || H < 4 || w < 2 || h < 2) return;
  if (source->bytesPerPixel != target->bytesPerPixel) return;
  if (source->pixels.empty() || target->pixels.empty()) return;

  const float hw = static_cast<float>(w) / 2.0f, hh = static_cast<float>(h) / 2.0f;
  const float um = static_cast<float>(w - 1), vm = static_cast<float>(h - 1);
  Corner c[4] = {{-hw * sx, -hh * sy, 0, 0},
                 {hw * sx, -hh * sy, um, 0},
                 {hw * sx, hh * sy, um, vm},
                 {-hw * sx, hh * sy, 0, vm}};

  if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(angle)) return;
  if (angle != 0.0f) {
    constexpr double kTwoPi = 6.283185307179586;
    // Far outside one turn the steps of 2 pi would no longer change a float.
    if (std::fabs(angle) > 1.0e4f) angle = static_cast<float>(std::fmod(static_cast<double>(angle), kTwoPi));
    while (angle < 0.0) angle = static_cast<float>(angle + kTwoPi);
    while (angle >= kTwoPi) angle = static_cast<float>(angle - kTwoPi);
    const double ca = std::cos(static_cast<double>(angle)), sa = std::sin(static_cast<double>(angle));
    for (Corner& k : c) {
      const double x = k.x, y = k.y;
      k.x = static_cast<float>(x * ca - y * sa);
      k.y = static_cast<float>(x * sa + y * ca);
    }
  }

  int32_t minX = 100000, maxX = -100000, minY = 100000, maxY = -100000;
  int top = 0;
  for (int i = 0; i < 4; ++i) {
    c[i].x = std::floor(c[i].x + static_cast<float>(cx));
    c[i].y = std::floor(c[i].y + static_cast<float>(cy));
    // Corners this far off cannot be walked in integers (and nothing sane asks for it).
    if (!(std::fabs(c[i].x) < 1.0e7f) || !(std::fabs(c[i].y) < 1.0e7f)) return;
  }
  for (int i = 0; i < 4; ++i) {
    const auto xi = static_cast<int32_t>(c[i].x), yi = static_cast<int32_t>(c[i].y);
    if (xi < minX) minX = xi;
    if (xi > maxX) maxX = xi;
    if (yi < minY) {
      minY = yi;
      top = i;
    }
    if (yi > maxY) maxY = yi;
  }
  if (minY == maxY || minY >= H || maxY < 0 || minX == maxX || minX >= W || maxX < 0) return;

  Walker left, right;
  left.cur = right.cur = top;
  ColumnTable table;
  for (int32_t y = minY; y < maxY; ++y) {
    startEdge(left, c, -1, y);
    startEdge(right, c, +1, y);
    if (y >= 0) {
      int32_t xl = roundHalfEven(static_cast<double>(left.x) + 0.5);
      int32_t xr = roundHalfEven(static_cast<double>(right.x) - 0.5);
      if (xl < W && xr >= 0 && xl != xr && xr > xl) {
        const auto n = static_cast<float>(xr - xl);
        const float du = (right.u - left.u) / n, dv = (right.v - left.v) / n;
        Span s{};
        if (xl < 0) {
          const auto skip = static_cast<float>(-xl);
          s.u = static_cast<int32_t>(std::floor(left.u + skip * du));
          s.v = static_cast<int32_t>(std::floor(left.v + skip * dv));
          xl = 0;
        } else {
          s.u = static_cast<int32_t>(std::floor(left.u));
          s.v = static_cast<int32_t>(std::floor(left.v));
        }
        if (xr >= W) xr = W - 1;
        s.xl = xl;
        s.xr = xr;
        splitStep(du, s.dui, s.duf);
        splitStep(dv, s.dvi, s.dvf);
        if (target->bytesPerPixel == 2)
          drawSpan<uint16_t>(*target, y, *source, s, transparent, combine, param, table);
        else
          drawSpan<uint8_t>(*target, y, *source, s, transparent, combine, param, table);
      }
    }
    left.x += left.dx;
    left.u += left.du;
    left.v += left.dv;
    right.x += right.dx;
    right.u += right.du;
    right.v += right.dv;
    if (y + 1 >= H) break;
  }
}
