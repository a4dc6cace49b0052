// Builds the sprite sheet from its readable source.
//
//   make_sheet assets/sheet.txt out.bmp
//
// Source format, line by line:
//   ; comment                  ignored (also blank lines)
//   legend C RRGGBB            the character C stands for that colour (palette index in
//                              the order the legend lists them)
//   anything else              one row of pixels, one character per pixel, top row first
// Rows may be longer than 128 and there may be more than 64 of them; short rows are
// padded with the colour of the first legend entry. The result is an uncompressed
// 256-colour BMP, bottom-up, rows padded to 4 bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_sheet sheet.txt out.bmp\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "make_sheet: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::map<char, int> index;
  std::vector<uint32_t> colours;
  std::vector<std::string> rows;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line.rfind("legend ", 0) == 0) {
      std::istringstream ls(line.substr(7));
      std::string ch, hex;
      ls >> ch >> hex;
      if (ch.size() != 1 || hex.size() != 6) {
        std::cerr << "make_sheet: line " << lineNo << ": expected 'legend C RRGGBB'\n";
        return 1;
      }
      if (index.count(ch[0])) {
        std::cerr << "make_sheet: line " << lineNo << ": '" << ch << "' defined twice\n";
        return 1;
      }
      if (colours.size() == 256) {
        std::cerr << "make_sheet: more than 256 colours\n";
        return 1;
      }
      index[ch[0]] = static_cast<int>(colours.size());
      colours.push_back(static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
      continue;
    }
    for (char c : line) {
      if (!index.count(c)) {
        std::cerr << "make_sheet: line " << lineNo << ": '" << c << "' is not in the legend\n";
        return 1;
      }
    }
    rows.push_back(line);
  }
  if (colours.empty()) {
    std::cerr << "make_sheet: no legend\n";
    return 1;
  }
  size_t width = 128;
  for (const std::string& r : rows) width = std::max(width, r.size());
  size_t height = std::max<size_t>(64, rows.size());
  if (rows.size() < 64) std::cerr << "make_sheet: warning: only " << rows.size() << " rows\n";

  const size_t stride = (width + 3) & ~size_t{3};
  const uint32_t paletteBytes = 256 * 4;
  const uint32_t offset = 14 + 40 + paletteBytes;
  const uint32_t imageBytes = static_cast<uint32_t>(stride * height);
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  put32(out, offset + imageBytes);
  put32(out, 0);
  put32(out, offset);
  put32(out, 40);
  put32(out, static_cast<uint32_t>(width));
  put32(out, static_cast<uint32_t>(height));  // positive: bottom-up
  put16(out, 1);
  put16(out, 8);
  put32(out, 0);  // no compression
  put32(out, imageBytes);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, 256);
  put32(out, 0);
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = i < static_cast<int>(colours.size()) ? colours[i] : 0;
    out.push_back(c & 0xFF);
    out.push_back((c >> 8) & 0xFF);
    out.push_back((c >> 16) & 0xFF);
    out.push_back(0);
  }
  for (size_t y = height; y-- > 0;) {
    for (size_t x = 0; x < stride; ++x) {
      int v = 0;
      if (y < rows.size() && x < rows[y].size()) v = index[rows[y][x]];
      out.push_back(static_cast<uint8_t>(x < width ? v : 0));
    }
  }
  std::ofstream o(argv[2], std::ios::binary);
  o.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!o) {
    std::cerr << "make_sheet: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
