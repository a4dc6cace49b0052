// A long run of random key mashing through every screen: menu, both games, name entry,
// the score screens and options. Nothing may fault (the sanitizer build runs it too) and
// memory must stay flat. Split into shards so ctest can run them side by side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/startup.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr int kShards = 10;
constexpr int kFramesPerShard = 100000;  // a million frames in all

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::char_traits<char>::length(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::stol(line.substr(n + 1));
  return 0;
}

// Presses and releases the game's keys at random and types now and then.
void mash(ScriptedHost& h, Random& r) {
  // Esc is rare so that games get the chance to end by themselves.
  struct Odds {
    int key;
    double press;
  };
  static constexpr Odds kKeys[] = {{Key::Esc, 0.002}, {Key::Y, 0.03},     {Key::Enter, 0.04}, {Key::N, 0.03},
                                   {Key::Up, 0.06},   {Key::Left, 0.08},  {Key::Right, 0.08}, {Key::Down, 0.08},
                                   {Key::P, 0.004},   {Key::Pause, 0.002}};
  for (const Odds& k : kKeys) {
    double u = randomUnit(r);
    if (u < k.press)
      h.press(k.key);
    else if (u < k.press + 0.25)
      h.release(k.key);
  }
  double t = randomUnit(r);
  if (t < 0.05)
    h.type(std::string(1, static_cast<char>('A' + randomInt(r, 26) - 1)));
  else if (t < 0.06)
    h.type("\x08");
  else if (t < 0.065)
    h.type(std::string("\xFF") + static_cast<char>(randomInt(r, 90)));
}

// Random keys alone almost never clear a row, so now and then a helping hand completes
// one, as a good player would: that brings the clear cycle, scores, name entry and the
// score files into the run.
void helpingHand(Game& g, Random& r) {
  GameState& gs = g.gs;
  if (gs.gameMode == GameMode::None || gs.fieldRows < 1 || randomUnit(r) >= 0.01) return;
  const int row = randomInt(r, gs.fieldRows);
  for (int c = 1; c <= gs.fieldWidth; ++c) {
    bool underPiece = false;
    for (int i = 1; i <= 4; ++i)
      underPiece |= gs.pieceCells[i].col == c && static_cast<int>(gs.pieceCells[i].row) == row;
    if (!underPiece && cellAt(gs.field, c, row).state == CellState::Empty)
      setCell(gs.field, c, row, Cell{CellState::Filled, 1});
  }
}

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, RandomKeysOnEveryScreenNeverFault) {
  const std::filesystem::path home = std::filesystem::current_path();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("zephalox_soak_" + std::to_string(getpid()) + "_" + std::to_string(GetParam()));
  std::filesystem::create_directories(dir);
  Random keys;
  seedRandom(keys, 7919.0 * (GetParam() + 1));

  int frames = 0, runs = 0, campaigns = 0, classics = 0, names = 0;
  long rssAfterFirstRun = 0;
  while (frames < kFramesPerShard) {
    TestGame t;
    t.host.keepPresented = false;
    const int budget = kFramesPerShard - frames;
    t.host.onFrame = [&](ScriptedHost& h, int f) {
      mash(h, keys);
      helpingHand(t.g, keys);
      if (f == budget) h.closeAt(f + 1);
    };
    std::filesystem::current_path(home);  // the artwork lives in the build folder
    ASSERT_TRUE(t.startUp());
    std::filesystem::current_path(dir);  // score files go to a scratch folder
    // Play through the main loop; note which screens the mashing reached.
    mainLoop(t.g);
    frames += t.host.frame();
    ++runs;
    campaigns += t.g.gs.gameMode == GameMode::Campaign;
    classics += t.g.gs.gameMode == GameMode::Classic;
    names += !t.g.enteredName.empty();
    for (int r = -2; r <= 100; ++r)
      for (int c = 0; c <= 50; ++c) {
        const int s = static_cast<int>(cellAt(t.g.gs.field, c, r).state);
        ASSERT_TRUE(s >= 0 && s <= 4) << "cell " << c << "," << r;
      }
    if (runs == 1) rssAfterFirstRun = statusKb("VmRSS:");
  }
  std::filesystem::current_path(home);
  const bool invasionFile = std::filesystem::exists(dir / "hi_score_file.dat");
  const bool classicFile = std::filesystem::exists(dir / "classic_score_file.dat");
  std::filesystem::remove_all(dir);
  std::printf("shard %d: score files written: invasion %s, classic %s\n", GetParam(), invasionFile ? "yes" : "no",
              classicFile ? "yes" : "no");
  EXPECT_TRUE(invasionFile || classicFile) << "the run never reached name entry";
  const long rssEnd = statusKb("VmRSS:");
  std::printf(
      "shard %d: %d frames in %d runs (last modes: %d campaign, %d classic; %d named), "
      "RSS after first run %ld kB, at the end %ld kB, peak %ld kB\n",
      GetParam(), frames, runs, campaigns, classics, names, rssAfterFirstRun, rssEnd, statusKb("VmHWM:"));
#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizer keeps freed memory in quarantine, so only the plain build judges growth.
  EXPECT_LT(rssEnd - rssAfterFirstRun, 16 * 1024) << "memory grew during the run";
#endif
}

INSTANTIATE_TEST_SUITE_P(Shards, Soak, ::testing::Range(0, kShards));

}  // namespace
