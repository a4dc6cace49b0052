#include "gfx/bmp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// No sheet is anywhere near this; anything larger is a broken or hostile file.
constexpr int64_t kMaxSide = 16384;
constexpr int64_t kMaxFileBytes = 64 << 20;

// Bounds-checked little-endian reads over the file bytes.
struct Reader {
  const std::vector<uint8_t>& bytes;
  bool has(size_t at, size_t n) const { return at <= bytes.size() && n <= bytes.size() - at; }
  uint32_t u16(size_t at) const { return bytes[at] | (bytes[at + 1] << 8); }
  uint32_t u32(size_t at) const { return u16(at) | (u16(at + 2) << 16); }
  int32_t i32(size_t at) const { return static_cast<int32_t>(u32(at)); }
};

// The file's compression codes the loader reads.
constexpr uint32_t kUncompressed = 0, kRle8 = 1, kRle4 = 2;

struct Header {
  int64_t width = 0, height = 0;  // height > 0 always; topDown tells the row order
  bool topDown = false;
  int bpp = 0;
  uint32_t compression = kUncompressed;
  size_t dataAt = 0;
};

// The picture as palette indices, written into the part of the Image it covers.
struct Canvas {
  Image& img;  // a scratch copy of the caller's Image
  int64_t picW, picH;
  bool topDown;
  void set(int64_t x, int64_t fileRow, uint8_t index) {
    int64_t y = topDown ? fileRow : picH - 1 - fileRow;
    if (x < img.width && y < img.height) row8(img, static_cast<int>(y))[x] = index;
  }
};

bool readHeader(const Reader& r, Header& h, Palette& palette) {
  if (!r.has(0, 18) || r.bytes[0] != 'B' || r.bytes[1] != 'M') return false;
  const size_t dataAt = r.u32(10);
  const uint32_t headerSize = r.u32(14);
  const bool core = headerSize == 12;  // the old OS/2 header: 16-bit sizes, 3-byte palette
  switch (headerSize) {
    case 12:
    case 40:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124: break;
    default: return false;
  }
  if (!r.has(14, headerSize)) return false;
  uint32_t planes, colours = 0;
  if (core) {
    h.width = r.u16(18);
    h.height = r.u16(20);
    planes = r.u16(22);
    h.bpp = static_cast<int>(r.u16(24));
  } else {
    h.width = r.i32(18);
    h.height = r.i32(22);
    planes = r.u16(26);
    h.bpp = static_cast<int>(r.u16(28));
    h.compression = r.u32(30);
    colours = r.u32(46);
  }
  if (planes != 1) return false;
  if (h.height < 0) {
    h.topDown = true;
    h.height = -h.height;
  }
  if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide) return false;
  if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8) return false;
  const bool compressionFits = h.compression == kUncompressed || (h.compression == kRle8 && h.bpp == 8) ||
                               (h.compression == kRle4 && h.bpp == 4);
  if (!compressionFits) return false;
  if (h.compression != kUncompressed && h.topDown) return false;  // run-length pictures are bottom-up only

  const size_t paletteAt = 14 + headerSize;
  const size_t entrySize = core ? 3 : 4;
  const uint32_t maxColours = 1u << h.bpp;
  if (colours == 0) colours = maxColours;
  if (colours > 256) return false;
  // Some writers count more colours than they store before the pixels: only the stored
  // entries are the palette.
  if (dataAt >= paletteAt && (dataAt - paletteAt) / entrySize < colours)
    colours = static_cast<uint32_t>((dataAt - paletteAt) / entrySize);
  if (!r.has(paletteAt, colours * entrySize)) return false;
  if (dataAt < paletteAt || dataAt >= r.bytes.size()) return false;

  palette.fill(0);
  for (uint32_t i = 0; i < colours; ++i) {
    size_t at = paletteAt + i * entrySize;  // blue, green, red
    palette[i] = (uint32_t{r.bytes[at + 2]} << 16) | (uint32_t{r.bytes[at + 1]} << 8) | r.bytes[at];
  }
  h.dataAt = dataAt;
  return true;
}

uint8_t indexAt(const uint8_t* row, int64_t x, int bpp) {
  switch (bpp) {
    case 8: return row[x];
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
    default: return (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
}

bool decodePlain(const Reader& r, const Header& h, Canvas& c) {
  const size_t rowBytes = static_cast<size_t>((h.width * h.bpp + 31) / 32 * 4);
  // The last row's padding is never read, and some writers leave it out.
  const size_t lastRowBytes = static_cast<size_t>((h.width * h.bpp + 7) / 8);
  if (!r.has(h.dataAt, rowBytes * static_cast<size_t>(h.height - 1) + lastRowBytes)) return false;
  const int64_t rows = std::min<int64_t>(h.height, c.img.height);
  const int64_t cols = std::min<int64_t>(h.width, c.img.width);
  for (int64_t y = 0; y < rows; ++y) {
    int64_t fileRow = h.topDown ? y : h.height - 1 - y;
    const uint8_t* src = r.bytes.data() + h.dataAt + static_cast<size_t>(fileRow) * rowBytes;
    uint8_t* dst = row8(c.img, static_cast<int>(y));
    if (h.bpp == 8) {
      std::memcpy(dst, src, static_cast<size_t>(cols));
    } else {
      for (int64_t x = 0; x < cols; ++x) dst[x] = indexAt(src, x, h.bpp);
    }
  }
  return true;
}

// RLE8 and RLE4. Pixels the stream skips (delta, early end of line or picture) are
// index 0. Runs past the right edge are cut. A stream that ends right after the last
// row's end of line is whole without its end-of-picture mark (some writers leave it
// out); anything below the last row, or a stream that stops sooner, makes the file bad.
bool decodeRle(const Reader& r, const Header& h, Canvas& c) {
  const bool four = h.bpp == 4;
  const int64_t rows = std::min<int64_t>(h.height, c.img.height);
  const int64_t cols = std::min<int64_t>(h.width, c.img.width);
  for (int64_t y = 0; y < rows; ++y) std::memset(row8(c.img, static_cast<int>(y)), 0, static_cast<size_t>(cols));

  size_t at = h.dataAt;
  int64_t x = 0, y = 0;  // y counts file rows from the bottom
  while (true) {
    if (at == r.bytes.size() && y == h.height) return true;
    if (!r.has(at, 2)) return false;
    const uint8_t count = r.bytes[at], value = r.bytes[at + 1];
    at += 2;
    if (count > 0) {  // a run of one index, or of two alternating nibbles
      if (y >= h.height) return false;
      for (int64_t i = 0; i < count && x + i < h.width; ++i)
        c.set(x + i, y, four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
      x = std::min<int64_t>(x + count, h.width);  // cut at the right edge
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        if (++y > h.height) return false;
        break;
      case 1:  // end of picture
        return true;
      case 2:  // delta: move right and up
        if (!r.has(at, 2)) return false;
        x += r.bytes[at];
        y += r.bytes[at + 1];
        at += 2;
        if (x > h.width || y > h.height) return false;
        break;
      default: {  // absolute run of `value` pixels, padded to a 16-bit word
        const size_t n = value;
        const size_t bytes = four ? (n + 1) / 2 : n;
        const size_t padded = (bytes + 1) & ~size_t{1};
        if (!r.has(at, padded)) return false;
        if (y >= h.height) return false;
        for (size_t i = 0; i < n && x + static_cast<int64_t>(i) < h.width; ++i) {
          uint8_t b = r.bytes[at + (four ? i / 2 : i)];
          c.set(x + static_cast<int64_t>(i), y, four ? ((i & 1) ? b & 0x0F : b >> 4) : b);
        }
        x = std::min<int64_t>(x + static_cast<int64_t>(n), h.width);
        at += padded;
        break;
      }
    }
  }
}

}  // namespace

bool decodeBitmap(const std::vector<uint8_t>& bytes, Image& img8, Palette& palette) {
  if (img8.bytesPerPixel != 1) return false;
  const Reader r{bytes};
  Header h;
  Palette newPalette{};
  if (!readHeader(r, h, newPalette)) return false;
  // Decoded into a copy so a file found bad half-way leaves the Image as it was; the parts
  // of the Image beyond the picture keep their pixels.
  Image scratch = img8;
  Canvas canvas{scratch, h.width, h.height, h.topDown};
  const bool ok = h.compression == kUncompressed ? decodePlain(r, h, canvas) : decodeRle(r, h, canvas);
  if (!ok) return false;
  img8.pixels.swap(scratch.pixels);
  palette = newPalette;
  return true;
}

bool loadBitmap(FileStore& files, const std::string& path, Image& img8, Palette& palette) {
  // One byte past the largest file taken tells a file too large from one just large enough.
  const std::string bytes = files.readFile(path, static_cast<size_t>(kMaxFileBytes) + 1);
  if (bytes.empty() || bytes.size() > static_cast<size_t>(kMaxFileBytes)) return false;
  return decodeBitmap(std::vector<uint8_t>(bytes.begin(), bytes.end()), img8, palette);
}

void convertRow(const uint8_t* src, uint16_t* dst, int count, const Palette& palette) {
  for (int i = 0; i < count; ++i) dst[i] = toRgb565(palette[src[i]]);
}
