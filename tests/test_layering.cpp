// The folders are the architecture: everything that meets an operating system, a window
// system, a browser or a sound library lives in platform/, with every main(); the game's
// folders (core/ gfx/ campaign/ frontend/) see only the standard library and each other,
// and of that library not the parts that reach the operating system (files, streams,
// clocks, threads), so all of the game runs in tests without a display. gfx/ (the host seam and the
// renderer) sits below the game. These tests read the #include lines and say which file
// broke which rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kGameFolders[] = {"core", "gfx", "campaign", "frontend"};

struct Include {
  std::string file;  // the including file, relative to the source root
  std::string name;  // what is between the quotes or the angle brackets
  bool angled = false;
};

// Every #include of every .h / .cpp under the folders.
std::vector<Include> includesUnder(std::initializer_list<const char*> folders) {
  static const std::regex line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  const fs::path root = ZEPHALOX_SOURCE_DIR;
  std::vector<Include> found;
  for (const char* folder : folders) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      const std::string rel = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string text;
      std::smatch m;
      while (std::getline(in, text))
        if (std::regex_search(text, m, line)) found.push_back({rel, m[2].str(), m[1].str() == "<"});
    }
  }
  return found;
}

std::vector<Include> gameIncludes() { return includesUnder({"core", "gfx", "campaign", "frontend"}); }

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

bool isGameHeader(const std::string& name) {
  for (const char* folder : kGameFolders)
    if (startsWith(name, std::string(folder) + "/")) return true;
  return false;
}

// <vector>, <cstdio>: a C++ standard header. Anything with a ".h" or a folder in its name
// (<unistd.h>, <sys/stat.h>, <SDL.h>, <X11/Xlib.h>, <emscripten.h>) belongs to a platform.
bool isStandardHeader(const std::string& name) {
  return name.find('.') == std::string::npos && name.find('/') == std::string::npos;
}

}  // namespace

TEST(Layering, TheGameFoldersSeeOnlyTheStandardLibraryAndEachOther) {
  // The standard library's own ways to the operating system are the platform's too: files
  // and folders (the host's FileStore), stderr (Host::showWarning), clocks (the host's
  // timer), threads and signals.
  const std::set<std::string> osParts = {"cstdio", "fstream", "iostream", "filesystem", "chrono",
                                         "ctime",  "thread",  "csignal",  "future"};
  const std::vector<Include> all = gameIncludes();
  ASSERT_GT(all.size(), 100u);  // the sources were found at all
  for (const Include& inc : all) {
    if (inc.angled) {
      EXPECT_TRUE(isStandardHeader(inc.name))
          << inc.file << " includes <" << inc.name << ">: platform code goes in platform/";
      EXPECT_EQ(osParts.count(inc.name), 0u)
          << inc.file << " includes <" << inc.name << ">: the operating system is reached through the host";
    } else {
      EXPECT_TRUE(isGameHeader(inc.name)) << inc.file << " includes \"" << inc.name << "\"";
    }
  }
}

// Every message goes out through the host, none straight to a standard stream (which
// other headers could still bring in).
TEST(Layering, TheGameFoldersPrintNothingThemselves) {
  static const std::regex printing(R"(\b(stderr|stdout|fprintf|printf|puts|fopen|std::cerr|std::cout)\b)");
  const fs::path root = ZEPHALOX_SOURCE_DIR;
  int files = 0;
  for (const char* folder : kGameFolders) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++files;
      std::ifstream in(entry.path());
      std::string text;
      for (int lineNo = 1; std::getline(in, text); ++lineNo) {
        const std::string code = text.substr(0, text.find("//"));  // comments may name them
        EXPECT_FALSE(std::regex_search(code, printing))
            << fs::relative(entry.path(), root).generic_string() << ":" << lineNo << ": " << text;
      }
    }
  }
  EXPECT_GT(files, 50);
}

TEST(Layering, GfxIncludesNothingOfTheGameButWhatTheArtworkBuildNeeds) {
  for (const Include& inc : includesUnder({"gfx"})) {
    if (inc.angled || startsWith(inc.name, "gfx/")) continue;
    // The rounding rules are shared with the game; the artwork build fills the Game's Images.
    const bool allowed =
        inc.name == "core/numbers.h" || (inc.file == "gfx/artwork.cpp" && inc.name == "core/game.h");
    EXPECT_TRUE(allowed) << inc.file << " includes \"" << inc.name << "\"";
  }
}

// Inside platform/, each library stays in its own room.
TEST(Layering, SdlOnlyInTheDesktopRoomAndEmscriptenOnlyInTheWebRoom) {
  for (const Include& inc : includesUnder({"platform"})) {
    if (startsWith(inc.name, "SDL")) {
      EXPECT_TRUE(startsWith(inc.file, "platform/desktop/")) << inc.file << " includes " << inc.name;
      // The programs see the host and the device through SDL-free headers.
      EXPECT_NE(fs::path(inc.file).extension(), ".h") << inc.file << " includes " << inc.name;
    }
    if (startsWith(inc.name, "emscripten")) {
      EXPECT_TRUE(startsWith(inc.file, "platform/web/")) << inc.file << " includes " << inc.name;
    }
    if (startsWith(inc.name, "platform/desktop/") || startsWith(inc.name, "platform/web/")) {
      EXPECT_EQ(fs::path(inc.file).parent_path(), fs::path(inc.name).parent_path())
          << inc.file << " reaches into another room: " << inc.name;
    }
  }
}

// A file and its header are one unit; no unit may depend on itself through others.
TEST(Layering, NoIncludeCircleBetweenTheGamesFiles) {
  std::map<std::string, std::set<std::string>> uses;  // unit -> units it includes
  auto unitOf = [](const std::string& path) { return fs::path(path).replace_extension().generic_string(); };
  for (const Include& inc : gameIncludes())
    if (!inc.angled && unitOf(inc.file) != unitOf(inc.name)) uses[unitOf(inc.file)].insert(unitOf(inc.name));

  std::map<std::string, int> state;  // 0 unseen, 1 on the current path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& unit) {
    state[unit] = 1;
    path.push_back(unit);
    for (const std::string& next : uses[unit]) {
      if (state[next] == 1) {
        std::string circle;
        for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it) circle += *it + " -> ";
        ADD_FAILURE() << "include circle: " << circle << next;
      } else if (state[next] == 0) {
        visit(next);
      }
    }
    path.pop_back();
    state[unit] = 2;
  };
  for (const auto& [unit, _] : uses)
    if (state[unit] == 0) visit(unit);
}
