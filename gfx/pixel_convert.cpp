#include "gfx/pixel_convert.h"

void convertRow565ToArgb(const uint16_t* src, uint32_t* dst, int count) {
  for (int i = 0; i < count; ++i) dst[i] = expand565ToArgb(src[i]);
}

void convertRow565ToRgba(const uint16_t* src, uint32_t* dst, int count) {
  for (int i = 0; i < count; ++i) dst[i] = expand565ToRgba(src[i]);
}
