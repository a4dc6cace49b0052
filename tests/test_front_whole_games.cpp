// Whole runs of the program through the main loop on the scripted host: a classic game lost
// and played again without the menu, and a lost campaign that ends back at the menu.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "gfx/scaled.h"
#include "tests/support/front_fixture.h"
#include "tests/support/play_fixture.h"

namespace play {
namespace {

class WholeGames : public PlayTest {
 protected:
  // What the player sees begin, in order: "menu" when the menu slides in afresh, the mode's
  // name when a game is set up. Each shows its first offset on one frame only.
  std::vector<std::string> seen;
  void noteWhatBegins() {
    auto note = [&](const char* what) { seen.push_back(what); };
    if (gs.viewOffsetX == 640) note("menu");
    if (gs.gameMode == GameMode::Classic && gs.viewOffsetX == -650) note("classic");
    if (gs.gameMode == GameMode::Campaign && gs.viewOffsetY == -490 && gs.introTimer == 1200) note("campaign");
  }
  bool shown(const std::string& text, int x, int y) {
    return textShownAt(t.host.lastPage(), g.font, x, y, text) > 0;
  }
};

TEST_F(WholeGames, AClassicGamePlayedAgainStartsWithoutTheMenuAt7000Points) {
  int menus = 0, askedShown = 0;
  bool answered = false, named = false;
  std::vector<int32_t> startScores;
  t.host.onFrame = [&](ScriptedHost& host, int frame) {
    const size_t before = seen.size();
    noteWhatBegins();
    const bool began = seen.size() != before;
    if (began && seen.back() == "menu") {
      ++menus;
      if (menus == 1) {
        host.tapKey(Key::Down, frame + 3);  // onto "PLAY CLASSIC TETRIS"
      } else {
        host.tapKey(Key::Up, frame + 3);  // the cursor starts on the classic item: up twice is QUIT
        host.tapKey(Key::Up, frame + 6);
      }
      host.holdKey(Key::Enter, frame + 40, frame + 45);
    }
    if (began && seen.back() == "classic") {
      host.release(Key::Y);
      startScores.push_back(gs.score);
    }
    if (gs.gameMode != GameMode::Classic) return;
    const bool again = std::count(seen.begin(), seen.end(), "classic") == 2;
    if (!gs.gameOver) {
      host.press(Key::Down);  // every piece dropped straight down: the stack soon reaches the top
    } else if (gs.gameOverTimer == 160) {
      host.release(Key::Down);
      // The game played again ends on 7000 points, a new best: a name comes first.
      if (again && !named) {
        host.typeText(frame + 3, "A");
        host.holdKey(Key::Enter, frame + 6, frame + 8);
        named = true;
      }
      if (!answered && shown("PLAY AGAIN(Y/N)", 405, 400)) {
        ++askedShown;
        answered = true;
        host.press(again ? Key::N : Key::Y);
      }
    }
    if (gs.gameOverTimer < 160) answered = false;
  };
  t.host.closeAt(40000);  // a safety net only
  mainLoop(g);
  EXPECT_FALSE(g.quitRequested) << "still running at frame " << t.host.frame();
  EXPECT_TRUE(g.quitProgram);
  EXPECT_EQ(seen, (std::vector<std::string>{"menu", "classic", "classic", "menu"}));
  EXPECT_EQ(startScores, (std::vector<int32_t>{0, 7000})) << "from the menu at 0, played again at 7000";
  EXPECT_EQ(askedShown, 2);
  // The first game's 0 entered no table; the second game's 7000 took row 1.
  std::ifstream file("classic_score_file.dat", std::ios::binary);
  std::string firstLine;
  std::getline(file, firstLine);
  EXPECT_EQ(firstLine, "A\r");
  EXPECT_EQ(g.scoreTable[11], "7000");
}

TEST_F(WholeGames, ALostCampaignShowsTheQuipAndTheGrowingGameOverThenTheMenu) {
  int menus = 0, quipsShown = 0, labelChecked = 0;
  t.host.onFrame = [&](ScriptedHost& host, int frame) {
    const size_t before = seen.size();
    noteWhatBegins();
    const bool began = seen.size() != before;
    if (began && seen.back() == "menu") {
      if (++menus == 2) host.tapKey(Key::Up, frame + 3);  // from "START NEW GAME" up to QUIT
      host.holdKey(Key::Enter, frame + 40, frame + 45);
    }
    if (began && seen.back() == "campaign") host.tapKey(Key::Enter, frame + 60);  // skip the dialogue
    if (gs.gameMode != GameMode::Campaign) return;
    if (!gs.gameOver && gs.introTimer == 0) host.press(Key::Down);
    if (gs.gameOver) host.release(Key::Down);
    // The frame after the loss: the squid lord's quip, whichever he picked, at its own place.
    if (gs.gameOver && gs.gameOverTimer == 2) {
      quipsShown += shown("AARGH! STUPID SQUIDS!", 438, 230) + shown("THERE GOES MY MASTERPLAN.", 418, 230) +
                    shown("I BLAME YOU.", 461, 230);
    }
    // Twenty frames into the countdown the label has grown to twice its size, centred at
    // 320 + 40 times its scale and at y 397.
    if (gs.gameOver && gs.gameOverTimer == 20) {
      float s = 0.0f;
      for (int i = 0; i < 20; ++i) s = static_cast<float>(double(s) + 0.1);
      Image ref = createImage(kScreenW, kScreenH);
      clearPage(ref);
      drawScaledRotated(&ref, static_cast<int>(std::lround(320 + 40.0 * s)), 397, &g.labelImages[7], s, s, 0.0f, 0,
                        skipMaskPixel, 0);
      int same = 0, differ = 0;
      for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
          const uint16_t want = row16(ref, y)[x];
          if (want == 0) continue;
          (host.lastPage()[static_cast<size_t>(y) * kScreenW + x] == want ? same : differ) += 1;
        }
      EXPECT_GT(same, 0);
      EXPECT_EQ(differ, 0);
      ++labelChecked;
    }
  };
  t.host.closeAt(40000);  // a safety net only
  mainLoop(g);
  EXPECT_FALSE(g.quitRequested) << "still running at frame " << t.host.frame();
  EXPECT_TRUE(g.quitProgram);
  EXPECT_EQ(seen, (std::vector<std::string>{"menu", "campaign", "menu"}));
  EXPECT_EQ(quipsShown, 1);
  EXPECT_EQ(labelChecked, 1);
  EXPECT_EQ(gs.score, 0);
  EXPECT_FALSE(fs::exists("hi_score_file.dat")) << "a score of 0 enters no table";
}

}  // namespace
}  // namespace play
