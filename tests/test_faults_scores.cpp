// The score files under faults, through the real recording path (game over, name entry,
// save, then the high-score or play-again screen): odd files in the table's place, a
// read-only folder, a full disk, a file-size limit, and the process killed mid-save.
// Whatever happens, the game carries on and the file on disk is always a whole table.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "frontend/game_over.h"
#include "frontend/score_file.h"
#include "tests/support/front_fixture.h"

namespace {

struct Mode {
  const char* what;
  GameMode mode;
  const char* file;
  int rows;
};
const Mode kModes[] = {{"campaign", GameMode::Campaign, kInvasionScoreFile, 4},
                       {"classic", GameMode::Classic, kClassicScoreFile, 10}};

std::string table(const std::vector<std::string>& names, const std::vector<std::string>& scores) {
  std::string bytes;
  for (const auto& n : names) bytes += n + "\r\n";
  for (const auto& s : scores) bytes += s + "\r\n";
  return bytes;
}
// The table after "ZED" scored 1500 on top of rows whose scores all read as 0.
std::string zedOnTop(int rows, const std::vector<std::string>& oldNames) {
  std::vector<std::string> names{"ZED"}, scores{"1500"};
  for (int k = 1; k < rows; ++k) {
    names.push_back(k - 1 < static_cast<int>(oldNames.size()) ? oldNames[k - 1] : "");
    scores.push_back("0");
  }
  return table(names, scores);
}

std::vector<std::string> tempFiles(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".tmp-") != std::string::npos) out.push_back(e.path().filename());
  return out;
}

// Every temporary file a minute and a half old, as the next save finds those that kills
// left when the player comes back (a younger one may still be some save's).
void ageTemps(const fs::path& dir) {
  const timespec back[2] = {{::time(nullptr) - 90, 0}, {::time(nullptr) - 90, 0}};
  for (const std::string& name : tempFiles(dir))
    ::utimensat(AT_FDCWD, (dir / name).c_str(), back, AT_SYMLINK_NOFOLLOW);
}

// A game just lost with `score`: name entry gets "ZED", then the screen after it is left
// (Enter for the high scores, N for play-again).
void recordZed(FrontGame& t, const Mode& m, int score = 1500) {
  t.g.gs.gameMode = m.mode;
  t.g.gs.score = score;
  t.h.typeText(1, "ZED");
  t.h.holdKey(Key::Enter, 6, 1000);  // after the letters: classic Enter ends at once
  t.h.holdKey(Key::N, 1, 1000);
  t.h.closeAt(1000);  // a safety net only
  gameOverAndRecord(t.g, m.mode);
  EXPECT_FALSE(t.g.quitRequested) << "the recording screens never ended";
  EXPECT_LT(t.h.frame(), 200);
}

// True when the bytes are 2n lines ended by CR LF with "ZED" and "1500" in one row.
bool wholeTableWithZed(const std::string& bytes, int rows) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) return false;
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  if (static_cast<int>(lines.size()) != 2 * rows) return false;
  for (int p = 0; p < rows; ++p)
    if (lines[p] == "ZED" && lines[rows + p] == "1500") return true;
  return false;
}

TEST(ScoreFaults, OddFilesInTheTablesPlaceNeverStopTheGame) {
  std::string garbage;
  uint32_t x = 99;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245u + 12345u;
    garbage.push_back(static_cast<char>(x >> 24));
  }
  std::string manyLines;
  for (int i = 1; i <= 5000; ++i) manyLines.append("L").append(std::to_string(i)).append("\r\n");

  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    // The expected file afterwards for a table of `rows`; empty: only whole, with ZED.
    std::function<std::string(int rows)> after;
    bool staysAFolder = false;
  };
  const std::string longA(4096, 'A');
  const Case cases[] = {
      {"missing", [](const std::string&) {}, [](int n) { return zedOnTop(n, {}); }},
      {"empty", [](const std::string& p) { writeBytes(p, ""); }, [](int n) { return zedOnTop(n, {}); }},
      {"binary garbage", [&](const std::string& p) { writeBytes(p, garbage); }, nullptr},
      {"one line of 8 MB", [](const std::string& p) { writeBytes(p, std::string(8u << 20, 'A')); },
       [&](int n) { return zedOnTop(n, std::vector<std::string>(9, longA)); }},
      {"5000 lines", [&](const std::string& p) { writeBytes(p, manyLines); },
       [](int n) {
         return zedOnTop(n, {"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9"});
       }},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, nullptr, true},
      // Leading blanks count towards a field's 4096 characters, so 8 MB of them are not
      // read to the end.
      {"8 MB of blanks", [](const std::string& p) { writeBytes(p, std::string(8u << 20, ' ')); }, nullptr},
  };
  for (const Mode& m : kModes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(m.what) + ": " + c.what);
      FrontGame t;
      ASSERT_TRUE(t.started);
      c.make(m.file);
      recordZed(t, m);
      EXPECT_EQ(t.g.scoreTable[1] == "ZED" || c.after == nullptr, true);
      EXPECT_TRUE(tempFiles(t.folder.path()).empty());
      if (c.staysAFolder) {
        EXPECT_TRUE(fs::is_directory(m.file));
        continue;
      }
      ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(m.file)));
      const std::string bytes = readBytes(m.file);
      if (c.after) {
        EXPECT_EQ(bytes, c.after(m.rows));
      } else {
        EXPECT_TRUE(wholeTableWithZed(bytes, m.rows)) << bytes.size() << " bytes";
      }
    }
  }
}

// A private mount namespace, so that test mounts vanish with the process. Skips when the
// machine does not allow it (no root, or a sandbox without mount rights).
class MountedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      GTEST_SKIP() << "cannot make a private mount namespace here (" << std::strerror(errno)
                   << "); the read-only and full-disk cases need one";
  }
};

// A tmpfs of `bytes` at `dir`, unmounted when this goes (before its folder is removed).
struct Tmpfs {
  fs::path dir;
  bool ok = false;
  Tmpfs(const std::string& at, size_t bytes) : dir(fs::absolute(at)) {
    fs::create_directory(dir);
    const std::string opts = "size=" + std::to_string(bytes) + ",mode=0777";
    ok = mount("tmpfs", dir.c_str(), "tmpfs", 0, opts.c_str()) == 0;
  }
  ~Tmpfs() {
    if (ok) umount2(dir.c_str(), MNT_DETACH);
  }
};

// Play-again shows the table in memory, with the new row; the high-score screen after a
// campaign reads the file again, so it shows the old table that is still on disk.
std::string shownAfterAFailedSave(const Mode& m) { return m.mode == GameMode::Classic ? "ZED" : "OLD"; }

const std::string kOldCampaign = table({"OLD", "B", "C", "D"}, {"900", "800", "700", "600"});
const std::string kOldClassic = table({"O1", "O2", "O3", "O4", "O5", "O6", "O7", "O8", "O9", "O10"},
                                      {"900", "800", "700", "600", "500", "400", "300", "200", "100", "50"});

TEST_F(MountedFolder, AReadOnlyFolderKeepsTheOldTableAndTheGameGoesOn) {
  for (const Mode& m : kModes) {
    SCOPED_TRACE(m.what);
    FrontGame t;
    ASSERT_TRUE(t.started);
    const std::string dir = std::string("ro-") + m.what;
    Tmpfs mnt(dir, 1 << 20);
    if (!mnt.ok) GTEST_SKIP() << "mounting a tmpfs is not allowed: " << std::strerror(errno);
    const std::string old = m.mode == GameMode::Campaign ? kOldCampaign : kOldClassic;
    writeBytes(fs::path(dir) / m.file, old);
    ASSERT_EQ(mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    fs::current_path(dir);
    t.h.workingFolder = fs::current_path().string();
    testing::internal::CaptureStderr();
    recordZed(t, m, 1000);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("zephalox_silent: could not save ") + m.file +
                                                          " in " + t.h.workingFolder + ": Read-only file system\n");
    fs::current_path(t.folder.path());
    EXPECT_EQ(readBytes(fs::path(dir) / m.file), old);
    EXPECT_TRUE(tempFiles(dir).empty());
    EXPECT_EQ(t.g.scoreTable[1], shownAfterAFailedSave(m));
  }
}

TEST_F(MountedFolder, AFullDiskKeepsTheOldTableWhole) {
  for (const Mode& m : kModes) {
    SCOPED_TRACE(m.what);
    FrontGame t;
    ASSERT_TRUE(t.started);
    const std::string dir = std::string("full-") + m.what;
    Tmpfs mnt(dir, 256 << 10);
    if (!mnt.ok) GTEST_SKIP() << "mounting a tmpfs is not allowed: " << std::strerror(errno);
    // Long names make the new table several pages long, so its write starts, then runs
    // out of room part-way.
    std::vector<std::string> names, scores;
    for (int k = 1; k <= m.rows; ++k) {
      names.push_back(std::string(4000, static_cast<char>('A' + k)));
      scores.push_back(std::to_string(900 - k));  // all below the new score
    }
    const std::string old = table(names, scores);
    writeBytes(fs::path(dir) / m.file, old);
    // Fill every block that is left, then free one page.
    const fs::path filler = fs::path(dir) / "filler";
    {
      std::ofstream out(filler, std::ios::binary);
      const std::string chunk(512, 'x');
      while (out.write(chunk.data(), chunk.size()) && out.flush()) {
      }
    }
    fs::resize_file(filler, fs::file_size(filler) / 4096 * 4096 - 4096);
    const fs::space_info room = fs::space(dir);
    ASSERT_GT(room.available, 0u);
    ASSERT_LT(room.available, old.size() / 2) << "the new table must not fit";

    fs::current_path(dir);
    t.h.workingFolder = fs::current_path().string();
    testing::internal::CaptureStderr();
    recordZed(t, m, 1000);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("zephalox_silent: could not save ") + m.file +
                                                          " in " + t.h.workingFolder +
                                                          ": No space left on device\n");
    fs::current_path(t.folder.path());
    EXPECT_TRUE(readBytes(fs::path(dir) / m.file) == old) << "the old table was changed";
    EXPECT_TRUE(tempFiles(dir).empty());
    // Play-again shows the new row from memory; the high-score screen reads the old file.
    EXPECT_TRUE(t.g.scoreTable[1] == (m.mode == GameMode::Classic ? "ZED" : names[0]));
  }
}

// A write cut off part-way by the file-size limit (the same failure as a full disk, on any
// machine): the child records, the parent checks the file.
TEST(ScoreFaults, AWriteCutOffPartWayKeepsTheOldTableWhole) {
  for (const Mode& m : kModes) {
    SCOPED_TRACE(m.what);
    FrontGame t;
    ASSERT_TRUE(t.started);
    const std::string old = m.mode == GameMode::Campaign ? kOldCampaign : kOldClassic;
    writeBytes(m.file, old);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{10, 10};  // the first 10 bytes get through, then EFBIG
      setrlimit(RLIMIT_FSIZE, &limit);
      t.g.gs.gameMode = m.mode;
      t.g.gs.score = 1000;
      t.h.typeText(1, "ZED");
      t.h.holdKey(Key::Enter, 6, 1000);
      t.h.holdKey(Key::N, 1, 1000);
      t.h.closeAt(1000);
      gameOverAndRecord(t.g, m.mode);
      _exit(!t.g.quitRequested && t.g.scoreTable[1] == shownAfterAFailedSave(m) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readBytes(m.file), old);
    EXPECT_TRUE(tempFiles(t.folder.path()).empty());
  }
}

// A process killed at random moments while it saves two big tables in turn: the file is
// always exactly one of them, each kill leaves at most its own temporary file, and the
// next save removes that once it is a minute old.
TEST(ScoreFaults, KilledMidSaveTheFileIsAlwaysOneWholeTable) {
  ScriptedHost host;
  Game g{host};
  TempFolder folder;
  std::array<std::string, 21> a, b;
  for (int k = 1; k <= 20; ++k) {
    a[k] = k <= 10 ? std::string(4000, static_cast<char>('A' + k)) : std::to_string(1000 * k);
    b[k] = k <= 10 ? std::string(3000 + 50 * k, static_cast<char>('a' + k)) : std::to_string(7 * k);
  }
  auto bytesOf = [](const std::array<std::string, 21>& t) {
    std::string s;
    for (int k = 1; k <= 20; ++k) s += t[k] + "\r\n";
    return s;
  };
  const std::string bytesA = bytesOf(a), bytesB = bytesOf(b);
  g.scoreTable = a;
  ASSERT_TRUE(saveScoreTable(g, kClassicScoreFile, 10));

  std::mt19937 rng(2026);
  std::uniform_int_distribution<int> waitUs(0, 15000);
  int sawA = 0, sawB = 0, sawTemp = 0;
  for (int i = 0; i < 40; ++i) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (bool useA = false;; useA = !useA) {
        g.scoreTable = useA ? a : b;
        saveScoreTable(g, kClassicScoreFile, 10);
      }
    }
    usleep(static_cast<useconds_t>(waitUs(rng)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string bytes = readBytes(kClassicScoreFile);
    ASSERT_TRUE(bytes == bytesA || bytes == bytesB) << "kill " << i << ": " << bytes.size() << " bytes";
    (bytes == bytesA ? sawA : sawB) += 1;
    // At most the killed save's own temporary file, and the next save removes it.
    ASSERT_LE(tempFiles(folder.path()).size(), 1u) << "kill " << i;
    sawTemp += static_cast<int>(tempFiles(folder.path()).size());
    // The table still loads whole.
    for (auto& e : g.scoreTable) e.assign(1, 'x');
    loadScoreTable(g, kClassicScoreFile, 10);
    EXPECT_TRUE(std::equal(g.scoreTable.begin() + 1, g.scoreTable.end(), a.begin() + 1) ||
                std::equal(g.scoreTable.begin() + 1, g.scoreTable.end(), b.begin() + 1));
    ageTemps(folder.path());
    ASSERT_TRUE(saveScoreTable(g, kClassicScoreFile, 10));
    EXPECT_TRUE(tempFiles(folder.path()).empty()) << "kill " << i;
  }
  std::printf("40 kills: table A %d times, B %d times, an interrupted temporary file %d times\n", sawA, sawB,
              sawTemp);
  EXPECT_GT(sawB, 0) << "no save ever completed before a kill";
}

// The real recording path (game over, name entry, the save, the screen after it) in a
// child process with the scripted host, killed at random moments around its save, each
// time followed by a normal save: the file is always one whole table, the old or the
// new, and no temporary file survives the next save.
TEST(ScoreFaults, AHundredKillsAroundARealSave) {
  const Mode& m = kModes[1];
  FrontGame t;
  ASSERT_TRUE(t.started);
  // Long names make the table 80 KB, so its write and fsync take a while.
  std::vector<std::string> names, scores;
  for (int k = 1; k <= m.rows; ++k) {
    names.push_back(std::string(4000, static_cast<char>('A' + k)));
    scores.push_back(std::to_string(900 - k));
  }
  const std::string oldTable = table(names, scores);
  names.insert(names.begin(), "ZED");
  scores.insert(scores.begin(), "1000");
  names.pop_back();
  scores.pop_back();
  const std::string newTable = table(names, scores);
  using Clock = std::chrono::steady_clock;
  // Starts the recording in a child; returns its pid and the moment it began.
  auto startChild = [&]() {
    writeBytes(m.file, oldTable);
    const pid_t child = fork();
    if (child == 0) {
      recordZed(t, m, 1000);
      _exit(0);
    }
    return std::make_pair(child, Clock::now());
  };

  // One uninterrupted run, watched closely, shows when the save begins and ends.
  auto [watched, began] = startChild();
  ASSERT_GT(watched, 0);
  double tempSeenUs = -1, replacedUs = -1;
  for (int status = 0; waitpid(watched, &status, WNOHANG) == 0;) {
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - began).count();
    if (tempSeenUs < 0 && !tempFiles(".").empty()) tempSeenUs = us;
    if (replacedUs < 0 && fs::file_size(m.file) != oldTable.size()) replacedUs = us;
  }
  ASSERT_EQ(readBytes(m.file), newTable);
  ASSERT_GT(replacedUs, 0);
  if (tempSeenUs < 0) tempSeenUs = replacedUs;
  const double margin = std::max(1000.0, replacedUs - tempSeenUs);

  std::mt19937 rng(16);
  std::uniform_real_distribution<double> when(std::max(0.0, tempSeenUs - margin), replacedUs + margin);
  int sawOld = 0, sawNew = 0, tempsLeftByAKill = 0;
  for (int i = 0; i < 100; ++i) {
    auto [child, start] = startChild();
    ASSERT_GT(child, 0);
    std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(when(rng))));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string bytes = readBytes(m.file);
    ASSERT_TRUE(bytes == oldTable || bytes == newTable)
        << "kill " << i << ": a torn table of " << bytes.size() << " bytes";
    (bytes == oldTable ? sawOld : sawNew) += 1;
    tempsLeftByAKill += static_cast<int>(tempFiles(".").size());
    ageTemps(".");
    ASSERT_TRUE(saveScoreTable(t.g, m.file, m.rows));
    ASSERT_TRUE(tempFiles(".").empty()) << "kill " << i << ": a temporary file outlived the next save";
  }
  std::printf(
      "100 kills (save seen from %.0f to %.0f us): old table %d, new table %d, temporary files left by "
      "a kill %d, after the next save 0\n",
      tempSeenUs, replacedUs, sawOld, sawNew, tempsLeftByAKill);
}

// A hand-edited name with a comma, in quotes, through two real games that each record
// a new best row: it moves down a row each time and stays one field.
TEST(ScoreFaults, AQuotedCommaNameSurvivesTwoRecordings) {
  const Mode& m = kModes[1];
  std::vector<std::string> names{"\"Q,UOTE\"", "B", "", "", "", "", "", "", "", ""};
  std::vector<std::string> scores{"900", "800", "0", "0", "0", "0", "0", "0", "0", "0"};
  std::string bytes = table(names, scores);
  for (const int score : {1000, 2000}) {
    SCOPED_TRACE(score);
    FrontGame t;
    ASSERT_TRUE(t.started);
    writeBytes(m.file, bytes);
    recordZed(t, m, score);
    names.insert(names.begin(), "ZED");
    scores.insert(scores.begin(), std::to_string(score));
    names.pop_back();
    scores.pop_back();
    bytes = readBytes(m.file);
    EXPECT_EQ(bytes, table(names, scores));
    loadScoreTable(t.g, m.file, m.rows);
    const int row = score == 1000 ? 2 : 3;
    EXPECT_EQ(t.g.scoreTable[row], "Q,UOTE");
    EXPECT_EQ(t.g.scoreTable[m.rows + row], "900");
  }
}

}  // namespace
