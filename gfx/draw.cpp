#include "gfx/draw.h"

void clearPage(Image&) {}
void setPixel(Image&, double, double, uint32_t) {}
int32_t getPixel(const Image&, double, double) { return -1; }
void drawLine(Image&, double, double, double, double, uint32_t, LineMode) {}
void floodFill(Image&, double, double, uint32_t, uint32_t) {}
void fillCircle(Image&, double, double, double, uint32_t) {}
void grabImage(const Image&, int, int, int, int, Image&) {}
void putImage(Image&, double, double, const Image&, PutMode) {}
