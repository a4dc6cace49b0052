// Any bytes through the BMP decoder: no crash, no out-of-bounds access, and a refusal
// leaves the Image and the palette exactly as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gfx/bmp.h"
#include "gfx/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  // The sheet's own shape, and one wider than most pictures so the cut is exercised both ways.
  for (int w : {128, 300}) {
    Image img = createImage(w, 64, 1);
    for (size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = static_cast<uint8_t>(i * 31);
    const auto before = img.pixels;
    Palette palette{};
    palette.fill(0x00123456);
    if (!decodeBitmap(bytes, img, palette)) {
      if (img.pixels != before) std::abort();
      for (uint32_t c : palette)
        if (c != 0x00123456) std::abort();
    }
    if (img.width != w || img.height != 64 || img.pixels.size() != before.size()) std::abort();
    std::vector<uint16_t> row(static_cast<size_t>(w));
    convertRow(row8(img, 63), row.data(), w, palette);
  }
  return 0;
}
