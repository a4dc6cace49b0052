/*
 * Writes a finished game's replay bytes to disk, as the last game's file or as the file behind a
 * high-score row. Both ways first ask the host for the folder, then replace files through its file
 * store. A failure is shown as a warning and ends that save; the caller is not told.
 */
#include "frontend/replay_keep.h"

#include "core/file_places.h"

namespace {

constexpr size_t kMaxReplayBytes = 4u << 20;

bool replaysFolder(Game& g) {
  std::string why;
  if (g.host.makePrivateFolder(kReplayFolder, why)) return true;
  g.host.showWarning(messagePrefix(g) + "cannot keep replays in " + kReplayFolder + ": " + why);
  return false;
}

bool write(Game& g, const std::string& path, const std::string& bytes) {
  const std::string why = g.host.fileStore().replaceFile(path, 0,
                                                         [&bytes](const std::string&, std::string& out) {
                                                           out = bytes;
                                                           return true;
                                                         },
                                                         {});
  if (why.empty()) return true;
  g.host.showWarning(messagePrefix(g) + "could not save the replay " + path + ": " + why);
  return false;
}

}  // namespace

std::string rowReplayPath(GameMode mode, int row) {
  const std::string n = std::to_string(row);
  // Classic rows run to 10 and take two digits, classic-03 or classic-10; campaign rows stop at 4.
  if (mode == GameMode::Classic)
    return std::string(kReplayFolder) + "/classic-" + (row < 10 ? "0" : "") + n + ".zxreplay";
  return std::string(kReplayFolder) + "/campaign-" + n + ".zxreplay";
}

void keepLastReplay(Game& g, const std::string& bytes) {
  if (replaysFolder(g)) write(g, kLastReplayFile, bytes);
}

void keepRowReplay(Game& g, GameMode mode, int row, const std::string& bytes) {
  const int n = mode == GameMode::Classic ? 10 : 4;
  if (row < 1 || row > n || !replaysFolder(g)) return;
  FileStore& files = g.host.fileStore();
  // From the bottom up, so each file is read before it is replaced.
  for (int r = n; r > row; --r) {
    const std::string above = files.readFile(rowReplayPath(mode, r - 1), kMaxReplayBytes);
    const std::string here = files.readFile(rowReplayPath(mode, r), kMaxReplayBytes);
    // For campaign row 2, file 3 goes to 4 and 2 to 3. Equal files, such as two empty ones, are
    // not rewritten; a failed write stops here, before the file above loses its bytes.
    if (above != here && !write(g, rowReplayPath(mode, r), above)) return;
  }
  write(g, rowReplayPath(mode, row), bytes);
}
