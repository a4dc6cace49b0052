// Copies of the game recording into one table at once: processes saving in a loop
// through the real save, and two copies whose name entries overlap. No save fails, no
// row is lost, no temporary file is left.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <vector>

#include "frontend/game_over.h"
#include "frontend/score_file.h"
#include "tests/support/front_fixture.h"

namespace {

std::vector<std::string> othersThan(const fs::path& dir, const std::string& file) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != file) out.push_back(e.path().filename());
  return out;
}

// Eight capital letters, one name for each score.
std::string nameFor(int32_t score) {
  std::string name(8, 'A');
  for (int i = 7; i >= 0; --i, score /= 26) name[static_cast<size_t>(i)] = static_cast<char>('A' + score % 26);
  return name;
}

// One copy of the game in a child process: `saves` rows with the scores id+1, id+1+copies,
// ..., each loaded first (as game over does), held a moment (name entry) and recorded.
// Exits with the number of saves that failed plus the rows of its own that its next save
// no longer found although they still ranked.
[[noreturn]] void saveInALoop(int id, int copies, int saves, const std::string& file, int n) {
  ScriptedHost host;
  Game g{host};
  std::mt19937 rng(static_cast<unsigned>(id) + 7);
  std::uniform_int_distribution<int> holdUs(0, 200);
  int bad = 0;
  int32_t previous = 0;
  for (int k = 0; k < saves; ++k) {
    const int32_t score = k * copies + id + 1;
    loadScoreTable(g, file, n);
    if (k % 4 == 0) usleep(static_cast<useconds_t>(holdUs(rng)));
    if (!recordScoreRow(g, file, n, nameFor(score), score)) {
      ++bad;
      continue;
    }
    // The row before this one stays unless n higher rows came in meanwhile (every score
    // is a different one).
    if (previous > scoreValue(g.scoreTable[2 * n])) {
      bool found = false;
      for (int r = 1; r <= n; ++r)
        found = found || (g.scoreTable[r] == nameFor(previous) && g.scoreTable[n + r] == scoreText(previous));
      if (!found) ++bad;
    }
    previous = score;
  }
  _exit(std::min(bad, 100));
}

TEST(ScoreRaces, ManyCopiesSavingOneTableLoseNothing) {
  struct Case {
    int copies, saves;
  };
  for (const Case c : {Case{2, 300}, Case{4, 150}, Case{8, 60}}) {
    SCOPED_TRACE(std::to_string(c.copies) + " copies");
    TempFolder folder;
    const std::string file = kClassicScoreFile;
    std::vector<pid_t> children;
    for (int id = 0; id < c.copies; ++id) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) saveInALoop(id, c.copies, c.saves, file, 10);
      children.push_back(child);
    }
    int bad = 0;
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      bad += WEXITSTATUS(status);
    }
    EXPECT_EQ(bad, 0) << "saves failed or rows lost";
    EXPECT_EQ(othersThan(folder.path(), file), std::vector<std::string>{}) << "left beside the table";
    // The ten best of all the scores, best first.
    std::string want;
    const int32_t top = c.copies * c.saves;
    for (int32_t s = top; s > top - 10; --s) want += nameFor(s) + "\r\n";
    for (int32_t s = top; s > top - 10; --s) want += scoreText(s) + "\r\n";
    EXPECT_EQ(readBytes(file), want);
  }
}

// Two copies of the game (two windows, or a terminal beside a desktop launcher): the
// second loses a game while the first is in name entry, and saves first. Both rows stay,
// in the order of their scores; an equal score goes below the row saved first.
TEST(ScoreRaces, TwoCopiesAcrossNameEntryKeepBothRows) {
  struct Case {
    const char* what;
    GameMode mode;
    int32_t first, second;  // the first copy's score, then the one saving meanwhile
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"campaign, the one meanwhile higher", GameMode::Campaign, 5000, 6000, {"BBB", "AAA", "OLD", ""}},
      {"campaign, the one meanwhile lower", GameMode::Campaign, 6000, 5000, {"AAA", "BBB", "OLD", ""}},
      {"campaign, equal", GameMode::Campaign, 5000, 5000, {"BBB", "AAA", "OLD", ""}},
      {"classic, the one meanwhile higher", GameMode::Classic, 5000, 6000, {"BBB", "AAA", "OLD"}},
      {"classic, the one meanwhile lower", GameMode::Classic, 6000, 5000, {"AAA", "BBB", "OLD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame second;
    ASSERT_TRUE(second.startUp());
    FrontGame first;
    ASSERT_TRUE(first.started);
    const bool classic = c.mode == GameMode::Classic;
    const int n = classic ? 10 : 4;
    const std::string file = classic ? kClassicScoreFile : kInvasionScoreFile;
    std::string old = "OLD\r\n";
    for (int k = 2; k <= n; ++k) old += "\r\n";
    old += "100\r\n";
    for (int k = 2; k <= n; ++k) old += "0\r\n";
    writeBytes(file, old);

    auto play = [&](TestGame& t, int32_t score, const char* name) {
      t.g.gs.gameMode = c.mode;
      t.g.gs.score = score;
      t.host.typeText(t.host.frame() + 1, name);
      t.host.holdKey(Key::Enter, t.host.frame() + 6, t.host.frame() + 1000);
      t.host.holdKey(Key::N, t.host.frame() + 1, t.host.frame() + 1000);
    };
    bool secondRan = false;
    first.host.onFrame = [&](ScriptedHost& h, int f) {
      if (f != 3 || secondRan) return;
      secondRan = true;
      EXPECT_EQ(h.context, InputContext::NameEntry);
      play(second, c.second, "BBB");
      gameOverAndRecord(second.g, c.mode);
    };
    play(first, c.first, "AAA");
    gameOverAndRecord(first.g, c.mode);
    ASSERT_TRUE(secondRan);

    std::vector<std::pair<std::string, int32_t>> rows;
    for (const std::string& name : c.names)
      rows.emplace_back(name, name == "OLD" ? 100 : name == "AAA" ? c.first : name == "BBB" ? c.second : 0);
    std::string want;
    for (int k = 0; k < n; ++k) want += (k < static_cast<int>(rows.size()) ? rows[k].first : "") + "\r\n";
    for (int k = 0; k < n; ++k) want += scoreText(k < static_cast<int>(rows.size()) ? rows[k].second : 0) + "\r\n";
    EXPECT_EQ(readBytes(file), want);
    // The screens after the save show the table as it now stands.
    loadScoreTable(second.g, file, n);
    for (int k = 1; k <= 2 * n; ++k) EXPECT_EQ(first.g.scoreTable[k], second.g.scoreTable[k]) << k;
  }
}

}  // namespace
