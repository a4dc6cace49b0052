// Off-screen pictures in screen format (RGB565) or palette indices (8-bit),
// and the colour conversions between 0xAARRGGBB and RGB565.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint16_t kMask565 = 0xF81F;  // magenta: left out by Transparent puts
constexpr uint32_t kMaskArgb = 0xFFFF00FF;
constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

struct Image {
  int width = 0;
  int height = 0;
  int bytesPerPixel = 2;  // 2: RGB565, 1: palette index
  int pitch = 0;          // bytes per row: width * bytesPerPixel rounded up to 16
  std::vector<uint8_t> pixels;
};

using Palette = std::array<uint32_t, 256>;  // 0x00RRGGBB per index; all black by default

// A new Image filled with the mask colour (8-bit: index 0). Negative sizes act as 0.
Image createImage(int width, int height, int bytesPerPixel = 2);
// Gives the Image a new size (storage follows), contents undefined until written.
void resizeImage(Image& img, int width, int height);
void destroyImage(Image& img);

inline uint16_t* row16(Image& img, int y) {
  return reinterpret_cast<uint16_t*>(img.pixels.data() + static_cast<size_t>(y) * img.pitch);
}
inline const uint16_t* row16(const Image& img, int y) {
  return reinterpret_cast<const uint16_t*>(img.pixels.data() + static_cast<size_t>(y) * img.pitch);
}
inline uint8_t* row8(Image& img, int y) { return img.pixels.data() + static_cast<size_t>(y) * img.pitch; }
inline const uint8_t* row8(const Image& img, int y) {
  return img.pixels.data() + static_cast<size_t>(y) * img.pitch;
}

// 0xAARRGGBB (alpha ignored) to RGB565: R>>3, G>>2, B>>3.
constexpr uint16_t toRgb565(uint32_t argb) {
  return static_cast<uint16_t>(((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x001F));
}
// RGB565 to 0x00RRGGBB by repeating the top bits (R8 = 8*R5 + R5/4, G8 = 4*G6 + G6/16).
constexpr uint32_t widen565(uint16_t c) {
  uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  return ((r * 8 + r / 4) << 16) | ((g * 4 + g / 16) << 8) | (b * 8 + b / 4);
}
