// Reading 256-colour sprite sheets (BMP files), and palette conversion.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "gfx/file_store.h"
#include "gfx/image.h"

// Decodes a palette BMP (1, 4 or 8 bits; plain, RLE8 or RLE4; BITMAPINFOHEADER, V4/V5 or
// the old 12-byte core header; bottom-up or top-down) from memory into the 8-bit Image,
// cut to the Image's size: the picture's top-left on the Image's top-left, Image pixels
// beyond the picture untouched. The palette becomes the file's colours, black past them.
// Returns false and changes nothing for anything it cannot read (or a 16-bit Image).
bool decodeBitmap(const std::vector<uint8_t>& bytes, Image& img8, Palette& palette);
// The same from the file at path, read through files (a regular file only, of 64 MB at
// most); a missing file changes nothing.
bool loadBitmap(FileStore& files, const std::string& path, Image& img8, Palette& palette);
// Palette indices to RGB565 through the palette.
void convertRow(const uint8_t* src, uint16_t* dst, int count, const Palette& palette);
