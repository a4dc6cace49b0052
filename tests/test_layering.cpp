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

namespace {

// Every game source that includes a header matching the pattern, outside the allowed files.
void expectIncludedOnlyBy(const std::regex& include, const std::set<std::string>& allowed) {
  const fs::path root = ZEPHALOX_SOURCE_DIR;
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
        if (std::regex_search(line, include)) {
          EXPECT_TRUE(allowed.count(rel)) << rel << " includes " << line;
        }
    }
  }
  EXPECT_GT(filesRead, 20);  // the sources were found at all
}

}  // namespace

TEST(Layering, OnlyTheHostAndTheMixerDeviceIncludeSdl) {
  expectIncludedOnlyBy(std::regex(R"(^\s*#\s*include\s*[<"]SDL)"), {"gfx/sdl_host.cpp", "frontend/sound_mixer.cpp"});
}

// The browser, likewise, is reached only by its host and its Web Audio device.
TEST(Layering, OnlyTheBrowserHostAndItsSoundDeviceIncludeEmscripten) {
  expectIncludedOnlyBy(std::regex(R"(^\s*#\s*include\s*[<"]emscripten)"),
                       {"gfx/web_host.cpp", "frontend/sound_web.cpp"});
}
