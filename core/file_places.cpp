#include "core/file_places.h"

#include <cstdio>

namespace {
constexpr const char* kSheet = "graphics/graphics.bmp";
}

AssetPlace findAssets(const Host& host) {
  if (host.fileExists(kSheet)) return {"", false};
  const std::string program = host.programFolder();
  if (program.empty()) return {"", false};
  const std::string beside = program + "/";
  if (host.fileExists(beside + kSheet)) return {beside, false};
  const std::string data = program + "/../share/games/zephalox/";
  if (host.fileExists(data + kSheet)) return {data, true};
  return {"", false};
}

std::string scoreFolder(const Host& host) {
  const std::string xdg = host.environmentValue("XDG_DATA_HOME");
  // The base directory rules ignore a relative XDG_DATA_HOME.
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/zephalox";
  // A relative HOME would put the scores under whatever folder the game was started in,
  // and "/" (a service's) at the top of the file system: neither is a home folder.
  const std::string home = host.environmentValue("HOME");
  if (!home.empty() && home.front() == '/' && home.find_first_not_of('/') != std::string::npos)
    return home + "/.local/share/zephalox";
  return "";
}

void settleFolders(Game& g) {
  const AssetPlace place = findAssets(g.host);
  g.assetPrefix = place.prefix;
  if (!place.installed) return;
  const std::string folder = scoreFolder(g.host);
  std::string why = g.host.environmentValue("HOME").empty() ? "no home folder is known"
                                                            : "HOME is not the absolute path of a home folder";
  if (!folder.empty() && g.host.makePrivateFolder(folder, why)) {
    if (g.host.changeFolder(folder)) return;
    why = "cannot work in it";
  }
  std::fprintf(stderr, "zephalox: cannot make the score folder %s (%s); scores stay in the working directory\n",
               folder.empty() ? "~/.local/share/zephalox" : folder.c_str(), why.c_str());
}
