// The window closed on every screen of the whole program, reached by keys from start-up:
// runProgram returns in the frame of the close, and no score file is left half-written (a
// close in name entry saves the new row under the name typed so far).
#include <cctype>
#include <functional>

#include "core/startup.h"
#include "frontend/score_file.h"
#include "tests/support/front_fixture.h"

namespace {

std::string table(const std::vector<std::string>& names, const std::vector<std::string>& scores) {
  std::string bytes;
  for (const auto& n : names) bytes += n + "\r\n";
  for (const auto& s : scores) bytes += s + "\r\n";
  return bytes;
}
const std::string kOldCampaign = table({"OLD", "B", "C", "D"}, {"900", "800", "700", "600"});
const std::string kOldClassic = table({"O1", "O2", "O3", "O4", "O5", "O6", "O7", "O8", "O9", "O10"},
                                      {"900", "800", "700", "600", "500", "400", "300", "200", "100", "50"});
const std::string kNewCampaign = table({"ACE", "OLD", "B", "C"}, {"5000", "900", "800", "700"});
const std::string kNewClassic = table({"ACE", "O1", "O2", "O3", "O4", "O5", "O6", "O7", "O8", "O9"},
                                      {"5000", "900", "800", "700", "600", "500", "400", "300", "200", "100"});

// Closed in name entry before a letter was typed: the row is saved all the same, nameless.
const std::string kNamelessCampaign = table({"", "OLD", "B", "C"}, {"5000", "900", "800", "700"});
const std::string kNamelessClassic = table({"", "O1", "O2", "O3", "O4", "O5", "O6", "O7", "O8", "O9"},
                                           {"5000", "900", "800", "700", "600", "500", "400", "300", "200", "100"});

// What a run does, frame by frame: the keys that lead to the screen, the moment it has
// been reached (the close comes a few frames later) and a check that it was that screen.
struct Route {
  ScriptedHost& h;
  Game& g;
  int closeFrame = 0;
  int mark = 0;            // the frame a step of the route was reached
  std::vector<int> ticks;  // the game frame's blink counter at each frame's start
  void closeIn(int f, int frames) {
    if (closeFrame != 0) return;
    closeFrame = f + frames;
    h.closeAt(closeFrame);
  }
  bool playing() const {
    return g.gs.gameMode != GameMode::None && g.gs.introTimer == 0 && g.gs.phase == Phase::PieceInPlay &&
           !g.gs.gameOver && g.gs.level <= 5;
  }
};

// Menu keys: the cursor starts on item 1; Enter counts once the menu has settled.
void chooseItem(ScriptedHost& h, int item) {
  const int downs = item <= 3 ? item - 1 : 0, ups = item <= 3 ? 0 : 6 - item;
  int f = 34;
  for (int i = 0; i < downs; ++i, f += 3) h.tapKey(Key::Down, f);
  for (int i = 0; i < ups; ++i, f += 3) h.tapKey(Key::Up, f);
  h.holdKey(Key::Enter, f, f + 1);
}

// A game of `mode` played by holding Down, with the dialogue skipped and a score that
// earns row 1; `then` runs in every frame once the game is lost.
void loseAGame(Route& r, int f, GameMode mode, const std::function<void(Route&, int)>& then) {
  GameState& gs = r.g.gs;
  if (gs.gameMode == GameMode::Campaign && gs.introTimer > 1100 && r.mark == 0) {
    r.mark = f;
    r.h.tapKey(Key::Enter, f + 1);
  }
  if (gs.gameMode == mode && r.playing()) {
    gs.score = 5000;
    r.h.press(Key::Down);
  }
  if (gs.gameOverTimer == 160) {
    r.h.release(Key::Down);
    then(r, f);
  }
}

struct Case {
  const char* screen;
  int item;  // menu item chosen first (0: none)
  std::function<void(Route&, int frame)> step;
  std::function<bool(const Game&)> there;                              // true when the close came on that screen
  std::string campaignFile = kOldCampaign, classicFile = kOldClassic;  // afterwards
  bool frozen = false;  // a question over the stopped game: no game frame runs
};
std::vector<Case> closeCases() {
  return {
      {"menu", 0,
       [](Route& r, int f) {
         if (f == 40) r.closeIn(f, 0);
       },
       [](const Game& g) { return g.gs.gameMode == GameMode::None && g.gs.viewOffsetX == 0; }},
      {"options", 3,
       [](Route& r, int f) {
         if (f > 45 && r.g.gs.menuCursor == 1) r.closeIn(f, 20);
       },
       [](const Game& g) { return g.gs.gameMode == GameMode::None && g.gs.menuCursor == 1; }},
      {"high scores", 4,
       [](Route& r, int f) {
         if (f > 45 && r.g.gs.menuCursor == 4 && r.g.gs.viewOffsetX > 0) r.closeIn(f, 20);
       },
       [](const Game& g) {
         return g.gs.gameMode == GameMode::None && g.gs.menuCursor == 4 && g.scoreTable[1] == "OLD";
       }},
      {"campaign intro", 1,
       [](Route& r, int f) {
         if (r.g.gs.introTimer > 1100) r.closeIn(f, 30);
       },
       [](const Game& g) { return g.gs.gameMode == GameMode::Campaign && g.gs.introTimer > 121; }},
      {"campaign play", 1,
       [](Route& r, int f) {
         if (r.g.gs.introTimer > 1100 && r.mark == 0) r.mark = f, r.h.tapKey(Key::Enter, f + 1);
         if (r.playing()) r.closeIn(f, 30);
       },
       [](const Game& g) { return g.gs.gameMode == GameMode::Campaign && g.gs.introTimer == 0 && !g.gs.gameOver; }},
      {"quit question", 1,
       [](Route& r, int f) {
         if (r.g.gs.introTimer > 1100 && r.mark == 0) r.mark = f, r.h.tapKey(Key::Enter, f + 1);
         if (r.playing() && r.closeFrame == 0) {
           r.h.tapKey(Key::Esc, f + 20);  // the question comes in the frame after
           r.closeIn(f, 25);
         }
       },
       [](const Game& g) { return g.gs.gameMode == GameMode::Campaign && !g.gs.gameOver; }, kOldCampaign,
       kOldClassic, true},
      {"game-over countdown", 2,
       [](Route& r, int f) {
         loseAGame(r, f, GameMode::Classic, [](Route&, int) {});
         if (r.g.gs.gameOverTimer == 60) r.closeIn(f, 0);
       },
       [](const Game& g) { return g.gs.gameOver && g.gs.gameOverTimer > 0 && g.gs.gameOverTimer < 160; }},
      {"campaign name entry", 1,
       [](Route& r, int f) { loseAGame(r, f, GameMode::Campaign, [](Route& r, int f) { r.closeIn(f, 5); }); },
       [](const Game& g) {
         return g.gs.gameMode == GameMode::Campaign && g.scoreTable[1].empty() && g.scoreTable[5] == "5000";
       },
       kNamelessCampaign, kOldClassic, true},
      {"classic name entry", 2,
       [](Route& r, int f) { loseAGame(r, f, GameMode::Classic, [](Route& r, int f) { r.closeIn(f, 5); }); },
       [](const Game& g) {
         return g.gs.gameMode == GameMode::Classic && g.scoreTable[1].empty() && g.scoreTable[11] == "5000";
       },
       kOldCampaign, kNamelessClassic, true},
      {"high scores after a game", 1,
       [](Route& r, int f) {
         loseAGame(r, f, GameMode::Campaign, [](Route& r, int f) {
           if (r.g.gs.viewOffsetX > 0 && r.g.gs.viewOffsetX < 640) r.closeIn(f, 3);
           if (r.mark > 0) {
             r.mark = -f;  // name entry: a name, then Enter
             r.h.type("ACE");
             r.h.holdKey(Key::Enter, f + 5, f + 40);
           }
         });
       },
       [](const Game& g) { return g.gs.gameMode == GameMode::Campaign && g.scoreTable[1] == "ACE"; }, kNewCampaign,
       kOldClassic, true},
      {"play again", 2,
       [](Route& r, int f) {
         loseAGame(r, f, GameMode::Classic, [](Route& r, int f) {
           if (r.mark == 0) {
             r.mark = f;
             r.h.type("ACE");
             r.h.holdKey(Key::Enter, f + 5, f + 5);
           }
           // The table is saved just before the question comes.
           if (readBytes(kClassicScoreFile) == kNewClassic) r.closeIn(f, 3);
         });
       },
       [](const Game& g) {
         return g.gs.gameMode == GameMode::Classic && !g.gs.playAgain && g.scoreTable[1] == "ACE";
       },
       kOldCampaign, kNewClassic, true},
      {"the ending", 1,
       [](Route& r, int f) {
         GameState& gs = r.g.gs;
         if (gs.introTimer > 1100 && r.mark == 0) r.mark = f, r.h.tapKey(Key::Enter, f + 1);
         // The fifth ship taken: straight to the farewell (the scenario tests play there).
         if (r.playing() && gs.level < 6) gs.level = 6, gs.labelScaleX = gs.labelScaleY = 0.0f;
         if (gs.endingTimer == 100) r.closeIn(f, 0);
       },
       [](const Game& g) { return g.gs.level == 6 && g.gs.endingTimer >= 100; }},
  };
}

class CloseFaults : public ::testing::TestWithParam<int> {};

// One screen per test, so that ctest runs them side by side.
TEST_P(CloseFaults, TheWindowClosedOnThisScreenEndsTheProgramAtOnce) {
  const Case c = closeCases()[static_cast<size_t>(GetParam())];
  SCOPED_TRACE(c.screen);
  const fs::path build = fs::current_path();
  {
    TempFolder folder;
    fs::create_directory("graphics");
    fs::copy_file(build / "graphics/graphics.bmp", "graphics/graphics.bmp");
    writeBytes(kInvasionScoreFile, kOldCampaign);
    writeBytes(kClassicScoreFile, kOldClassic);

    TestGame t;
    t.host.keepPresented = false;
    Route route{t.host, t.g, 0, 0, {}};
    if (c.item > 0) chooseItem(t.host, c.item);
    t.host.onFrame = [&](ScriptedHost&, int f) {
      route.ticks.push_back(t.g.gs.blinkTick);
      c.step(route, f);
    };
    t.host.closeAt(20000);  // a safety net only
    EXPECT_EQ(runProgram(t.g), 0);

    ASSERT_GT(route.closeFrame, 0) << "the screen was never reached; stopped at frame " << t.host.frame();
    EXPECT_TRUE(t.g.quitRequested);
    EXPECT_FALSE(t.g.quitProgram);
    EXPECT_EQ(t.host.frame(), route.closeFrame) << "frames ran on after the close";
    EXPECT_TRUE(c.there(t.g)) << "closed somewhere else";
    const size_t n = route.ticks.size();
    ASSERT_GE(n, 4u);
    const bool stopped = route.ticks[n - 1] == route.ticks[n - 2] && route.ticks[n - 2] == route.ticks[n - 3];
    if (c.item == 1 || c.item == 2) {
      EXPECT_EQ(stopped, c.frozen) << "game frames " << (stopped ? "stopped" : "still running");
    }
    EXPECT_EQ(readBytes(kInvasionScoreFile), c.campaignFile);
    EXPECT_EQ(readBytes(kClassicScoreFile), c.classicFile);
    int files = 0;
    for (const auto& e : fs::directory_iterator(folder.path())) ++files, (void)e;
    EXPECT_EQ(files, 3) << "graphics/ and the two tables, nothing else";
    std::printf("%s: closed at frame %d\n", c.screen, route.closeFrame);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, CloseFaults, ::testing::Range(0, static_cast<int>(closeCases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string name = closeCases()[static_cast<size_t>(info.param)].screen;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
