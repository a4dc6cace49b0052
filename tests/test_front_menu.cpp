// The main menu, the options screen and the high-score screen, run on the scripted host.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "frontend/high_scores.h"
#include "frontend/menu.h"
#include "frontend/options.h"
#include "frontend/score_file.h"
#include "gfx/scaled.h"
#include "tests/support/front_fixture.h"

namespace {

struct Tap {
  int key, from, to;
};

void script(ScriptedHost& h, const std::vector<Tap>& taps) {
  for (const Tap& t : taps) h.holdKey(t.key, t.from, t.to);
}

// ---- Main menu ----------------------------------------------------------------------

TEST(MainMenu, TheItemUnderTheCursorActsAfterTheSlideOut) {
  using namespace Key;
  struct Case {
    const char* what;
    GameMode lastMode;  // gameMode before the menu
    std::vector<Tap> taps;
    int acting;    // 1 campaign, 2 classic, 5 quit
    int endFrame;  // the frame in which the item acts
  };
  const Case cases[] = {
      {"first item at start-up", GameMode::None, {{Enter, 40, 40}}, 1, 73},
      {"after an invasion game", GameMode::Campaign, {{Enter, 40, 40}}, 1, 73},
      {"after a classic game", GameMode::Classic, {{Enter, 40, 40}}, 2, 73},
      {"Up on the first item wraps to QUIT", GameMode::None, {{Up, 2, 2}, {Enter, 40, 40}}, 5, 73},
      {"Down on QUIT wraps to the first", GameMode::None, {{Up, 2, 2}, {Down, 4, 4}, {Enter, 40, 40}}, 1, 73},
      {"four Downs reach QUIT",
       GameMode::None,
       {{Down, 2, 2}, {Down, 4, 4}, {Down, 6, 6}, {Down, 8, 8}, {Enter, 40, 40}},
       5,
       73},
      {"holding Down moves once", GameMode::None, {{Down, 2, 30}, {Enter, 40, 40}}, 2, 73},
      {"Down wins over Up", GameMode::None, {{Down, 2, 2}, {Up, 2, 2}, {Enter, 40, 40}}, 2, 73},
      {"moving during the slide-out", GameMode::None, {{Enter, 40, 40}, {Down, 50, 50}}, 2, 73},
      {"moving on the last frame of the slide-out", GameMode::None, {{Enter, 40, 40}, {Up, 73, 73}}, 5, 73},
      {"Enter during the slide-in is ignored",
       GameMode::None,
       {{Enter, 10, 10}, {Enter, 32, 32}, {Enter, 50, 50}},
       1,
       83},
      {"Enter held through the slide-in acts once settled", GameMode::None, {{Enter, 1, 200}}, 1, 66},
      // A key still held from the game (a soft drop through the game-over count) moves
      // nothing until it has been released once.
      {"Down held from the game", GameMode::Campaign, {{Down, 1, 20}, {Enter, 40, 40}}, 1, 73},
      {"Up held from the game", GameMode::Classic, {{Up, 1, 20}, {Enter, 40, 40}}, 2, 73},
      {"Down held from the game, released and pressed",
       GameMode::Campaign,
       {{Down, 1, 20}, {Down, 25, 25}, {Enter, 40, 40}},
       2,
       73},
  };
  for (const Case& c : cases) {
    FrontGame t;
    ASSERT_TRUE(t.started);
    t.g.gs.gameMode = c.lastMode;
    t.g.gs.keysReleased = true;  // as play leaves it when Up, Left and Right are up
    script(t.h, c.taps);
    t.h.closeAt(300);
    runMainMenu(t.g);
    EXPECT_FALSE(t.g.quitRequested) << c.what;
    EXPECT_EQ(t.h.frame(), c.endFrame) << c.what;
    EXPECT_EQ(t.h.presentCount, c.endFrame - 1) << c.what << ": the acting frame is never shown";
    if (c.acting == 5) {
      EXPECT_TRUE(t.g.quitProgram) << c.what;
    } else {
      EXPECT_FALSE(t.g.quitProgram) << c.what;
      EXPECT_EQ(static_cast<int>(t.g.gs.gameMode), c.acting) << c.what;
      EXPECT_EQ(t.g.gs.score, 0) << c.what;
    }
  }
}

TEST(MainMenu, ReturningFromOptionsSlidesInWithTheCursorOnOptions) {
  FrontGame t;
  ASSERT_TRUE(t.started);
  // Menu: Down twice to OPTIONS, Enter at 40: it acts in frame 73 and the options screen
  // runs from frame 74. Options: Down three times to EXIT, Enter at 120: it ends in 151.
  script(t.h, {{Key::Down, 2, 2},
               {Key::Down, 4, 4},
               {Key::Enter, 40, 40},
               {Key::Down, 80, 80},
               {Key::Down, 82, 82},
               {Key::Down, 84, 84},
               {Key::Enter, 120, 120}});
  std::vector<std::pair<int, int>> seen;  // (cursor, viewOffsetX) at the start of each frame
  t.h.onFrame = [&](ScriptedHost&, int) { seen.emplace_back(t.g.gs.menuCursor, t.g.gs.viewOffsetX); };
  t.h.closeAt(200);
  runMainMenu(t.g);
  EXPECT_TRUE(t.g.quitRequested);
  ASSERT_GE(seen.size(), 160u);
  // Frame 152 is the menu's first frame again: afresh at 640, cursor on OPTIONS.
  EXPECT_EQ(seen[150], std::make_pair(4, -621));
  EXPECT_EQ(seen[151], std::make_pair(3, 640));
  EXPECT_EQ(seen[152], std::make_pair(3, 620));
  EXPECT_EQ(t.g.gs.menuCursor, 3);
  EXPECT_EQ(t.g.gs.viewOffsetX, 0);
}

TEST(MainMenu, DrawsTheVersionLineOnceSettled) {
  FrontGame t;
  ASSERT_TRUE(t.started);
  std::vector<uint16_t> settled;
  t.h.onFrame = [&](ScriptedHost& h, int frame) {
    if (frame == 40) settled = h.lastPage();
  };
  t.h.closeAt(41);
  runMainMenu(t.g);
  EXPECT_GT(textShownAt(settled, t.g.font, 490, 471, "VER.0.9 - K.W. NOV 07"), 0);
}

// The settled menu's page with the cursor on item 1 (after an invasion game) or 2.
std::vector<uint16_t> settledMenu(GameMode lastMode) {
  FrontGame t;
  EXPECT_TRUE(t.started);
  t.g.gs.gameMode = lastMode;
  std::vector<uint16_t> page;
  t.h.onFrame = [&](ScriptedHost& h, int frame) {
    if (frame == 50) page = h.lastPage();
  };
  t.h.closeAt(50);
  runMainMenu(t.g);
  return page;
}

TEST(MainMenu, TheSelectedItemGrowsToTheRightOfItsLeftEnd) {
  // Lit pixels right of the backdrop (which ends at x = 357) in rows y1..y2, and the
  // leftmost of them.
  auto litIn = [](const std::vector<uint16_t>& page, int y1, int y2, int* leftmost) {
    int lit = 0;
    *leftmost = 9999;
    for (int y = y1; y <= y2; ++y)
      for (int x = 358; x < kScreenW; ++x)
        if (page[static_cast<size_t>(y) * kScreenW + x] != 0) {
          ++lit;
          *leftmost = std::min(*leftmost, x);
        }
    return lit;
  };
  // Item 1 centred on y = 201: at zoom 2.04 its text fills rows 193..208, at rest only
  // rows 198..204. Both start near x = 365.
  int left = 0;
  const auto zoomed = settledMenu(GameMode::Campaign);
  EXPECT_GT(litIn(zoomed, 205, 208, &left), 100);
  litIn(zoomed, 193, 208, &left);
  EXPECT_GE(left, 358);
  EXPECT_LE(left, 372);
  const auto resting = settledMenu(GameMode::Classic);
  EXPECT_LT(litIn(resting, 205, 208, &left), 10);
  litIn(resting, 198, 204, &left);
  EXPECT_GE(left, 358);
  EXPECT_LE(left, 372);
}

// Where the image would show if put (Transparent) at (x, y) on a black page, the page shows
// it, within the columns x1..x2; returns the pixels compared, or -1 on a mismatch.
int imageShownAt(const std::vector<uint16_t>& page, const Image& img, int x, int y, int x1 = 0,
                 int x2 = kScreenW - 1) {
  Image ref = createImage(kScreenW, kScreenH);
  clearPage(ref);
  putImage(ref, x, y, img, PutMode::Transparent);
  int same = 0;
  for (int py = 0; py < kScreenH; ++py)
    for (int px = x1; px <= x2; ++px) {
      const uint16_t want = row16(ref, py)[px];
      if (want == 0) continue;
      if (page[static_cast<size_t>(py) * kScreenW + px] != want) return -1;
      ++same;
    }
  return same;
}

// The title over the menu at (105, 61), the backdrop at (-40, 50) over the title's left end.
TEST(MainMenu, TheTitleAndTheBackdropSitInTheirPlaces) {
  const std::vector<uint16_t> page = settledMenu(GameMode::Campaign);
  FrontGame t;
  ASSERT_TRUE(t.started);
  EXPECT_GT(imageShownAt(page, t.g.labelImages[9], 105, 61, 361, 639), 0);             // right of the backdrop
  EXPECT_GT(imageShownAt(page, imageFromRuns(t.g.backdropRuns), -40, 50, 0, 349), 0);  // left of the items
}

// The five items drawn at these zooms, each centred at 93 x zoom + 370 and y = 181 + 20 x
// item, are what the page shows: the pixels compared, or -1 on a mismatch.
int itemsShownAt(const std::vector<uint16_t>& page, const Game& g, const float (&zoom)[6]) {
  Image ref = createImage(kScreenW, kScreenH);
  clearPage(ref);
  for (int i = 1; i <= 5; ++i)
    drawScaledRotated(&ref, static_cast<int>(std::nearbyint(93.0 * zoom[i] + 370.0)), 181 + 20 * i,
                      &g.labelImages[i], zoom[i], zoom[i], 0.0f, 0, skipMaskPixel, 0);
  int same = 0;
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      const uint16_t want = row16(ref, y)[x];
      if (want == 0) continue;
      if (page[static_cast<size_t>(y) * kScreenW + x] != want) return -1;
      ++same;
    }
  return same;
}

// Settled with the cursor on item 1: it has grown by 0.08 a frame until past 2.0, the others
// rest at 1.0.
TEST(MainMenu, EachItemIsDrawnAtItsZoomAndPlace) {
  const std::vector<uint16_t> page = settledMenu(GameMode::Campaign);
  FrontGame t;
  ASSERT_TRUE(t.started);
  float zoom[6] = {0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  while (zoom[1] < 2.0f) zoom[1] = static_cast<float>(double(zoom[1]) + 0.08);
  EXPECT_NEAR(zoom[1], 2.04f, 1e-5);
  EXPECT_GT(itemsShownAt(page, t.g, zoom), 0);
}

// The cursor moved down: the item it left shrinks by 0.08 a frame back to rest while the
// new one grows by as much, in the same frames.
TEST(MainMenu, TheItemLeftShrinksAsTheNewOneGrows) {
  FrontGame t;
  ASSERT_TRUE(t.started);
  std::map<int, std::vector<uint16_t>> pages;  // shown after this many frames of the move
  t.h.tapKey(Key::Down, 51);                   // the menu has settled on item 1
  t.h.onFrame = [&](ScriptedHost& h, int frame) {
    if (frame == 51 + 5 || frame == 51 + 20) pages[frame - 51] = h.lastPage();
  };
  t.h.closeAt(51 + 20);
  runMainMenu(t.g);
  float zoom[6] = {0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  while (zoom[1] < 2.0f) zoom[1] = static_cast<float>(double(zoom[1]) + 0.08);
  for (int n = 1; n <= 20; ++n) {
    if (zoom[1] > 1.0f) zoom[1] = static_cast<float>(double(zoom[1]) - 0.08);
    if (zoom[2] < 2.0f) zoom[2] = static_cast<float>(double(zoom[2]) + 0.08);
    if (pages.count(n)) {
      EXPECT_GT(itemsShownAt(pages[n], t.g, zoom), 0) << n << " frames on: " << zoom[1] << ", " << zoom[2];
    }
  }
  EXPECT_EQ(t.g.gs.menuCursor, 2);
}

// ---- Options --------------------------------------------------------------------------

struct OptionsRun {
  FrontGame t;
  std::vector<Settings> after;  // settings seen at the start of each frame (index = frame - 1)
  explicit OptionsRun(const std::vector<Tap>& taps, int closeFrame = 300) {
    t.g.gs.slidingIn = true;  // as the menu leaves it
    t.g.gs.viewOffsetY = 0;
    t.g.gs.keysReleased = true;
    script(t.h, taps);
    t.h.onFrame = [this](ScriptedHost&, int) { after.push_back(t.g.settings); };
    t.h.closeAt(closeFrame);
    runOptions(t.g);
  }
};

TEST(Options, TheCursorStopsAtBothEnds) {
  using namespace Key;
  struct Case {
    const char* what;
    std::vector<Tap> taps;
    int cursor;
  };
  const Case cases[] = {
      {"Up on the first row", {{Up, 2, 2}}, 1},
      {"Down three times", {{Down, 2, 2}, {Down, 4, 4}, {Down, 6, 6}}, 4},
      {"Down on EXIT", {{Down, 2, 2}, {Down, 4, 4}, {Down, 6, 6}, {Down, 8, 8}, {Down, 10, 10}}, 4},
      {"holding Down moves once", {{Down, 2, 20}}, 2},
      {"Down then Up", {{Down, 2, 2}, {Up, 4, 4}}, 1},
  };
  for (const Case& c : cases) {
    OptionsRun r(c.taps, 30);
    EXPECT_EQ(r.t.g.gs.menuCursor, c.cursor) << c.what;
  }
}

TEST(Options, TheVolumeStepsRoundFromTheDefault) {
  // Down to the volume row, then Enter pressed and released five times once settled.
  OptionsRun r({{Key::Down, 2, 2},
                {Key::Enter, 40, 40},
                {Key::Enter, 42, 42},
                {Key::Enter, 44, 44},
                {Key::Enter, 46, 46},
                {Key::Enter, 48, 48}},
               60);
  ASSERT_GE(r.after.size(), 50u);
  const int levels[] = {3, 4, 0, 1, 2, 3};
  const int volumes[] = {-1, 255, 0, 63, 126, 190};
  for (int i = 0; i < 6; ++i) {
    const Settings& s = r.after[39 + 2 * i];  // at the start of frames 40, 42, ..., 50
    EXPECT_EQ(s.sfxLevel, levels[i]) << "press " << i;
    if (i > 0) {
      EXPECT_EQ(s.sfxVolume, volumes[i]) << "press " << i;
    }
  }
}

TEST(Options, EnterActsOnceAndNotDuringTheSlideIn) {
  using namespace Key;
  struct Case {
    const char* what;
    std::vector<Tap> taps;
    int playfieldStyle;
    int sfxLevel;
  };
  const Case cases[] = {
      {"Enter during the slide-in", {{Enter, 10, 10}, {Enter, 31, 32}}, 1, 3},
      {"Enter held through the slide-in acts once", {{Enter, 1, 60}}, 0, 3},
      {"Enter held on the volume row", {{Down, 2, 2}, {Enter, 40, 80}}, 1, 4},
      {"Enter pressed twice on the playfield row", {{Enter, 40, 40}, {Enter, 45, 45}}, 1, 3},
  };
  for (const Case& c : cases) {
    OptionsRun r(c.taps, 100);
    EXPECT_EQ(static_cast<int>(r.t.g.settings.playfieldStyle), c.playfieldStyle) << c.what;
    EXPECT_EQ(r.t.g.settings.sfxLevel, c.sfxLevel) << c.what;
  }
}

TEST(Options, FullScreenTwiceReturnsToAWindow) {
  FrontGame t;
  ASSERT_TRUE(t.started);
  const int opened = t.h.openCount;
  t.g.gs.slidingIn = true;
  script(t.h, {{Key::Down, 2, 2}, {Key::Down, 4, 4}, {Key::Enter, 40, 40}, {Key::Enter, 50, 50}});
  bool fullAt45 = false;
  ScreenMode screenModeAt45 = ScreenMode::Window;
  t.h.onFrame = [&](ScriptedHost& h, int frame) {
    if (frame == 45) {
      fullAt45 = h.fullScreen;
      screenModeAt45 = t.g.settings.screenMode;
    }
  };
  t.h.closeAt(60);
  runOptions(t.g);
  EXPECT_TRUE(fullAt45);
  EXPECT_EQ(screenModeAt45, ScreenMode::FullScreen);
  EXPECT_EQ(t.h.openCount, opened + 2);
  EXPECT_FALSE(t.h.fullScreen);
  EXPECT_EQ(t.g.settings.screenMode, ScreenMode::Window);
}

// Esc leaves from any row as EXIT does, keeping what was changed; not while sliding in.
TEST(Options, EscGoesBackAsExitDoes) {
  struct Case {
    const char* what;
    std::vector<Tap> taps;
    int endFrame;
    int playfieldStyle;
  };
  const Case cases[] = {
      {"Esc on the first row", {{Key::Esc, 40, 40}}, 71, 1},
      {"Esc after a change", {{Key::Enter, 40, 40}, {Key::Esc, 45, 45}}, 76, 0},
      {"Esc during the slide-in is ignored", {{Key::Esc, 5, 31}, {Key::Esc, 50, 50}}, 81, 1},
  };
  for (const Case& c : cases) {
    OptionsRun r(c.taps);
    EXPECT_FALSE(r.t.g.quitRequested) << c.what;
    EXPECT_EQ(r.t.h.frame(), c.endFrame) << c.what;
    EXPECT_EQ(r.t.g.gs.viewOffsetX, -641) << c.what;
    EXPECT_EQ(static_cast<int>(r.t.g.settings.playfieldStyle), c.playfieldStyle) << c.what;
  }
}

TEST(Options, ExitEndsOnThe32ndFrameCountingTheEnter) {
  OptionsRun r({{Key::Down, 2, 2}, {Key::Down, 4, 4}, {Key::Down, 6, 6}, {Key::Enter, 40, 40}});
  EXPECT_FALSE(r.t.g.quitRequested);
  EXPECT_EQ(r.t.h.frame(), 71);
  EXPECT_EQ(r.t.h.presentCount, 70);
  EXPECT_EQ(r.t.g.gs.viewOffsetX, -641);
}

// Moving the cursor two rows down: the marker glides 2 pixels a frame to the new row.
TEST(Options, TheMarkerGlidesTwoPixelsAFrame) {
  FrontGame t;
  ASSERT_TRUE(t.started);
  t.g.gs.slidingIn = 1;
  t.h.tapKey(Key::Down, 41);
  t.h.tapKey(Key::Down, 43);
  std::vector<std::vector<uint16_t>> pages;  // pages[k]: the page drawn in frame 41 + k
  t.h.onFrame = [&](ScriptedHost& h, int frame) {
    if (frame >= 42) pages.push_back(h.lastPage());
  };
  t.h.closeAt(55);
  runOptions(t.g);
  ASSERT_GE(pages.size(), 12u);
  for (int k = 0; k < 12; ++k) {
    const int y = 180 + std::min(10 + 2 * k, 30);
    EXPECT_GT(textShownAt(pages[k], t.g.font, 230, y, "->>", 2), 0) << "frame " << 41 + k << " at y " << y;
  }
}

TEST(Options, StartUpDefaultsAndTheRowsShown) {
  FrontGame t;
  ASSERT_TRUE(t.started);
  EXPECT_EQ(t.g.settings.playfieldStyle, PlayfieldStyle::Filled);
  EXPECT_EQ(t.g.settings.sfxLevel, 3);
  EXPECT_EQ(t.g.settings.screenMode, ScreenMode::Window);
  EXPECT_EQ(sfxVolumeForLevel(0), 0);
  EXPECT_EQ(sfxVolumeForLevel(4), 255);
  t.g.gs.slidingIn = true;
  t.g.settings.playfieldStyle = PlayfieldStyle::Transparent;
  std::vector<uint16_t> settled;
  t.h.onFrame = [&](ScriptedHost& h, int frame) {
    if (frame == 40) settled = h.lastPage();
  };
  t.h.closeAt(41);
  runOptions(t.g);
  EXPECT_GT(imageShownAt(settled, t.g.labelImages[10], 233, 128), 0);  // "O P T I O N S"
  EXPECT_GT(textShownAt(settled, t.g.font, 260, 190, "PLAYFIELD: TRANSPARENT", 2), 0);
  EXPECT_GT(textShownAt(settled, t.g.font, 260, 200, "SFX VOLUME: 75 %", 2), 0);
  EXPECT_GT(textShownAt(settled, t.g.font, 260, 210, "FULL SCREEN: NO", 2), 0);
  EXPECT_GT(textShownAt(settled, t.g.font, 260, 220, "EXIT", 2), 0);
  EXPECT_GT(textShownAt(settled, t.g.font, 230, 190, "->>", 2), 0);  // glided onto row 1
}

// ---- High-score screen ------------------------------------------------------------------

struct HighScoresRun {
  FrontGame t;
  std::vector<uint16_t> settled;  // the page shown by frame 40
  HighScoresRun(const std::vector<Tap>& taps, const std::string& file, int closeFrame = 300) {
    if (!file.empty()) writeBytes(kInvasionScoreFile, file);
    t.g.gs.slidingIn = true;
    t.g.gs.viewOffsetY = 0;
    script(t.h, taps);
    t.h.onFrame = [this](ScriptedHost& h, int frame) {
      if (frame == 41) settled = h.lastPage();
    };
    t.h.closeAt(closeFrame);
    runHighScores(t.g);
  }
};

TEST(HighScores, LeavesOnThe32ndFrameAfterEnter) {
  struct Case {
    const char* what;
    std::vector<Tap> taps;
    int endFrame;
  };
  const Case cases[] = {
      {"Enter once settled", {{Key::Enter, 40, 40}}, 72},
      {"Enter held from the previous screen", {{Key::Enter, 1, 300}}, 64},
      {"Enter during the slide-in is ignored", {{Key::Enter, 5, 31}, {Key::Enter, 50, 50}}, 82},
      {"Esc goes back as Enter does", {{Key::Esc, 40, 40}}, 72},
      {"Esc during the slide-in is ignored", {{Key::Esc, 5, 31}, {Key::Esc, 50, 50}}, 82},
  };
  for (const Case& c : cases) {
    HighScoresRun r(c.taps, "");
    EXPECT_FALSE(r.t.g.quitRequested) << c.what;
    EXPECT_EQ(r.t.h.frame(), c.endFrame) << c.what;
    EXPECT_EQ(r.t.h.presentCount, c.endFrame - 1) << c.what;
  }
}

TEST(HighScores, ShowsTheScoresAsStored) {
  HighScoresRun r({}, "ACE\r\nBOB\r\n\r\n\r\n0012\r\n7\r\n\r\n\r\n", 45);
  EXPECT_EQ(r.t.g.scoreTable[5], "0012");
  EXPECT_GT(imageShownAt(r.settled, r.t.g.labelImages[11], 240, 105), 0);  // "HIGH SCORES"
  EXPECT_GT(textShownAt(r.settled, r.t.g.font, 270, 152, "ACE"), 0);
  EXPECT_GT(textShownAt(r.settled, r.t.g.font, 270, 164, "BOB"), 0);
  EXPECT_GT(textShownAt(r.settled, r.t.g.font, 340, 152, "0012"), 0);
  EXPECT_EQ(textShownAt(r.settled, r.t.g.font, 340, 152, "12  "), -1);
  EXPECT_GT(textShownAt(r.settled, r.t.g.font, 340, 164, "7"), 0);
  EXPECT_GT(textShownAt(r.settled, r.t.g.font, 205, 270, "PRESS ENTER TO RETURN TO MAIN MENU"), 0);
}

}  // namespace
