#include "tools/png_file.h"

#include <array>
#include <cstdio>

namespace {

uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
  put32(out, static_cast<uint32_t>(body.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  put32(out, crc32(typed.data(), typed.size()));
}

// Bits, least significant first, as deflate packs them.
struct BitWriter {
  std::vector<uint8_t>& out;
  uint32_t bits = 0;
  int count = 0;
  void put(uint32_t value, int n) {
    bits |= value << count;
    count += n;
    while (count >= 8) {
      out.push_back(static_cast<uint8_t>(bits));
      bits >>= 8;
      count -= 8;
    }
  }
  // Huffman codes go most significant bit first.
  void putCode(uint32_t code, int n) {
    uint32_t reversed = 0;
    for (int i = 0; i < n; ++i) reversed |= ((code >> i) & 1u) << (n - 1 - i);
    put(reversed, n);
  }
  void flush() {
    if (count > 0) out.push_back(static_cast<uint8_t>(bits));
    bits = 0;
    count = 0;
  }
};

// A literal or length symbol in deflate's fixed code.
void putSymbol(BitWriter& w, int symbol) {
  if (symbol < 144)
    w.putCode(0x30 + symbol, 8);
  else if (symbol < 256)
    w.putCode(0x190 + symbol - 144, 9);
  else if (symbol < 280)
    w.putCode(symbol - 256, 7);
  else
    w.putCode(0xC0 + symbol - 280, 8);
}

// A copy of the byte before, length 3..258 (distance 1).
void putRun(BitWriter& w, int length) {
  static constexpr int kBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr int kExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  int i = 28;
  while (kBase[i] > length) --i;
  putSymbol(w, 257 + i);
  w.put(static_cast<uint32_t>(length - kBase[i]), kExtra[i]);
  w.putCode(0, 5);  // distance code 0: distance 1
}

// zlib stream of one fixed-code deflate block: runs of a repeated byte become copies,
// which is what filtered rows of a picture enlarged by whole pixels mostly are.
std::vector<uint8_t> zlibRuns(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> z = {0x78, 0x01};
  BitWriter w{z};
  w.put(1, 1);  // the last block
  w.put(1, 2);  // fixed codes
  size_t pos = 0;
  while (pos < raw.size()) {
    size_t run = 0;
    if (pos > 0)
      while (pos + run < raw.size() && run < 258 && raw[pos + run] == raw[pos - 1]) ++run;
    if (run >= 3) {
      putRun(w, static_cast<int>(run));
      pos += run;
    } else {
      putSymbol(w, raw[pos]);
      ++pos;
    }
  }
  putSymbol(w, 256);  // end of block
  w.flush();
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, b << 16 | a);
  return z;
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb) {
  if (width <= 0 || height <= 0 || argb.size() < static_cast<size_t>(width) * height) return false;
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height) * (1 + 4 * width));
  std::vector<uint8_t> row, above(static_cast<size_t>(4) * width, 0);
  for (int y = 0; y < height; ++y) {
    row.clear();
    for (int x = 0; x < width; ++x) {
      const uint32_t p = argb[static_cast<size_t>(y) * width + x];
      row.insert(row.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                             static_cast<uint8_t>(p >> 24)});
    }
    // A row like the one above is all zeros as "up"; any other is "sub", where a run of
    // one colour is zeros after its first pixel.
    const bool same = y > 0 && row == above;
    raw.push_back(same ? 2 : 1);
    for (size_t i = 0; i < row.size(); ++i)
      raw.push_back(same ? 0 : static_cast<uint8_t>(row[i] - (i >= 4 ? row[i - 4] : 0)));
    above.swap(row);
  }
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  put32(ihdr, static_cast<uint32_t>(width));
  put32(ihdr, static_cast<uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", zlibRuns(raw));
  chunk(out, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}
