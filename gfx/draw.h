// The drawing primitives, pure code over Images (a page is a 640x480 Image).
// Real coordinates are rounded to the nearest pixel, halves away from zero;
// every operation is clipped to its target. Colours are 0xAARRGGBB, stored as RGB565
// (8-bit Images store the low byte as the index).
#pragma once
#include <cstdint>
#include <vector>
#include "gfx/image.h"

enum class LineMode { Line, Box, FilledBox };
enum class PutMode { Transparent, Copy, Xor };

void clearPage(Image& page);  // all black
void setPixel(Image& target, double x, double y, uint32_t argb);
// 0x00RRGGBB widened from RGB565 (8-bit Images: the index), or -1 off the target.
int32_t getPixel(const Image& target, double x, double y);
// A solid line, a box outline or a filled box; corners inclusive.
void drawLine(Image& target, double x1, double y1, double x2, double y2, uint32_t argb, LineMode mode);
// The 4-connected region of non-border pixels at (x, y) takes the colour; nothing when
// (x, y) is border or off the target. Iterative: any region size is safe.
void floodFill(Image& target, double x, double y, uint32_t argb, uint32_t borderArgb);
// A solid disc: centre and radius are rounded like coordinates, and the disc is every
// pixel within radius + 1/2 of the centre pixel (2r + 1 across). A negative radius draws nothing.
void fillCircle(Image& target, double x, double y, double radius, uint32_t argb);
// Copies the inclusive rectangle (corners in any order) into dst, which takes its size and
// depth; nothing unless the rectangle lies wholly on the source.
void grabImage(const Image& source, int x1, int y1, int x2, int y2, Image& dst);
// Draws src with its top-left corner at (x, y). Both must have the same depth (else
// nothing); on 8-bit Images Transparent skips index 0.
void putImage(Image& target, double x, double y, const Image& src, PutMode mode);

// One row of a Transparent put: the pixels of s over d, leaving d where s is the mask.
void putRowSkippingMask(uint16_t* d, const uint16_t* s, int n);

// The pixels of a 16-bit Image that are not the mask, as runs row by row: for an Image
// put transparently every frame and never changed after it is made, so that the put
// reads only what it draws (the side panels are two thirds mask).
struct OpaqueRuns {
  struct Run {
    int x = 0, count = 0;
    uint32_t first = 0;  // index into pixels
  };
  int width = 0, height = 0;
  std::vector<uint32_t> rowFirstRun;  // height + 1 entries into runs
  std::vector<Run> runs;
  std::vector<uint16_t> pixels;
};
OpaqueRuns opaqueRuns(const Image& src);
// The Image the runs were made from: mask wherever no run is (for checks and pictures).
Image imageFromRuns(const OpaqueRuns& runs);
// Exactly putImage(target, x, y, src, PutMode::Transparent) for the Image the runs were
// made from.
void putOpaqueRuns(Image& target, double x, double y, const OpaqueRuns& src);
