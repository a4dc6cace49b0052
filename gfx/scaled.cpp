#include "gfx/scaled.h"

uint32_t skipMaskPixel(uint32_t source, uint32_t destination, int32_t) {
  return (source & 0xFFFFFF) == 0xFF00FF ? destination : source;
}
void drawScaledRotated(Image*, int32_t, int32_t, const Image*, float, float, float, int32_t, PixelCombine,
                       int32_t) {}
