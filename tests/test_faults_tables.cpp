// A table the save must not simply replace: one that exists but cannot be read, one that
// is a symbolic link, and one whose folder another process keeps locked. An unreadable
// table reads empty and keeps its bytes; a link of the player's to a file of the
// player's is read and saved through, any other link is refused and left as it is; a
// locked folder refuses the save after a short wait. Each refusal is one line naming the
// file, its folder and why, and the new row stays in the table the screens show.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "frontend/game_over.h"
#include "frontend/score_file.h"
#include "tests/support/front_fixture.h"

namespace {

constexpr uid_t kNobody = 65534;

std::string classicTable(const std::string& topName, const std::string& topScore) {
  std::string bytes = topName + "\r\n";
  for (int k = 2; k <= 10; ++k) bytes += "\r\n";
  bytes += topScore + "\r\n";
  for (int k = 2; k <= 10; ++k) bytes += "0\r\n";
  return bytes;
}
const std::string kFar = classicTable("FAR", "900");
// The table after ZED's 1500 points went on top of kFar, or of no table.
std::string zedOnTop(bool overFar) {
  std::string bytes = "ZED\r\n" + std::string(overFar ? "FAR\r\n" : "\r\n");
  for (int k = 3; k <= 10; ++k) bytes += "\r\n";
  bytes += "1500\r\n" + std::string(overFar ? "900\r\n" : "0\r\n");
  for (int k = 3; k <= 10; ++k) bytes += "0\r\n";
  return bytes;
}

std::vector<std::string> leftBeside(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".tmp-") != std::string::npos) out.push_back(e.path().filename());
  return out;
}

// A classic game lost with 1500 points: name entry gets "ZED", play-again is left with N.
void recordZed(FrontGame& t) {
  t.g.gs.gameMode = GameMode::Classic;
  t.g.gs.score = 1500;
  t.h.typeText(1, "ZED");
  t.h.holdKey(Key::Enter, 6, 1000);
  t.h.holdKey(Key::N, 1, 1000);
  t.h.closeAt(1000);  // a safety net only
  gameOverAndRecord(t.g, GameMode::Classic);
  EXPECT_FALSE(t.g.quitRequested) << "the recording screens never ended";
}

// ---- A table that cannot be read ------------------------------------------------------

// Runs body as a player who is not root: as root in a child dropped to `nobody` (the
// folder given to nobody first), else in a child as we are. The child's stderr and what
// body returns come back.
struct ChildRun {
  std::string err;
  int status = -1;
};
ChildRun runAsPlayer(const fs::path& folder, const std::function<int()>& body) {
  const fs::path errFile = fs::temp_directory_path() / ("zephalox-child-" + std::to_string(::getpid()));
  const pid_t child = fork();
  if (child == 0) {
    const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      _exit(99);
    if (::chdir(folder.c_str()) != 0) _exit(98);
    _exit(body());
  }
  ChildRun run;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.err = readBytes(errFile);
  fs::remove(errFile);
  return run;
}

struct UnreadableCase {
  const char* what;
  mode_t mode;
  bool someoneElses;  // the file another user's, in the player's folder
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.what; }

class UnreadableTable : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableTable, ReadsEmptyAndIsNeverReplaced) {
  const UnreadableCase& c = GetParam();
  const bool root = ::geteuid() == 0;
  if (c.someoneElses && !root) GTEST_SKIP() << "only root can give the table to someone else";
  TempFolder folder;
  const std::string file = kClassicScoreFile;
  writeBytes(file, kFar);
  ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
  // As root the player is nobody, in a folder of nobody's; the table is nobody's too
  // unless it is to be someone else's (root's).
  if (root) {
    ASSERT_EQ(::chown(folder.path().c_str(), kNobody, kNobody), 0);
    if (!c.someoneElses) {
      ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
    }
  }
  const std::string here = folder.path().string();
  const ChildRun run = runAsPlayer(folder.path(), [&] {
    ScriptedHost host;
    host.workingFolder = here;
    Game g{host};
    g.scoreTable.fill("STALE");
    // Game over: the table reads empty, so the new row takes row 1 on the screens.
    loadScoreTable(g, file, 10);
    for (int k = 1; k <= 20; ++k)
      if (!g.scoreTable[k].empty()) return 10;
    if (placeScoreRow(g.scoreTable, 10, "NEW", 7000) != 1) return 11;
    if (recordScoreRow(g, file, 10, "NEW", 7000)) return 12;
    if (g.scoreTable[1] != "NEW") return 13;  // the row stays on the screens
    // The whole table saved, as the options screen would: refused too.
    if (saveScoreTable(g, file, 10)) return 14;
    return 0;
  });
  ASSERT_NE(run.status, 99) << "cannot become nobody";
  EXPECT_EQ(run.status, 0) << "10: read as not empty, 11: no row, 12/14: saved, 13: row gone";
  const std::string line = "zephalox: could not save classic_score_file.dat in " + here +
                           ": it cannot be read (Permission denied), so it is left as it is\n";
  EXPECT_EQ(run.err, line + line);
  EXPECT_EQ(readBytes(file), kFar);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, c.mode);
  EXPECT_EQ(leftBeside(folder.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(ScoreFaults, UnreadableTable,
                         ::testing::Values(UnreadableCase{"mode 000", 0000, false},
                                           UnreadableCase{"mode 0200", 0200, false},
                                           UnreadableCase{"another user's 0600 file", 0600, true}),
                         [](const auto& info) {
                           return std::string(info.param.mode == 0      ? "Mode000"
                                              : info.param.someoneElses ? "SomeoneElses0600"
                                                                        : "Mode0200");
                         });

// ---- A table that is a symbolic link --------------------------------------------------

struct LinkCase {
  const char* name;
  // Makes the link at `table` (and what it leads to) in the current folder; returns
  // why it cannot be staged here, or "".
  std::function<std::string(const std::string& table)> make;
  std::string readTop;  // the first row's name read through the link ("" for none)
  std::string refusal;  // "" when the save goes through
  const char* target;   // the file saved through, or whose bytes must stay (null: none to read)
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkedTable : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkedTable, IsReadAndSavedThroughOnlyWhenAllOfItIsThePlayers) {
  const LinkCase& c = GetParam();
  FrontGame t;
  ASSERT_TRUE(t.started);
  t.h.workingFolder = t.folder.path().string();
  const std::string file = kClassicScoreFile;
  fs::create_directory("synced");
  const std::string skip = c.make(file);
  if (!skip.empty()) GTEST_SKIP() << skip;
  const std::string linkText = fs::read_symlink(file).string();
  const bool hadTarget = c.target && fs::exists(c.target);
  const std::string before = hadTarget ? readBytes(c.target) : "";

  loadScoreTable(t.g, file, 10);
  EXPECT_EQ(t.g.scoreTable[1], c.readTop) << "read through the link";
  testing::internal::CaptureStderr();
  recordZed(t);
  const std::string err = testing::internal::GetCapturedStderr();

  // The link itself is never replaced.
  ASSERT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(fs::read_symlink(file).string(), linkText);
  EXPECT_EQ(t.g.scoreTable[1], "ZED") << "the row on the screens";
  EXPECT_EQ(leftBeside("."), std::vector<std::string>{});
  EXPECT_EQ(leftBeside("synced"), std::vector<std::string>{});
  if (c.refusal.empty()) {
    EXPECT_EQ(err, "");
    EXPECT_EQ(readBytes(c.target), zedOnTop(!c.readTop.empty()));
  } else {
    EXPECT_EQ(err, "zephalox_silent: could not save classic_score_file.dat in " + t.h.workingFolder + ": " +
                       c.refusal + "\n");
    if (c.target) {
      EXPECT_EQ(fs::exists(c.target), hadTarget) << "nothing made where the link leads";
    }
    if (hadTarget) {
      EXPECT_EQ(readBytes(c.target), before);
    }
  }
}

std::string noSkip() { return ""; }

INSTANTIATE_TEST_SUITE_P(
    ScoreFaults, LinkedTable,
    ::testing::Values(LinkCase{"OwnTargetInASyncedFolder",
                               [](const std::string& table) {
                                 writeBytes("synced/table.dat", kFar);
                                 fs::create_symlink("synced/table.dat", table);
                                 return noSkip();
                               },
                               "FAR", "", "synced/table.dat"},
                      LinkCase{"OwnTargetBeside",
                               [](const std::string& table) {
                                 writeBytes("real.dat", kFar);
                                 fs::create_symlink(fs::absolute("real.dat"), table);
                                 return noSkip();
                               },
                               "FAR", "", "real.dat"},
                      LinkCase{"SomeoneElsesTarget",
                               [](const std::string& table) {
                                 if (::geteuid() != 0)
                                   return std::string("only root can give the file to someone else");
                                 writeBytes("synced/theirs.dat", kFar);
                                 EXPECT_EQ(::chown("synced/theirs.dat", kNobody, kNobody), 0);
                                 fs::create_symlink("synced/theirs.dat", table);
                                 return noSkip();
                               },
                               "FAR", "it is a link to synced/theirs.dat, and that file belongs to someone else",
                               "synced/theirs.dat"},
                      LinkCase{"SomeoneElsesLink",
                               [](const std::string& table) {
                                 if (::geteuid() != 0)
                                   return std::string("only root can give the link to someone else");
                                 writeBytes("synced/table.dat", kFar);
                                 fs::create_symlink("synced/table.dat", table);
                                 EXPECT_EQ(::lchown(table.c_str(), kNobody, kNobody), 0);
                                 return noSkip();
                               },
                               "FAR", "it is a link to synced/table.dat, and the link belongs to someone else",
                               "synced/table.dat"},
                      LinkCase{"Dangling",
                               [](const std::string& table) {
                                 fs::create_symlink("synced/not-yet.dat", table);
                                 return noSkip();
                               },
                               "", "it is a link to synced/not-yet.dat, which is not there", "synced/not-yet.dat"},
                      LinkCase{"Loop",
                               [](const std::string& table) {
                                 fs::create_symlink(table, "loop");
                                 fs::create_symlink("loop", table);
                                 return noSkip();
                               },
                               "", "it is a link that cannot be followed (Too many levels of symbolic links)",
                               nullptr},
                      LinkCase{"ToADevice",
                               [](const std::string& table) {
                                 fs::create_symlink("/dev/zero", table);
                                 return noSkip();
                               },
                               "", "it is a link to /dev/zero, which is not a plain file", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A locked folder ------------------------------------------------------------------

// Another process (here a second descriptor, which flock treats the same) holds the
// folder's lock: the save gives up after its short wait, one line says so, the file
// keeps its bytes and the row stays on the screens. Let go within the wait, the save
// goes through.
TEST(ScoreFaults, ALockedFolderRefusesTheSaveAfterAShortWait) {
  FrontGame t;
  ASSERT_TRUE(t.started);
  t.h.workingFolder = t.folder.path().string();
  const std::string file = kClassicScoreFile;
  writeBytes(file, kFar);
  const int held = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  testing::internal::CaptureStderr();
  recordZed(t);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "zephalox_silent: could not save classic_score_file.dat in " +
                                                        t.h.workingFolder + ": the score folder is busy\n");
  EXPECT_EQ(readBytes(file), kFar);
  EXPECT_EQ(t.g.scoreTable[1], "ZED") << "the row on the screens";

  std::thread letGo([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // staging: a save in progress
    ::close(held);
  });
  testing::internal::CaptureStderr();
  EXPECT_TRUE(recordScoreRow(t.g, file, 10, "YOU", 1600));
  letGo.join();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(readBytes(file).substr(0, 10), "YOU\r\nFAR\r\n");  // the table on disk, without ZED
}

}  // namespace
