// The palette BMP loader, checked against files ImageMagick writes and reads back, and
// against broken files that must leave the Image and palette alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "gfx/bmp.h"
#include "gfx/image.h"
#include "platform/posix_file_store.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

std::string convertTool() {
  // The distribution's own ImageMagick, ahead of anything else named convert on PATH.
  if (fs::exists("/usr/bin/convert")) return "/usr/bin/convert";
  return std::system("convert -version > /dev/null 2>&1") == 0 ? "convert" : "";
}

Bytes readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

uint32_t le32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}
void put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
void put32(Bytes& b, size_t at, uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

// A BMP put together byte by byte: 40-byte header, `colours` palette entries (entry i is
// 0x00i0i0i0-ish so every index has its own colour), then the given pixel data as is.
Bytes craftBmp(int width, int height, int bpp, uint32_t compression, int colours, const Bytes& data) {
  const size_t paletteAt = 54, dataAt = paletteAt + 4 * static_cast<size_t>(colours);
  // Sized for the pixel data up front: GCC 12 warns (-Warray-bounds, wrongly) on an insert.
  Bytes b(dataAt + data.size(), 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, static_cast<uint32_t>(dataAt + data.size()));
  put32(b, 10, static_cast<uint32_t>(dataAt));
  put32(b, 14, 40);
  put32(b, 18, static_cast<uint32_t>(width));
  put32(b, 22, static_cast<uint32_t>(height));
  put16(b, 26, 1);
  put16(b, 28, static_cast<uint32_t>(bpp));
  put32(b, 30, compression);
  put32(b, 34, static_cast<uint32_t>(data.size()));
  put32(b, 46, static_cast<uint32_t>(colours));
  for (int i = 0; i < colours; ++i) {
    b[paletteAt + 4 * i] = static_cast<uint8_t>(i * 3 + 1);      // blue
    b[paletteAt + 4 * i + 1] = static_cast<uint8_t>(i * 5 + 2);  // green
    b[paletteAt + 4 * i + 2] = static_cast<uint8_t>(i * 7 + 3);  // red
  }
  std::copy(data.begin(), data.end(), b.begin() + static_cast<std::ptrdiff_t>(dataAt));
  return b;
}

uint32_t craftedColour(int i) {
  return (uint32_t((i * 7 + 3) & 0xFF) << 16) | (uint32_t((i * 5 + 2) & 0xFF) << 8) | ((i * 3 + 1) & 0xFF);
}

// The Image's rows as index lists, for comparing with a small table.
std::vector<std::vector<int>> indices(const Image& img) {
  std::vector<std::vector<int>> rows;
  for (int y = 0; y < img.height; ++y) rows.emplace_back(row8(img, y), row8(img, y) + img.width);
  return rows;
}

// An 8-bit Image whose pixels all differ from anything a loader writes by accident.
Image stamped(int w, int h) {
  Image img = createImage(w, h, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) row8(img, y)[x] = static_cast<uint8_t>(0xA0 + (x + y) % 7);
  return img;
}

Palette stampedPalette() {
  Palette p{};
  for (int i = 0; i < 256; ++i) p[i] = 0x00ABCD00u + i;
  return p;
}

// Decoding must fail and touch neither the Image nor the palette.
void expectRejected(const Bytes& file, const std::string& why) {
  SCOPED_TRACE(why);
  Image img = stamped(9, 5);
  const Image before = img;
  Palette pal = stampedPalette();
  EXPECT_FALSE(decodeBitmap(file, img, pal));
  EXPECT_EQ(img.pixels, before.pixels);
  EXPECT_EQ(img.width, before.width);
  EXPECT_EQ(pal, stampedPalette());
}

// Pictures written by ImageMagick in a fresh folder, compared pixel by pixel with what
// ImageMagick itself reads back from the same file.
class GfxBmpFiles : public testing::Test {
 protected:
  PosixFileStore files;
  void SetUp() override {
    tool_ = convertTool();
    if (tool_.empty()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    char tmpl[] = "/tmp/zephalox_bmp_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // A w x h picture of `colours` distinct colours in a seeded, noisy arrangement.
  fs::path makePicture(const std::string& name, int w, int h, int colours, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> set;
    while (static_cast<int>(set.size()) < colours) {
      uint32_t c = rng() & 0xFFFFFF;
      if (std::find(set.begin(), set.end(), c) == set.end()) set.push_back(c);
    }
    Bytes ppm;
    std::string head = "P6 " + std::to_string(w) + " " + std::to_string(h) + " 255\n";
    ppm.assign(head.begin(), head.end());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Runs of one colour (for the run-length coder) broken up by noise; every colour appears.
        int i = (y * w + x) < colours ? (y * w + x) : (rng() % 4 == 0 ? rng() % colours : (x / 5 + y) % colours);
        uint32_t c = set[i];
        ppm.push_back(c >> 16);
        ppm.push_back((c >> 8) & 0xFF);
        ppm.push_back(c & 0xFF);
      }
    fs::path p = dir_ / (name + ".ppm");
    writeAll(p, ppm);
    return p;
  }

  // Writes `src` as a BMP with the given options and format prefix (BMP3:, BMP:, BMP2:).
  fs::path writeBmp(const fs::path& src, const std::string& options, const std::string& format,
                    const std::string& name) {
    fs::path dst = dir_ / (name + ".bmp");
    std::string cmd = tool_ + " '" + src.string() + "' " + options + " " + format + "'" + dst.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return dst;
  }

  // ImageMagick's own reading of the file, as 8-bit RGB triples.
  Bytes referenceRgb(const fs::path& bmp) {
    fs::path raw = dir_ / (bmp.stem().string() + ".rgb");
    std::string cmd = tool_ + " '" + bmp.string() + "' -depth 8 'rgb:" + raw.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return readAll(raw);
  }

  std::string tool_;
  fs::path dir_;
};

}  // namespace

TEST_F(GfxBmpFiles, EveryPixelMatchesImageMagick) {
  struct Case {
    const char* name;
    int w, h, colours;
    std::string options, format;
    uint32_t headerSize, bpp, compression;
  };
  const std::vector<Case> cases = {
      {"two colours", 21, 9, 2, "-type Palette", "BMP3:", 40, 1, 0},
      {"twelve colours", 29, 10, 12, "-type Palette", "BMP3:", 40, 4, 0},
      {"sixteen colours", 30, 7, 16, "-type Palette", "BMP3:", 40, 4, 0},
      {"forty colours run-length", 37, 11, 40, "-type Palette -compress RLE", "BMP3:", 40, 8, 1},
      {"forty colours plain", 37, 11, 40, "-type Palette -compress None", "BMP3:", 40, 8, 0},
      {"two hundred colours plain", 66, 33, 200, "-type Palette -compress None", "BMP3:", 40, 8, 0},
      {"two hundred colours run-length", 128, 64, 200, "-type Palette -compress RLE", "BMP3:", 40, 8, 1},
      {"version 5 header", 35, 6, 40, "-type Palette", "BMP:", 124, 8, 1},
      {"version 5 header plain", 35, 6, 40, "-type Palette -compress None", "BMP:", 124, 8, 0},
      {"OS/2 core header", 21, 5, 40, "-type Palette", "BMP2:", 12, 8, 0},
  };
  unsigned seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path pic = makePicture("pic" + std::to_string(seed), c.w, c.h, c.colours, seed);
    fs::path bmp = writeBmp(pic, c.options, c.format, "file" + std::to_string(seed));
    ++seed;
    const Bytes file = readAll(bmp);
    ASSERT_GT(file.size(), 30u);
    // Make sure the file is of the kind this case is about.
    ASSERT_EQ(le32(file, 14), c.headerSize);
    if (c.headerSize == 12) {
      ASSERT_EQ(file[24], c.bpp);
    } else {
      ASSERT_EQ(file[28], c.bpp);
      ASSERT_EQ(le32(file, 30), c.compression);
    }
    const Bytes rgb = referenceRgb(bmp);
    ASSERT_EQ(rgb.size(), static_cast<size_t>(c.w) * c.h * 3);

    Image img = createImage(c.w, c.h, 1);
    Palette pal{};
    ASSERT_TRUE(decodeBitmap(file, img, pal));
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const size_t i = (static_cast<size_t>(y) * c.w + x) * 3;
        const uint32_t want = uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
        ASSERT_EQ(pal[row8(img, y)[x]], want) << "pixel " << x << "," << y;
      }

    // The same file from disk, into an Image of the sheet's shape: the top-left corner of
    // the picture lands on the top-left of the Image, and nothing outside the picture moves.
    Image sheet = stamped(c.w + 3, c.h - 2);
    const Image before = sheet;
    Palette pal2{};
    ASSERT_TRUE(loadBitmap(files, bmp.string(), sheet, pal2));
    EXPECT_EQ(pal2, pal);
    for (int y = 0; y < sheet.height; ++y)
      for (int x = 0; x < sheet.width; ++x)
        ASSERT_EQ(row8(sheet, y)[x], x < c.w ? row8(img, y)[x] : row8(before, y)[x]) << x << "," << y;

    // Every truncation of a good file is a bad file, except the two that leave the whole
    // picture: a plain file without its last row's padding, a run-length one without its
    // end-of-picture mark. Those read exactly as the whole file.
    size_t whole = file.size();
    if (c.compression == 1) {
      ASSERT_EQ(file[file.size() - 2], 0);
      ASSERT_EQ(file[file.size() - 1], 1);
      whole -= 2;
    } else {
      const size_t rowBytes = (static_cast<size_t>(c.w) * c.bpp + 31) / 32 * 4;
      whole -= rowBytes - (static_cast<size_t>(c.w) * c.bpp + 7) / 8;
    }
    ASSERT_LT(whole, file.size()) << "this case's rows need padding";
    for (size_t len = 0; len < file.size(); len += (file.size() > 2000 && len > 1200 ? 7 : 1)) {
      const Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(len));
      if (len < whole || (c.compression == 1 && len > whole)) {
        expectRejected(part, "cut to " + std::to_string(len) + " bytes");
        continue;
      }
      Image cutImg = createImage(c.w, c.h, 1);
      Palette cutPal{};
      ASSERT_TRUE(decodeBitmap(part, cutImg, cutPal)) << "cut to " << len << " bytes";
      EXPECT_EQ(cutImg.pixels, img.pixels) << "cut to " << len << " bytes";
      EXPECT_EQ(cutPal, pal);
    }
  }
}

TEST_F(GfxBmpFiles, ColourFilesAndMissingFilesChangeNothing) {
  fs::path pic = makePicture("colour", 12, 5, 300, 99);
  for (const std::string type : {"TrueColor", "TrueColorAlpha"}) {
    fs::path bmp = writeBmp(pic, "-type " + type, "BMP3:", "deep_" + type);
    expectRejected(readAll(bmp), type);
  }
  Image img = stamped(4, 4);
  const Image before = img;
  Palette pal = stampedPalette();
  EXPECT_FALSE(loadBitmap(files, (dir_ / "no_such_file.bmp").string(), img, pal));
  EXPECT_FALSE(loadBitmap(files, dir_.string(), img, pal));  // a folder, not a file
  EXPECT_EQ(img.pixels, before.pixels);
  EXPECT_EQ(pal, stampedPalette());
}

TEST(GfxBmp, PaletteShorterThanTheDepthAllowsLeavesTheRestBlack) {
  // 8-bit, 3 palette entries, 3x2 picture stored bottom-up: rows padded to 4 bytes.
  const Bytes data = {2, 1, 0, 0, /* bottom row */ 0, 1, 2, 0 /* top row */};
  Image img = createImage(3, 2, 1);
  Palette pal = stampedPalette();
  ASSERT_TRUE(decodeBitmap(craftBmp(3, 2, 8, 0, 3, data), img, pal));
  EXPECT_EQ(indices(img), (std::vector<std::vector<int>>{{0, 1, 2}, {2, 1, 0}}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pal[i], craftedColour(i));
  for (int i = 3; i < 256; ++i) ASSERT_EQ(pal[i], 0u) << i;
}

TEST(GfxBmp, TopDownFilesKeepTheirRowOrder) {
  const Bytes data = {0, 1, 2, 0, /* top row */ 2, 1, 0, 0 /* bottom row */};
  Image img = createImage(3, 2, 1);
  Palette pal{};
  ASSERT_TRUE(decodeBitmap(craftBmp(3, -2, 8, 0, 3, data), img, pal));
  EXPECT_EQ(indices(img), (std::vector<std::vector<int>>{{0, 1, 2}, {2, 1, 0}}));
}

TEST(GfxBmp, LowDepthsUnpackFromTheHighBitsFirst) {
  struct Case {
    const char* name;
    int bpp;
    Bytes data;
    std::vector<std::vector<int>> want;
  };
  const std::vector<Case> cases = {
      {"1 bit", 1, {0xA5, 0x80, 0, 0, 0x3C, 0x00, 0, 0}, {{0, 0, 1, 1, 1, 1, 0, 0, 0}, {1, 0, 1, 0, 0, 1, 0, 1, 1}}},
      {"4 bit",
       4,
       {0x12, 0x34, 0x56, 0x78, 0x9F, 0, 0, 0, 0xFE, 0xDC, 0xBA, 0x98, 0x70, 0, 0, 0},
       {{15, 14, 13, 12, 11, 10, 9, 8, 7}, {1, 2, 3, 4, 5, 6, 7, 8, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image img = createImage(9, 2, 1);
    Palette pal{};
    ASSERT_TRUE(decodeBitmap(craftBmp(9, 2, c.bpp, 0, 1 << c.bpp, c.data), img, pal));
    EXPECT_EQ(indices(img), c.want);
    EXPECT_EQ(pal[1], craftedColour(1));
  }
}

TEST(GfxBmp, RunLengthEscapes) {
  // 6x3, bottom-up. Skipped pixels (delta, early end of line, early end) are index 0.
  struct Case {
    const char* name;
    int bpp;
    Bytes data;
    std::vector<std::vector<int>> want;
  };
  const std::vector<Case> cases = {
      {"runs and end of line",
       8,
       {3, 7, 3, 9, 0, 0, 6, 5, 0, 0, 2, 4, 0, 1},
       {{4, 4, 0, 0, 0, 0}, {5, 5, 5, 5, 5, 5}, {7, 7, 7, 9, 9, 9}}},
      {"absolute run of odd length is word padded",
       8,
       {0, 3, 1, 2, 3, 0xEE, 3, 8, 0, 0, 0, 4, 9, 8, 7, 6, 0, 1},
       {{0, 0, 0, 0, 0, 0}, {9, 8, 7, 6, 0, 0}, {1, 2, 3, 8, 8, 8}}},
      {"delta moves right and up",
       8,
       {1, 5, 0, 2, 2, 1, 2, 6, 0, 1},
       {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 6, 6, 0}, {5, 0, 0, 0, 0, 0}}},
      {"a run past the right edge is cut",
       8,
       {9, 3, 0, 0, 1, 4, 0, 1},
       {{0, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0}, {3, 3, 3, 3, 3, 3}}},
      {"4-bit runs alternate nibbles",
       4,
       {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1},
       {{0, 0, 0, 0, 0, 0}, {3, 4, 5, 0, 0, 0}, {1, 2, 1, 2, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image img = stamped(6, 3);
    Palette pal{};
    ASSERT_TRUE(decodeBitmap(craftBmp(6, 3, c.bpp, c.bpp == 8 ? 1 : 2, 16, c.data), img, pal));
    EXPECT_EQ(indices(img), c.want);
  }
}

TEST(GfxBmp, BrokenHeadersAndStreamsAreRejected) {
  const Bytes plain = craftBmp(3, 2, 8, 0, 3, {0, 1, 2, 0, 2, 1, 0, 0});
  const Bytes rle = craftBmp(6, 3, 8, 1, 16, {6, 1, 0, 0, 6, 2, 0, 0, 6, 3, 0, 1});
  struct Case {
    const char* name;
    Bytes file;
  };
  auto with = [](Bytes b, size_t at, uint32_t v, int bytes = 4) {
    if (bytes == 4)
      put32(b, at, v);
    else
      put16(b, at, v);
    return b;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"not BM", with(plain, 0, 'X', 2)},
      {"unknown header size", with(plain, 14, 44)},
      {"huge width", with(plain, 18, 100000)},
      {"huge height", with(plain, 22, 100000)},
      {"zero width", with(plain, 18, 0)},
      {"negative width", with(plain, 18, static_cast<uint32_t>(-3))},
      {"zero height", with(plain, 22, 0)},
      {"most negative height", with(plain, 22, 0x80000000u)},
      {"zero planes", with(plain, 26, 0, 2)},
      {"24 bits", with(plain, 28, 24, 2)},
      {"32 bits", with(plain, 28, 32, 2)},
      {"bit fields", with(plain, 30, 3)},
      {"run-length on 4-bit data of an 8-bit file", with(plain, 30, 2)},
      {"palette of 300 colours", with(plain, 46, 300)},
      {"pixels past the end", with(plain, 10, 100000)},
      {"pixels inside the header", with(plain, 10, 20)},
      {"rows past the end", with(plain, 22, 3)},
      {"top-down run-length", with(rle, 22, static_cast<uint32_t>(-3))},
      {"rows short by more than the last padding", Bytes(plain.begin(), plain.end() - 2)},
      {"run-length stopping before the last end of line", Bytes(rle.begin(), rle.end() - 4)},
      {"run-length stopping a row early", Bytes(rle.begin(), rle.end() - 6)},
      {"run-length ending in half a command", Bytes(rle.begin(), rle.end() - 1)},
      {"run-length rows beyond the picture", craftBmp(6, 1, 8, 1, 16, {6, 1, 0, 0, 6, 2, 0, 1})},
      {"run-length delta beyond the picture", craftBmp(6, 3, 8, 1, 16, {0, 2, 0, 9, 0, 1})},
      {"run-length delta past the right edge", craftBmp(6, 3, 8, 1, 16, {0, 2, 9, 0, 0, 1})},
      {"absolute run past the end", craftBmp(6, 3, 8, 1, 16, {0, 6, 1, 2, 3})},
  };
  for (const Case& c : cases) expectRejected(c.file, c.name);
  // The untouched files are good, so each case above fails for its own reason.
  Image img = createImage(6, 3, 1);
  Palette pal{};
  EXPECT_TRUE(decodeBitmap(plain, img, pal));
  EXPECT_TRUE(decodeBitmap(rle, img, pal));
}

// The same crafted file with a 124-byte (version 5) header: 84 more zero bytes after the
// 40 of the crafted one.
Bytes withVersion5Header(Bytes b) {
  b.insert(b.begin() + 54, 84, 0);
  put32(b, 2, static_cast<uint32_t>(b.size()));
  put32(b, 10, le32(b, 10) + 84);
  put32(b, 14, 124);
  return b;
}

// What common readers show, this loader shows too: a plain file without the last row's
// padding, a run-length file without its end-of-picture mark, and a palette that stores
// fewer colours than the header counts (only the stored ones are read).
TEST(GfxBmp, FilesCommonReadersAcceptAreRead) {
  const Bytes plain = craftBmp(3, 2, 8, 0, 3, {2, 1, 0, 0, 0, 1, 2, 0});
  const Bytes topDown = craftBmp(3, -2, 8, 0, 3, {0, 1, 2, 0, 2, 1, 0, 0});
  const Bytes mono = craftBmp(9, 2, 1, 0, 2, {0x3C, 0x00, 0, 0, 0xA5, 0x80, 0, 0});
  const Bytes rle8 = craftBmp(3, 2, 8, 1, 3, {1, 2, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 1, 2, 0, 0, 0, 1});
  const Bytes rle4 = craftBmp(3, 2, 4, 2, 3, {0, 3, 0x21, 0x00, 0, 0, 0, 3, 0x01, 0x20, 0, 0, 0, 1});
  auto cut = [](const Bytes& b, size_t n) { return Bytes(b.begin(), b.end() - static_cast<std::ptrdiff_t>(n)); };
  auto counting = [](Bytes b, uint32_t colours) {
    put32(b, 46, colours);
    return b;
  };
  const std::vector<std::vector<int>> want = {{0, 1, 2}, {2, 1, 0}};
  struct Case {
    const char* name;
    Bytes file;
    std::vector<std::vector<int>> want;
  };
  const std::vector<Case> cases = {
      {"8-bit without the last row's padding", cut(plain, 1), want},
      {"top-down without the last row's padding", cut(topDown, 1), {{0, 1, 2}, {2, 1, 0}}},
      {"1-bit without the last row's padding",
       cut(mono, 2),
       {{1, 0, 1, 0, 0, 1, 0, 1, 1}, {0, 0, 1, 1, 1, 1, 0, 0, 0}}},
      {"RLE8 without its end-of-picture mark", cut(rle8, 2), want},
      {"RLE4 without its end-of-picture mark", cut(rle4, 2), want},
      {"16 colours counted, 3 stored", counting(plain, 16), want},
      {"256 colours counted, 3 stored, past the end of the file", counting(plain, 256), want},
      {"version 5 header, 256 colours counted, 3 stored", withVersion5Header(counting(plain, 256)), want},
      {"version 5 header, RLE8 without its end mark", withVersion5Header(cut(rle8, 2)), want},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image img = stamped(static_cast<int>(c.want[0].size()), 2);
    Palette pal = stampedPalette();
    if (!decodeBitmap(c.file, img, pal)) {
      ADD_FAILURE() << "refused";
      continue;
    }
    EXPECT_EQ(indices(img), c.want);
    const int stored = c.want[0].size() == 9 ? 2 : 3;
    for (int i = 0; i < stored; ++i) EXPECT_EQ(pal[i], craftedColour(i)) << i;
    for (int i = stored; i < 256; ++i) ASSERT_EQ(pal[i], 0u) << i;
  }
}

TEST(GfxBmp, SixteenBitImagesAreNotLoadedInto) {
  Image img = createImage(3, 2, 2);
  const Image before = img;
  Palette pal{};
  EXPECT_FALSE(decodeBitmap(craftBmp(3, 2, 8, 0, 3, {0, 1, 2, 0, 2, 1, 0, 0}), img, pal));
  EXPECT_EQ(img.pixels, before.pixels);
}

// Random damage to good files: whatever the loader answers, it must stay in bounds (the
// sanitizer build checks that) and a refusal must change nothing.
TEST(GfxBmp, DamagedFilesNeverHurt) {
  const std::vector<Bytes> seeds = {
      craftBmp(6, 3, 8, 1, 16, {3, 7, 3, 9, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 1, 0, 2, 6, 0, 1}),
      craftBmp(6, 3, 4, 2, 16, {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1}),
      craftBmp(9, 2, 1, 0, 2, {0xA5, 0x80, 0, 0, 0x3C, 0x00, 0, 0}),
      craftBmp(3, -2, 8, 0, 3, {0, 1, 2, 0, 2, 1, 0, 0}),
  };
  std::mt19937 rng(12345);
  for (int n = 0; n < 20000; ++n) {
    Bytes file = seeds[n % seeds.size()];
    for (int k = 1 + rng() % 4; k > 0; --k) file[rng() % file.size()] = static_cast<uint8_t>(rng());
    if (rng() % 8 == 0) file.resize(rng() % file.size());
    Image img = stamped(7, 4);
    const Image before = img;
    Palette pal = stampedPalette();
    if (!decodeBitmap(file, img, pal)) {
      ASSERT_EQ(img.pixels, before.pixels);
      ASSERT_EQ(pal, stampedPalette());
    }
  }
  // Plain garbage.
  for (int n = 0; n < 2000; ++n) {
    Bytes file(rng() % 300);
    for (auto& b : file) b = static_cast<uint8_t>(rng());
    if (file.size() >= 2 && n % 2) {
      file[0] = 'B';
      file[1] = 'M';
    }
    expectRejected(file, "garbage");
    if (HasFailure()) break;
  }
}

TEST(GfxBmp, ConvertRowGoesThroughThePaletteToScreenFormat) {
  Palette pal{};
  pal[0] = 0x000000;
  pal[1] = 0xFF00FF;
  pal[7] = 0x123456;
  pal[255] = 0xFFFFFF;
  const uint8_t src[] = {0, 1, 7, 255, 7, 200};
  uint16_t dst[6] = {};
  convertRow(src, dst, 6, pal);
  EXPECT_EQ(std::vector<uint16_t>(dst, dst + 6),
            (std::vector<uint16_t>{0x0000, kMask565, toRgb565(0x123456), 0xFFFF, toRgb565(0x123456), 0x0000}));
}
