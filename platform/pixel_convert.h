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

// Converts count pixels of one row (SSE2 where the machine has it, the same values).
void convertRow565ToArgb(const uint16_t* src, uint32_t* dst, int count);
void convertRow565ToRgba(const uint16_t* src, uint32_t* dst, int count);
// The plain one-pixel-at-a-time conversion the fast one is checked against.
void convertRow565ToArgbScalar(const uint16_t* src, uint32_t* dst, int count);

// Converts count pixels of one row, each written factor times side by side
// (dst holds count * factor pixels).
void convertRow565ToArgbWidened(const uint16_t* src, uint32_t* dst, int count, int factor);

// A width x height RGB565 picture into a 32-bit one factor times its size: each source
// row is converted once and that row copied to the factor - 1 rows below it. Pitches
// in bytes; factor >= 1.
void convertScaled565ToArgb(const uint16_t* src, int srcPitch, int width, int height, uint32_t* dst, int dstPitch,
                            int factor);
// The same picture shrunk (or stretched) to dstW x dstH by nearest pixels, for a window
// too small to hold one whole page.
void convertResized565ToArgb(const uint16_t* src, int srcPitch, int width, int height, uint32_t* dst, int dstPitch,
                             int dstW, int dstH);

// The rows of a picture that a partial conversion wrote, first..last in source rows;
// first is -1 when nothing changed.
struct ChangedRows {
  int first = -1, last = -1;
};
// Like convertScaled565ToArgb, for a dst that already shows previous (the page before):
// only the runs of 8 pixels that differ from previous are converted and written.
ChangedRows convertChanged565ToArgb(const uint16_t* src, const uint16_t* previous, int srcPitch, int width,
                                    int height, uint32_t* dst, int dstPitch, int factor);

// Where a page goes in a window: whole multiples when it fits, else shrunk to 4:3; in the
// middle, black around. factor is 0 when shrunk.
struct PictureRect {
  int x = 0, y = 0, w = 0, h = 0, factor = 0;
};
PictureRect fitPicture(int windowW, int windowH, int pageW, int pageH);

// The page into a picture placed by fitPicture (dst at the picture's top left): when
// previous is given, dst already shows it and only what changed is written. Returns the
// picture's rows written, first..last (first -1 when nothing changed).
ChangedRows convertPicture(const uint16_t* src, const uint16_t* previous, int srcPitch, int width, int height,
                           uint32_t* dst, int dstPitch, const PictureRect& picture);

// The window's part a partial conversion changed: the picture's columns over the rows
// convertPicture returned, in window coordinates (h is 0 when nothing changed).
struct WindowBand {
  int x = 0, y = 0, w = 0, h = 0;
};
WindowBand changedBand(const PictureRect& picture, const ChangedRows& rows);
