// Score tables kept as the browser keeps them: every tab of the game works on its own copy
// of the score folder, and one lasting storage is shared by all tabs. A tab's game over
// judges its score against the table as every tab has stored it, and tabs saving while
// another types its name keep every row.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/game_over.h"
#include "frontend/score_file.h"
#include "tests/support/front_fixture.h"

namespace {

// The browser's lasting storage: file name to bytes, and who holds the save lock.
struct Storage {
  std::map<std::string, std::string> files;
  const void* lockedBy = nullptr;
};

// A tab: its working folder is its own copy; refreshing and saving go through storage.
class TabHost : public ScriptedHost {
 public:
  TabHost(Storage& s, fs::path folder) : storage(s), copy(std::move(folder)) {}
  void refreshFile(const std::string& path) override {
    const auto it = storage.files.find(path);
    if (it != storage.files.end()) writeBytes(copy / path, it->second);
    ++refreshes;
  }
  void beginFileUpdate(const std::string& path) override {
    EXPECT_EQ(storage.lockedBy, nullptr) << "a tab took the lock another tab held";
    storage.lockedBy = this;
    refreshFile(path);
  }
  void endFileUpdate(const std::string& path, bool saved) override {
    if (saved) storage.files[path] = readBytes(copy / path);
    storage.lockedBy = nullptr;
  }
  int refreshes = 0;

 private:
  Storage& storage;
  fs::path copy;
};

// The folder the tests start in, where the artwork is.
const fs::path& buildFolder() {
  static const fs::path home = fs::current_path();
  return home;
}

// Made from the build folder, so that it goes back there when it is removed.
std::unique_ptr<TempFolder> folderFromBuild() {
  fs::current_path(buildFolder());
  return std::make_unique<TempFolder>();
}

// A game in a tab of its own: the artwork from the build folder, a folder of its own.
struct Tab {
  std::unique_ptr<TempFolder> folder = folderFromBuild();
  TabHost host;
  Game g{host};
  bool started = false;
  explicit Tab(Storage& s) : host(s, folder->path()) {
    g.silentBuild = true;
    fs::current_path(buildFolder());
    started = startUp(g);
    enter();
  }
  void enter() { fs::current_path(folder->path()); }
};

// rows with (name, score) placed below every row it does not beat, cut to n rows.
std::vector<std::pair<std::string, int32_t>> withRow(std::vector<std::pair<std::string, int32_t>> rows,
                                                     const std::string& name, int32_t score, size_t n) {
  size_t at = 0;
  while (at < rows.size() && rows[at].second >= score) ++at;
  rows.insert(rows.begin() + static_cast<long>(at), {name, score});
  if (rows.size() > n) rows.resize(n);
  return rows;
}

std::string table(const std::vector<std::pair<std::string, int32_t>>& rows, int n) {
  std::string t;
  for (int k = 0; k < n; ++k) t += (k < static_cast<int>(rows.size()) ? rows[k].first : "") + "\r\n";
  for (int k = 0; k < n; ++k) t += scoreText(k < static_cast<int>(rows.size()) ? rows[k].second : 0) + "\r\n";
  return t;
}

// Plays the end of a game: score, a name typed, Enter; N at the play-again question.
void finish(Tab& tab, GameMode mode, int32_t score, const std::string& name) {
  tab.g.gs.gameMode = mode;
  tab.g.gs.score = score;
  ScriptedHost& h = tab.host;
  h.typeText(h.frame() + 1, name);
  h.holdKey(Key::Enter, h.frame() + 6, h.frame() + 1000);
  h.holdKey(Key::N, h.frame() + 1, h.frame() + 1000);
}

// The tab's own copy is from before another tab saved a better table: the score is judged
// against the stored one, so a score that no longer earns a row asks for no name.
TEST(TabStorage, AGameOverJudgesAgainstTheTableEveryTabStored) {
  struct Case {
    const char* what;
    GameMode mode;
    int32_t score;
    int32_t storedLowest;  // the stored table's rows go down to this
    bool earnsRow;
  };
  const Case cases[] = {
      {"classic, beaten by every stored row", GameMode::Classic, 5000, 6000, false},
      {"classic, above the stored table's last row", GameMode::Classic, 5000, 4500, true},
      {"campaign, beaten by every stored row", GameMode::Campaign, 5000, 9000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Storage storage;
    Tab tab(storage);
    ASSERT_TRUE(tab.started);
    const bool classic = c.mode == GameMode::Classic;
    const int n = classic ? 10 : 4;
    const std::string file = classic ? kClassicScoreFile : kInvasionScoreFile;
    writeBytes(file, table({{"OLD", 100}}, n));  // the tab's copy, from when it opened
    std::vector<std::pair<std::string, int32_t>> stored;
    for (int k = 0; k < n; ++k) stored.push_back({"TAB", c.storedLowest + 100 * (n - 1 - k)});
    storage.files[file] = table(stored, n);  // saved by another tab since
    bool askedName = false;
    tab.host.onFrame = [&](ScriptedHost& h, int) { askedName |= h.context == InputContext::NameEntry; };
    finish(tab, c.mode, c.score, "NEW");
    tab.host.closeAt(tab.host.frame() + 200);
    gameOverAndRecord(tab.g, c.mode);
    EXPECT_EQ(askedName, c.earnsRow);
    EXPECT_EQ(storage.files[file], c.earnsRow ? table(withRow(stored, "NEW", c.score, n), n) : table(stored, n));
  }
}

// Tabs whose game overs all began before any of them saved: each saves while the one
// before types its name (the last one to start saves first). Every row stays, in order.
TEST(TabStorage, TabsSavingWhileAnotherTypesItsNameKeepEveryRow) {
  struct Case {
    const char* what;
    GameMode mode;
    std::vector<int32_t> scores;  // tab 1, tab 2, ...
  };
  const Case cases[] = {
      {"two tabs, the first higher", GameMode::Classic, {6000, 5000}},
      {"two tabs, the second higher", GameMode::Classic, {5000, 6000}},
      {"two tabs, equal", GameMode::Classic, {5000, 5000}},
      {"three tabs, rising", GameMode::Classic, {4000, 5000, 6000}},
      {"three tabs, falling", GameMode::Classic, {6000, 5000, 4000}},
      {"three tabs, highest in the middle", GameMode::Classic, {5000, 6000, 4000}},
      {"three tabs, lowest in the middle", GameMode::Classic, {5000, 4000, 6000}},
      {"three tabs, highest first then lowest", GameMode::Classic, {6000, 4000, 5000}},
      {"three tabs, lowest first then highest", GameMode::Classic, {4000, 6000, 5000}},
      {"three campaign tabs", GameMode::Campaign, {5000, 7000, 6000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Storage storage;
    const bool classic = c.mode == GameMode::Classic;
    const int n = classic ? 10 : 4;
    const std::string file = classic ? kClassicScoreFile : kInvasionScoreFile;
    storage.files[file] = table({{"OLD", 100}}, n);
    std::vector<std::unique_ptr<Tab>> tabs;
    for (size_t i = 0; i < c.scores.size(); ++i) {
      tabs.push_back(std::make_unique<Tab>(storage));
      ASSERT_TRUE(tabs.back()->started);
      writeBytes(file, storage.files[file]);  // each tab's copy, from when it opened
    }
    const std::string names[] = {"AAA", "BBB", "CCC"};
    // Tab i's name entry runs tab i + 1's whole game over on its third frame.
    std::vector<bool> ran(c.scores.size(), false);
    for (size_t i = 0; i < tabs.size(); ++i) {
      tabs[i]->host.onFrame = [&, i](ScriptedHost& h, int f) {
        if (f != 3 || ran[i] || i + 1 >= tabs.size()) return;
        ran[i] = true;
        EXPECT_EQ(h.context, InputContext::NameEntry);
        Tab& next = *tabs[i + 1];
        next.enter();
        finish(next, c.mode, c.scores[i + 1], names[i + 1]);
        gameOverAndRecord(next.g, c.mode);
        tabs[i]->enter();
      };
    }
    tabs[0]->enter();
    finish(*tabs[0], c.mode, c.scores[0], names[0]);
    gameOverAndRecord(tabs[0]->g, c.mode);
    for (size_t i = 0; i + 1 < tabs.size(); ++i) EXPECT_TRUE(ran[i]);

    // Every row, the higher first; of equal ones the earlier saved first.
    std::vector<std::pair<std::string, int32_t>> rows = {{"OLD", 100}};
    for (size_t k = tabs.size(); k-- > 0;) rows = withRow(rows, names[k], c.scores[k], n);
    EXPECT_EQ(storage.files[file], table(rows, n));
    EXPECT_EQ(storage.lockedBy, nullptr) << "every lock let go";
  }
}

}  // namespace
