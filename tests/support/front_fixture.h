// Shared by the front-end tests: a game started in the build folder (artwork loaded),
// then moved into a fresh temporary folder so score files never touch real ones.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/game_fixture.h"
#include "tests/support/temp_folder.h"

inline std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A started game whose working folder is a fresh temporary one.
struct FrontGame : TestGame {
  bool started = startUp();
  TempFolder folder;  // after start-up, which reads graphics/ from the build folder
  ScriptedHost& h = host;
};

#include <vector>

#include "gfx/draw.h"
#include "gfx/font.h"

// Where the text would be drawn at (x, y) on a black page, the shown page must have the
// same pixels. Returns how many pixels were compared (0: the font drew nothing), or -1
// on a mismatch.
inline int textShownAt(const std::vector<uint16_t>& shown, const BitmapFont& font, int x, int y,
                       const std::string& text, int spacing = 1) {
  Image ref = createImage(kScreenW, kScreenH);
  clearPage(ref);
  drawText(ref, x, y, text, font, spacing, 1);
  int compared = 0;
  for (int py = 0; py < kScreenH; ++py) {
    const uint16_t* row = row16(ref, py);
    for (int px = 0; px < kScreenW; ++px) {
      if (row[px] == 0) continue;
      if (shown[static_cast<size_t>(py) * kScreenW + px] != row[px]) return -1;
      ++compared;
    }
  }
  return compared;
}
