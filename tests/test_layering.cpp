// The operating system stays behind one seam: only the SDL host and the SDL2_mixer device
// may include SDL headers, so everything else runs in tests without a display. The build
// gives only those two the SDL include path; this also catches <SDL2/...> spellings, which
// the compiler would find anyway. Their headers stay SDL-free: the programs see no SDL.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

TEST(Layering, OnlyTheHostAndTheMixerDeviceIncludeSdl) {
  const fs::path root = ZEPHALOX_SOURCE_DIR;
  const std::set<std::string> allowed = {"gfx/sdl_host.cpp", "frontend/sound_mixer.cpp"};
  const std::regex sdlInclude(R"(^\s*#\s*include\s*[<"]SDL)");
  int filesRead = 0;
  for (const char* folder : {"core", "gfx", "campaign", "frontend"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      const std::string rel = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      ++filesRead;
      while (std::getline(in, line))
        if (std::regex_search(line, sdlInclude)) {
          EXPECT_TRUE(allowed.count(rel)) << rel << " includes SDL: " << line;
        }
    }
  }
  EXPECT_GT(filesRead, 20);  // the sources were found at all
}
