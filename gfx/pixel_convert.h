// RGB565 page pixels to the 32-bit pixels a screen takes. Each channel is widened by
// repeating its top bits below it, so 0 stays 0 and the brightest value becomes 255;
// the desktop and the browser hosts share these, so both show the same colours.
#pragma once
#include <cstdint>
#include "gfx/image.h"

// 0xFFRRGGBB (SDL's ARGB8888 as a native 32-bit value).
constexpr uint32_t expand565ToArgb(uint16_t p) { return 0xFF000000u | widen565(p); }

// Bytes R, G, B, 255 in memory on a little-endian machine (a canvas ImageData row).
constexpr uint32_t expand565ToRgba(uint16_t p) {
  const uint32_t argb = expand565ToArgb(p);
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

// Converts count pixels of one row.
void convertRow565ToArgb(const uint16_t* src, uint32_t* dst, int count);
void convertRow565ToRgba(const uint16_t* src, uint32_t* dst, int count);
