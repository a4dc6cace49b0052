// A minimal PNG writer (8-bit RGBA, deflate with runs only): no image library needed at
// build time. Pictures of flat colours, such as the icons, come out small.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes width x height pixels, each 0xAARRGGBB, row by row. False when the file cannot
// be written.
bool writePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb);
