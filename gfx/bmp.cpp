#include "gfx/bmp.h"

bool decodeBitmap(const std::vector<uint8_t>&, Image&, Palette&) { return false; }
bool loadBitmap(const std::string&, Image&, Palette&) { return false; }
void convertRow(const uint8_t*, uint16_t*, int, const Palette&) {}
