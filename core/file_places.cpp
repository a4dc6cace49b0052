#include "core/file_places.h"

namespace {
constexpr const char* kSheet = "graphics/graphics.bmp";

// The path in its plain form, as std::filesystem's lexically_normal gives it: no "//",
// no "." and no "x/.."; ".." above the top of an absolute path stays at the top; a path
// that ends in a folder ("/", "/." or "/..") keeps one "/" at its end.
std::string normalPath(const std::string& path) {
  const bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string> parts;
  bool endsInFolder = false;
  for (size_t at = 0; at <= path.size();) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    endsInFolder = part.empty() || part == "." || part == "..";
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
        endsInFolder = false;
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) out += (i > 0 ? "/" : "") + parts[i];
  if (endsInFolder && !parts.empty()) out += "/";
  return out.empty() ? "." : out;
}

// "a", "a or b", "a, b or c".
std::string listed(const std::vector<std::string>& names, const char* last) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? std::string(" ") + last + " " : ", ";
    out += names[i];
  }
  return out;
}
}  // namespace

AssetPlace findAssets(const Host& host) {
  AssetPlace place;
  const std::string here = host.currentFolder();
  place.looked.push_back(here.empty() ? kSheet : normalPath(here + "/" + kSheet));
  if (host.fileExists(kSheet)) return place;
  const std::string program = host.programFolder();
  if (program.empty()) return place;
  // Each place as the player would type it: no "games/../share" in a message.
  const std::string beside = normalPath(program + "/");
  const std::string data = normalPath(program + "/../share/games/zephalox/");
  // Started in its own folder, the first two places are one.
  if (place.looked.front() != beside + kSheet) place.looked.push_back(beside + kSheet);
  if (host.fileExists(beside + kSheet)) return {beside, false, place.looked};
  place.looked.push_back(data + kSheet);
  if (host.fileExists(data + kSheet)) return {data, true, place.looked};
  return place;
}

std::string sheetProblem(const Host& host, const AssetPlace& place) {
  const std::string& last = place.looked.back();
  if (!host.fileExists(place.prefix + kSheet))
    return "cannot find the sprite sheet; looked for " + listed(place.looked, "and");
  std::string line = "cannot read the sprite sheet " + last;
  if (place.looked.size() > 1)
    line += " (none at " + listed({place.looked.begin(), place.looked.end() - 1}, "or") + ")";
  return line;
}

std::string messagePrefix(const Game& g) { return g.silentBuild ? "zephalox_silent: " : "zephalox: "; }

std::string oneLine(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return text;
}

namespace {
// The folder without the slashes that end it ("/" becomes ""), so that a name put after
// it never shows "//".
std::string withoutEndSlashes(std::string folder) {
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}
}  // namespace

std::string scoreFolder(const Host& host) {
  const std::string xdg = host.environmentValue("XDG_DATA_HOME");
  // The base directory rules ignore a relative XDG_DATA_HOME.
  if (!xdg.empty() && xdg.front() == '/') return withoutEndSlashes(xdg) + "/zephalox";
  // A relative HOME would put the scores under whatever folder the game was started in,
  // and "/" (a service's) at the top of the file system: neither is a home folder.
  const std::string home = host.environmentValue("HOME");
  if (!home.empty() && home.front() == '/' && home.find_first_not_of('/') != std::string::npos)
    return withoutEndSlashes(home) + "/.local/share/zephalox";
  return "";
}

AssetPlace settleFolders(Game& g) {
  const AssetPlace place = findAssets(g.host);
  g.assetPrefix = place.prefix;
  if (!place.installed) return place;
  const std::string folder = scoreFolder(g.host);
  std::string why = g.host.environmentValue("HOME").empty() ? "no home folder is known"
                                                            : "HOME is not the absolute path of a home folder";
  if (!folder.empty() && g.host.makePrivateFolder(folder, why)) {
    if (g.host.changeFolder(folder)) return place;
    why = "cannot work in it";
  }
  const std::string line = messagePrefix(g) + "cannot make the score folder " +
                           (folder.empty() ? "~/.local/share/zephalox" : folder) + " (" + why +
                           "); scores stay in the working directory";
  g.host.showWarning(oneLine(line));
  return place;
}
