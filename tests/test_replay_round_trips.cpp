// Replays: whole games played from the menu through the recording host, then played back
// from their bytes and compared page by page with what the player saw; the files kept
// beside the score tables; and damaged replays, each refused with its own words.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "frontend/replay_format.h"
#include "frontend/replay_host.h"
#include "frontend/replay_keep.h"
#include "frontend/replay_run.h"
#include "frontend/replay_state.h"
#include "tests/support/game_fixture.h"
#include "tests/support/temp_folder.h"

namespace replay {
namespace {

uint64_t pageKey(const std::vector<uint16_t>& page) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint16_t px : page) h = (h ^ px) * 0x100000001b3ull;
  return h;
}

// The recorder, told where play began and ended in the scripted host's frames.
struct NotingRecorder : RecordingHost {
  NotingRecorder(ScriptedHost& h) : RecordingHost(h, ReplayProgram::Silent), host(h) {}
  ScriptedHost& host;
  int firstFrame = 0, lastFrame = 0, rows = 0, games = 0;
  bool playing = false;
  int32_t startScore = 0;  // a campaign begun with these points (a row for an empty table)
  void playBegins(Game& g) override {
    firstFrame = host.frame() + 1;
    ++games;
    playing = true;
    if (g.gs.gameMode == GameMode::Campaign) g.gs.score = startScore;
    RecordingHost::playBegins(g);
  }
  void playEnds(Game& g) override {
    lastFrame = host.frame();
    playing = false;
    RecordingHost::playEnds(g);
  }
  void rowSaved(Game& g, GameMode mode, int row) override {
    ++rows;
    RecordingHost::rowSaved(g, mode, row);
  }
};

// What a whole game left: the replay's bytes and every page the player saw, by frame.
struct Played {
  std::string bytes;
  std::map<int, uint64_t> pages;  // scripted frame -> the page presented in it
  int firstFrame = 0, lastFrame = 0, rows = 0;
  std::string lastFile, rowFile;  // replays/ after the game: the last game's and row 1's
};

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// One game from the main menu to its end, played by a seeded player: mostly dropping,
// now and then a move or a turn, a pause with P and one with a lost focus, a name typed.
// A campaign skips its opening with Enter and starts with 500 points; a classic game is
// played again once, from 7000, and that one is kept. The score tables and replays/ are a scratch
// folder's.
Played playFromMenu(GameMode mode, unsigned seed) {
  ScriptedHost host;
  NotingRecorder rec(host);
  Game g(rec);
  g.silentBuild = true;
  g.playWatcher = &rec;
  rec.startScore = 500;
  Played out;
  if (!startUp(g)) return out;
  TempFolder scratch;
  fs::create_directory(kReplayFolder);
  std::mt19937 dice(seed);
  int menuFrames = 0, playFrames = 0, pausedFrames = 0;
  const int sweep[] = {-2, 1, -1, 2, 0, -2, 2, 1, -1, 0};
  const int sweepSize = sizeof sweep / sizeof sweep[0];
  int placed = 0, target = 0, turns = 0;
  float lastRow = 1e9f;
  const int keys[] = {Key::Left, Key::Right, Key::Up, Key::Down, Key::Enter, Key::P, Key::Y, Key::N, Key::Esc};
  host.onFrame = [&](ScriptedHost& h, int frame) {
    out.pages[frame - 1] = pageKey(h.lastPage());
    for (int k : keys) h.release(k);
    // A classic game that scored nothing is played again, from 7000 points.
    if (!rec.playing && rec.games == 1 && mode == GameMode::Classic && h.context == InputContext::Question) {
      if (frame % 2 == 0) h.press(Key::Y);
      return;
    }
    if (!rec.playing && rec.games > 0) {
      // The game is over: its name typed, then the window closes.
      if (h.context == InputContext::NameEntry) {
        if (h.textInput && frame % 7 == 0) h.type("A");
        if (frame % 9 == 0) h.press(Key::Enter);
      } else {
        h.closeAt(frame);
      }
      return;
    }
    switch (h.context) {
      case InputContext::Menu:
        ++menuFrames;
        if (mode == GameMode::Classic && menuFrames == 40) h.press(Key::Down);
        if (menuFrames > 60 && menuFrames % 2 == 0) h.press(Key::Enter);
        break;
      case InputContext::Play: {
        ++playFrames;
        if (mode == GameMode::Campaign && playFrames == 5) h.press(Key::Enter);
        if (playFrames == 300) h.press(Key::P);
        if (playFrames == 500) h.loseFocusAt(frame + 1);
        // Each new piece goes to the next column of a sweep, turned now and then, and drops.
        const PieceCell& lead = g.gs.pieceCells[1];
        if (lead.row < lastRow) {
          target = lead.col + sweep[placed++ % sweepSize] * (mode == GameMode::Campaign ? 1 : 2);
          turns = static_cast<int>(dice() % 3);
        }
        lastRow = lead.row;
        if (frame % 2 == 1) break;  // a key goes up between presses
        if (turns > 0) {
          h.press(Key::Up);
          --turns;
        } else if (lead.col < target) {
          h.press(Key::Right);
        } else if (lead.col > target) {
          h.press(Key::Left);
        } else {
          h.press(Key::Down);
        }
        break;
      }
      case InputContext::Paused:
        if (++pausedFrames % 40 == 0) h.press(Key::P);
        break;
      default: break;
    }
  };
  host.closeAt(60000);  // a safety net only
  mainLoop(g);
  out.pages[host.frame()] = pageKey(host.lastPage());
  out.bytes = rec.lastReplay();
  out.firstFrame = rec.firstFrame;
  out.lastFrame = rec.lastFrame;
  out.rows = rec.rows;
  out.lastFile = fileBytes(kLastReplayFile);
  out.rowFile = fileBytes(rowReplayPath(mode, 1));
  return out;
}

// Plays bytes back with every page shown through a scripted host; the pages by frame of play.
ReplayOutcome playBack(const std::string& bytes, std::map<int, uint64_t>& pages, std::string& why) {
  Replay r;
  why = decodeReplay(bytes, r);
  if (!why.empty()) return {};
  ScriptedHost viewer;
  PlaybackHost playback(viewer, r, true);
  Game g(playback);
  viewer.onFrame = [&](ScriptedHost& h, int frame) { pages[frame - 1] = pageKey(h.lastPage()); };
  ReplayOutcome o = playReplay(g, r, why);
  pages[viewer.frame()] = pageKey(viewer.lastPage());
  return o;
}

class RoundTrip : public ::testing::TestWithParam<GameMode> {};

TEST_P(RoundTrip, AWholeGamePlaysBackPageForPageAndItsRowKeepsIt) {
  const GameMode mode = GetParam();
  const Played played = playFromMenu(mode, 7);
  ASSERT_FALSE(played.bytes.empty());
  EXPECT_TRUE(played.lastFile == played.bytes) << "the last game is kept as it was recorded";
  EXPECT_EQ(played.rows, 1) << "the game earned the first row of an empty table";
  EXPECT_TRUE(played.rowFile == played.bytes) << "the row's replay is the game behind it";
  const int frames = played.lastFrame - played.firstFrame + 1;
  ASSERT_GT(frames, 600) << "a real game, with its pauses";

  Replay r;
  ASSERT_EQ(decodeReplay(played.bytes, r), "");
  EXPECT_EQ(r.mode, static_cast<uint8_t>(mode));
  EXPECT_EQ(r.frames, static_cast<uint32_t>(frames));

  std::map<int, uint64_t> pages;
  std::string why;
  const ReplayOutcome o = playBack(played.bytes, pages, why);
  ASSERT_EQ(why, "");
  EXPECT_TRUE(o.matched) << outcomeLine(r, o);
  EXPECT_EQ(o.frames, r.frames);
  EXPECT_GT(o.score, 0);
  int differing = 0, first = 0;
  for (int k = 1; k <= frames; ++k) {
    if (pages[k] != played.pages.at(played.firstFrame + k - 1) && differing++ == 0) first = k;
  }
  EXPECT_EQ(differing, 0) << "first differing frame of play: " << first;
  // ZEPHALOX_WRITE_REPLAYS=<folder> keeps the game as tests/replays/ holds it for --verify.
  if (const char* folder = std::getenv("ZEPHALOX_WRITE_REPLAYS")) {
    std::ofstream(fs::path(folder) / (mode == GameMode::Campaign ? "campaign.zxreplay" : "classic.zxreplay"),
                  std::ios::binary)
        << played.bytes;
  }
  std::printf("%s game: %d frames, %zu bytes\n", mode == GameMode::Campaign ? "campaign" : "classic", frames,
              played.bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Modes, RoundTrip, ::testing::Values(GameMode::Campaign, GameMode::Classic),
                         [](const auto& info) { return info.param == GameMode::Campaign ? "Campaign" : "Classic"; });

// A new row's replay goes in at its row; the rows under it take theirs down one, and the
// last row's replay goes with the row. Rows without one (from before replays) stay without.
TEST(KeptReplays, MoveWithTheirRowsAndGoWithTheLast) {
  ScriptedHost host;
  Game g(host);
  TempFolder scratch;
  fs::create_directory(kReplayFolder);
  auto put = [](int row, const std::string& bytes) {
    std::ofstream(rowReplayPath(GameMode::Campaign, row), std::ios::binary) << bytes;
  };
  put(1, "first");
  put(2, "second");
  put(4, "fourth");  // row 3 has none
  keepRowReplay(g, GameMode::Campaign, 2, "new");
  const std::string want[] = {"", "first", "new", "second", ""};
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(fileBytes(rowReplayPath(GameMode::Campaign, row)), want[row]) << row;
  keepRowReplay(g, GameMode::Classic, 10, "tenth");
  EXPECT_EQ(fileBytes("replays/classic-10.zxreplay"), "tenth");
  EXPECT_FALSE(fs::exists("replays/classic-09.zxreplay")) << "nothing moves past the last row";
}

}  // namespace
}  // namespace replay
