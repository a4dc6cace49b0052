/*
 * Keeps an Image's size, pitch and pixel buffer in step: createImage gets its geometry from
 * resizeImage and then fills the buffer.
 */
#include "gfx/image.h"

#include <algorithm>
#include <cstring>

namespace {

int pitchFor(int width, int bytesPerPixel) {
  // Rounds up to a multiple of 16: 5 pixels of 2 bytes make 10, so the pitch is 16; 17 pixels make
  // 34, so 48.
  int bytes = width * bytesPerPixel;
  return (bytes + 15) & ~15;
}

}  // namespace

Image createImage(int width, int height, int bytesPerPixel) {
  Image img;
  img.bytesPerPixel = bytesPerPixel == 1 ? 1 : 2;
  resizeImage(img, width, height);
  if (img.bytesPerPixel == 1) {
    std::fill(img.pixels.begin(), img.pixels.end(), uint8_t{0});
  } else {
    // Every 16-bit slot, padding included, holds the mask so a later put of any
    // part of it stays transparent.
    for (int y = 0; y < img.height; ++y) std::fill_n(row16(img, y), img.pitch / 2, kMask565);
  }
  return img;
}

void resizeImage(Image& img, int width, int height) {
  if (img.bytesPerPixel != 1) img.bytesPerPixel = 2;
  img.width = std::max(width, 0);
  img.height = std::max(height, 0);
  img.pitch = pitchFor(img.width, img.bytesPerPixel);
  // Bytes kept from the old size are not rearranged for the new pitch.
  img.pixels.resize(static_cast<size_t>(img.pitch) * img.height);
}

void destroyImage(Image& img) {
  img.width = 0;
  img.height = 0;
  img.pitch = 0;
  // clear alone would keep the capacity.
  img.pixels.clear();
  img.pixels.shrink_to_fit();
}
